#pragma once

#include "serialize/Record.h"

#include <cstdint>
#include <type_traits>

namespace Media {
class Audio;
class Video;
} // namespace Media

namespace Playback {
class Object;
} // namespace Playback

namespace Device {

// A place where playback is shown or heard; the widgets that show playback own these
// records, the device controller turns them into real devices.
template <class T>
class Output;

// One player picture.
template <>
class Output<Media::Video> : public Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Output);

    // Outputs are run-time state: archives carry the object frame alone, the log shows the
    // fields.
    template <class Archive, class Self>
    static void InteractionWithArchive([[maybe_unused]] Archive& archive, [[maybe_unused]] Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
        {
            archive & Serialize::Name("width") & self.width
                    & Serialize::Name("height") & self.height
                    & Serialize::Name("paddingColor") & self.paddingColor
                    & Serialize::Name("fullScreen") & self.fullScreen
                    & Serialize::Name("playback") & self.playback;
        }
    }

    // The playback whose picture is shown; not owned.
    Playback::Object const* playback = nullptr;
    // The output's geometry, for the widgets only.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The colour around the picture as 0xAARRGGBB; devices use red, green and blue only.
    std::uint32_t paddingColor = 0;
    bool fullScreen = false;
};

// One sound output.
template <>
class Output<Media::Audio> : public Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Output);

    template <class Archive, class Self>
    static void InteractionWithArchive([[maybe_unused]] Archive& archive, [[maybe_unused]] Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
        {
            archive & Serialize::Name("volume") & self.volume
                    & Serialize::Name("playback") & self.playback;
        }
    }

    // The playback whose sound is played; not owned.
    Playback::Object const* playback = nullptr;
    // Linear level from 0.0 (silent) to 1.0 (full).
    double volume = 0.0;
};

using VideoOutput = Output<Media::Video>;
using AudioOutput = Output<Media::Audio>;

} // namespace Device
