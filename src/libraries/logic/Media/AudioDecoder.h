#pragma once

#include "Task/Object.h"

#include "Zanvel/Proc/IStreamAudio.h"

#include <boost/intrusive_ptr.hpp>

#include <set>

namespace Media {

// Opens the decoded stream of one audio track on a worker thread. Audio has no previews: the
// preview is null for every position and no position is asked for.
class AudioDecoder : public Task::Object::Executor
{
public:
    // Null when the track could not be decoded.
    virtual boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& streamDecoded() const = 0;
    virtual boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const& streamPreview(long long position) const = 0;
    virtual std::set<long long> const& previewPositions() const = 0;
};

} // namespace Media
