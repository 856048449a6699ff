#include "Media/SourceController.h"

#include "Media/SourceControllerAudio.h"
#include "Media/SourceControllerVideo.h"

namespace Media {

SourceController::SourceController()
    : video_(std::make_unique<VideoSourceController>())
    , audio_(std::make_unique<AudioSourceController>())
{
}

SourceController::~SourceController()
{
    // Video goes first, as it came first.
    video_.reset();
    audio_.reset();
}

} // namespace Media
