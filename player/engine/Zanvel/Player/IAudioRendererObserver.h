#pragma once

namespace Zanvel {
namespace Player {

// Told once per start that the audio output that was started consumes data.
class IAudioRendererObserver
{
public:
    virtual void ReadyForUse() = 0;

protected:
    ~IAudioRendererObserver() = default;
};

} // namespace Player
} // namespace Zanvel
