#pragma once

#include "Zanvel/IRefCountable.h"

namespace Zanvel {
namespace Player {

class IAudioDataProvider;
class IAudioRendererObserver;

// A sink of audio and, while it plays, the master clock of playback.
class IAudioRenderer : public virtual IRefCountable
{
public:
    // Prepares the output for the provider's format; true when ready. Without a provider the
    // output is let go (false).
    virtual bool Initialize(IAudioDataProvider* provider) = 0;
    // Starts or resumes output; `observer` hears ReadyForUse once the output consumes data.
    virtual bool Start(IAudioRendererObserver* observer) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // The stream position of the next sample played; restarts the clock.
    virtual void SetStartingPosition(long long position) = 0;
    // The stream position being heard now.
    virtual long long GetCurrentPosition() = 0;
};

// The volume of an audio renderer.
class IAudioRendererControl : public virtual IRefCountable
{
public:
    virtual void SetVolume(int volume) = 0;
    virtual int GetVolume() const = 0;
};

} // namespace Player
} // namespace Zanvel
