#include "Core/PlaybackUploads.h"

#include <algorithm>

namespace Core {

boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>
PlaybackUploads::uploading(boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& video)
{
    std::lock_guard<std::mutex> lock(mutex);
    dropUnused();
    auto const kept = std::find_if(steps.begin(), steps.end(), [&](Step const& step) { return step.source == video.get(); });
    if (kept != steps.end())
        return kept->uploader;
    Step step{video.get(), new Zanvel::Ogl::StreamFrameUploader(video)};
    steps.push_back(step);
    return step.uploader;
}

std::size_t PlaybackUploads::size() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return steps.size();
}

// A step that only this list holds, in front of a video that only the step holds, can never be
// asked for again.
void PlaybackUploads::dropUnused()
{
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [](Step const& step) {
                                   return step.uploader->GetRefCount() == 1 && step.source->GetRefCount() == 1;
                               }),
                steps.end());
}

} // namespace Core
