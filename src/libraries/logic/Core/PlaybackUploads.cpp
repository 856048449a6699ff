/*
 * Hands each reader its own uploader for a video, and the same one again when that reader repeats
 * the request. Stale steps are dropped under the lock at the start of a request, so size() may
 * still count steps that nobody can use.
 */
#include "Core/PlaybackUploads.h"

#include <algorithm>

namespace Core {

boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>
PlaybackUploads::uploading(void const* reader, boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const& video)
{
    std::lock_guard<std::mutex> lock(mutex);
    dropUnused();
    auto const kept = std::find_if(steps.begin(), steps.end(),
                                   [&](Step const& step) { return step.reader == reader && step.source == video.get(); });
    if (kept != steps.end())
        return kept->uploader;
    Step step{reader, video.get(), new Zanvel::Ogl::StreamFrameUploader(video)};
    steps.push_back(step);
    return step.uploader;
}

std::size_t PlaybackUploads::size() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return steps.size();
}

// A step that only this list holds, in front of a video that only steps hold, can never be
// asked for again.
void PlaybackUploads::dropUnused()
{
    // Gathered before anything is erased, since erasing a step lowers the counts compared here.
    std::vector<Zanvel::Proc::IStreamVideo const*> unprovided;
    for (Step const& step : steps)
    {
        auto const holders = std::count_if(steps.begin(), steps.end(), [&](Step const& other) { return other.source == step.source; });
        // Two steps on one video with a reference count of 2 mean nobody else holds it; a count of
        // 3 means someone still does.
        if (step.source->GetRefCount() == holders)
            unprovided.push_back(step.source);
    }
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [&](Step const& step) {
                                   return step.uploader->GetRefCount() == 1
                                       && std::find(unprovided.begin(), unprovided.end(), step.source) != unprovided.end();
                               }),
                steps.end());
}

} // namespace Core
