#pragma once

#include "Zanvel/IRefCountable.h"

namespace Zanvel {
namespace Player {

// The transport of a player. Every operation but DisableSync is queued: it returns at once and
// replaces a queued request of the same kind that has not started yet.
class IPlayerControl : public virtual IRefCountable
{
public:
    enum Statuses
    {
        Stopped = 0, // stopped or paused
        Stopping = 1,
        Playing = 2,
        Starting = 3, // playing, the audio output not running yet
        VideoStreamChanged = 4,
        AudioStreamChanged = 5,
        Finished = 6, // the streams ran out
    };

    virtual void Start() = 0;
    // Pauses a playing player, stops it otherwise.
    virtual void Stop() = 0;
    virtual void GoToNextFrame() = 0;
    virtual void GoToPrevFrame() = 0;
    virtual void GoToFirstFrame() = 0;
    virtual void GoToLastFrame() = 0;
    // Takes effect at once: true plays every frame without waiting for the clock.
    virtual void DisableSync(bool disable) = 0;
    virtual void SetPosition(long long position) = 0;
    virtual void RereadLastImageAndDisplay() = 0;
};

} // namespace Player
} // namespace Zanvel
