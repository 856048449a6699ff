/*
 * Compares the states before and after a change; a step from Recording straight to Failed calls
 * both captureStopped and captureErrored.
 */
#include "Capture/AudioView.h"

namespace Capture {

void AudioView::audioChanged(Audio const*, Audio const* old, Audio const* now)
{
    if (old->state != Audio::Recording && now->state == Audio::Recording)
        captureStarted();
    if (old->state == Audio::Recording && now->state != Audio::Recording)
        captureStopped();
    if (old->state != Audio::Failed && now->state == Audio::Failed)
        captureErrored();
}

} // namespace Capture
