#pragma once

#include "serialize/Record.h"

#include <cstdint>
#include <type_traits>

namespace Composition {
class Marker;
} // namespace Composition

namespace Media {
class Audio;
class Video;
} // namespace Media

namespace Playback {

// The wish that one pair of streams be played: which video and sound, where the play head
// stands and whether the player is to play, stand still or step a frame. The playback
// controller owns every record and writes back what the player did.
class Object : public Serialize::ISerializable
{
public:
    // What is wanted of the player.
    enum State : std::int32_t
    {
        Initial = 0, // nothing to play; treated like Stop
        Stop = 1,
        Play = 2,
        NextFrame = 3,
        PreviousFrame = 4,
    };

    SERIALIZE_CREATABLE_RECORD(Object);

    // A playback lives only as long as the run: archives carry the object frame alone, the log
    // shows the fields.
    template <class Archive, class Self>
    static void InteractionWithArchive([[maybe_unused]] Archive& archive, [[maybe_unused]] Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
        {
            archive & Serialize::Name("video") & self.video
                    & Serialize::Name("audio") & self.audio
                    & Serialize::Name("position") & self.position
                    & Serialize::Name("state") & self.state
                    & Serialize::Name("isBusy") & self.isBusy
                    & Serialize::Name("isWaiting") & self.isWaiting;
        }
    }

    // Identities of the streams to play; null means no picture or no sound. Not owned.
    Media::Video const* video = nullptr;
    Media::Audio const* audio = nullptr;
    // The play head; its position (milliseconds) is where playing starts and where the
    // controller writes the played position. Not owned.
    Composition::Marker const* position = nullptr;
    std::int32_t state = Initial;
    // Written by the controller only: a change is on its way to the player.
    bool isBusy = false;
    // Written by the controller only: the named streams are not available yet.
    bool isWaiting = false;
};

} // namespace Playback
