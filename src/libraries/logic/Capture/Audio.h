#pragma once

#include "Capture/Object.h"

#include "serialize/Record.h"

namespace Capture {

// One voice-over recording slot: its device, quality preset, input level and live readings.
// Never stored with content: archives hold its body frame only, log dumps show the fields.
class Audio
    : public Object<Audio>
    , public Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Audio);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        if constexpr (std::is_same_v<Archive, Serialize::ILogger>)
        {
            archive & Serialize::Name("state") & self.state
                    & Serialize::Name("deviceId") & self.deviceId
                    & Serialize::Name("filePath") & self.filePath
                    & Serialize::Name("errorString") & self.errorString
                    & Serialize::Name("duration") & self.duration
                    & Serialize::Name("quality") & self.quality
                    & Serialize::Name("volume") & self.volume
                    & Serialize::Name("peakValue") & self.peakValue;
        }
    }

    // A recording preset, 0 to 7 (see Zanvel::AudIO::AudioQuality); others record as 5.
    int quality = 5;
    // The device's input level in percent.
    int volume = 100;
    // The device's momentary peak, 0.0 to 1.0.
    double peakValue = 0.0;
};

} // namespace Capture
