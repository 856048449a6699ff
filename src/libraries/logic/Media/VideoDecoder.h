#pragma once

#include "Task/Object.h"

#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <set>

namespace Media {

// Opens the decoded stream of one video track on a worker thread and cuts small one-frame
// preview streams out of it at the asked positions. Read on the GUI thread after the task.
class VideoDecoder : public Task::Object::Executor
{
public:
    // Null when the track could not be decoded.
    virtual boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& streamDecoded() const = 0;
    // The preview at one of previewPositions() (null when its frame could not be read).
    // Throws std::out_of_range for a position that was not asked for.
    virtual boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& streamPreview(long long position) const = 0;
    // Milliseconds.
    virtual std::set<long long> const& previewPositions() const = 0;
};

} // namespace Media
