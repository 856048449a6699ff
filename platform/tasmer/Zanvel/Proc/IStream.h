#pragma once

#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/Core/Property.h"
#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IData.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// A readable, seekable stream of frames or audio blocks. Times are microseconds from the
// stream's start. A stream is read by one thread at a time; only Terminate() may come from
// another thread.
class IStream : public virtual IRefCountable
{
public:
    // Streams that are configured by a settings object at creation throw FilterException.
    virtual void Initialize(Core::Property const& settings) = 0;
    virtual Core::Property GetSettings() const = 0;

    virtual long long GetDuration() const = 0;
    // Where the next frame or block read starts.
    virtual long long GetPosition() = 0;

    // The next frame or block, null at the end.
    virtual boost::intrusive_ptr<IData> ReadStream() = 0;

    // A seek is asked for first and carried out by DoSeek(), so that a chain of streams can
    // note the target from its head down before any of them moves. `reference` is the stream
    // on whose behalf the seek is made, null for the caller itself; filters pass it on.
    virtual void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) = 0;
    virtual void DoSeek() = 0;
    // Whether the last DoSeek() reached its target.
    virtual bool GetSeekResult() = 0;

    virtual boost::intrusive_ptr<Conf::IFormatCodec const> GetFormatCodecBase() const = 0;

    // Counters of the work done so far, as named integer children.
    virtual Core::Property GetStatistic() const = 0;

    // Stops the stream for good: every later read gives null. Safe from any thread.
    virtual void Terminate() = 0;
    virtual bool IsTerminated() const = 0;

    // Frees what the stream holds while it waits unused (open files, decoders, buffered
    // frames). The stream stays usable: it starts again at 0 or at the next seek.
    virtual void ReleaseInternalData() = 0;
};

} // namespace Proc
} // namespace Zanvel
