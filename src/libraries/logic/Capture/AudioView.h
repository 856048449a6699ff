#pragma once

#include "Capture/Details/AudioViewBase.h"

namespace Capture {

// A view of voice-over records that also hears when a recording starts, stops or fails.
class AudioView : public Details::AudioViewBase
{
public:
    ~AudioView() override = default;

protected:
    using Details::AudioViewBase::audioChanged;
    // Calls captureStarted, captureStopped and captureErrored, in this order, as the state
    // moves into recording, out of recording and into failure.
    void audioChanged(Audio const* record, Audio const* old, Audio const* now) override;

    virtual void captureStarted() {}
    virtual void captureStopped() {}
    virtual void captureErrored() {}
};

} // namespace Capture
