#pragma once

#include "Media/Controller.h"
#include "Stream/Object.h"

#include <boost/intrusive_ptr.hpp>

#include <QHashFunctions>
#include <QMap>
#include <QSet>

namespace boost {

// Lets streams be kept in Qt's hashed containers by identity.
template <class T>
uint qHash(intrusive_ptr<T> const& pointer, uint seed = 0)
{
    return ::qHash(pointer.get(), seed);
}

} // namespace boost

namespace Media {

// The stream side's state for one published track format: its pools of decoded streams, its
// previews and the stream records it serves. A decoded stream is in at most one of the three
// pools.
template <class T, class IStreamT>
class Controller::StreamEngine
{
public:
    using StreamPtr = boost::intrusive_ptr<IStreamT>;
    using Record = Stream::Object<T, IStreamT>;

    // The track format; null after the track went away.
    T const* source = nullptr;
    // Given back by their users, not yet prepared for reuse.
    QSet<StreamPtr> recycled;
    // Ready to be handed out; records that only declare a stream share these.
    QSet<StreamPtr> free;
    // Handed out to a record that reads from it.
    QSet<StreamPtr> inUse;
    // Preview stream per preview time (ms) (video only).
    QMap<long long, StreamPtr> previews;
    // Preview times asked of a decoder task that has not ended yet (video only).
    QSet<long long> pendingPreviews;
    QSet<Record const*> served;
    // Decoder tasks in a row that opened no stream.
    int failedDecodes = 0;
};

} // namespace Media
