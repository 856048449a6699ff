#pragma once

#include "serialize/Record.h"

namespace Timeline {

// Where and how long a clip plays, in milliseconds. `timestamp` is timeline time; the source
// times are scaled by the clip's speed, which is the clip's own sourceDuration divided by the
// timing's. The clip occupies [timestamp, timestamp + duration).
class ClipTiming : public virtual Serialize::ISerializable
{
public:
    ClipTiming() = default;
    ClipTiming(ClipTiming const&) = default;
    ClipTiming& operator=(ClipTiming const&) = default;

    SERIALIZE_CREATABLE_RECORD(ClipTiming);

    // The fade keys are spelled as project files spell them.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("track") & self.track
                & Serialize::Name("trackLevel") & self.trackLevel
                & Serialize::Name("timestamp") & self.timestamp
                & Serialize::Name("sourceDuration") & self.sourceDuration
                & Serialize::Name("sourcePosition") & self.sourcePosition
                & Serialize::Name("duration") & self.duration
                & Serialize::Name("transitionDuration") & self.transitionDuration
                & Serialize::Name("fadeInDuraion") & self.fadeInDuraion
                & Serialize::Name("fadeOutDuraion") & self.fadeOutDuraion;
    }

    // Whether every field but the object id is the same. Inline: walks over thousands of clips
    // ask it of each; the start, which most changes move, is compared first.
    bool sameTiming(ClipTiming const& other) const
    {
        return timestamp == other.timestamp && duration == other.duration && track == other.track
               && trackLevel == other.trackLevel && transitionDuration == other.transitionDuration
               && sourcePosition == other.sourcePosition && sourceDuration == other.sourceDuration
               && fadeInDuraion == other.fadeInDuraion && fadeOutDuraion == other.fadeOutDuraion;
    }

    // A TrackType value.
    int track = 0;
    // The line within the track where clips of one track overlap; 0 is the first.
    int trackLevel = 0;
    long long timestamp = 0;
    long long sourceDuration = 0;
    long long sourcePosition = 0;
    long long duration = 0;
    // The transition at the clip's end, overlapping the next clip of the video track.
    long long transitionDuration = 0;
    long long fadeInDuraion = 0;
    long long fadeOutDuraion = 0;
};

} // namespace Timeline
