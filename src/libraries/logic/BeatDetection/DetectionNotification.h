#pragma once

#include "Media/Audio.h"

#include "Message/Instantiation.h"
#include "Message/Types/Messages.h"

namespace BeatDetection {

class Object;

// The course of the detection of the target audio: progress while it runs, then one final
// state. Receivers treat Stopped, Cancelled and Finished as the end.
struct DetectionNotification : ::Message::Types::Message<Media::Audio>
{
    enum State
    {
        Idle = 0,      // what a receiver starts from; never published
        Progress = 1,  // under way; `progress` is the fraction done
        Stopped = 2,   // ended without a result: no stream came, or the analysis failed
        Cancelled = 3, // ended by a cancel; `progress` is the last fraction reached
        Finished = 4,  // ended; `object` holds the beats, or is null when none were found
    };

    // Set only with Finished; the receiver that keeps it takes it over.
    Object* object = nullptr;
    State state = Idle;
    double progress = 0.0;
};

} // namespace BeatDetection

MESSAGE_EXTERN_MESSAGE_TEMPLATES(BeatDetection::DetectionNotification)
