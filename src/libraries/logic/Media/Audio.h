#pragma once

#include "Media/Object.h"

#include "serialize/Record.h"

#include "Zanvel/Conf/ChannelLayout.h"

#include <string>
#include <type_traits>

namespace Media {

// An audio format: channel layout, sample rate and sample format. Like Media::Video, a record
// is the identity of every stream of that format, and its serializable base is virtual.
class Audio
    : public Object
    , public virtual Serialize::ISerializable
{
public:
    SERIALIZE_CREATABLE_RECORD(Audio);

    // forExport belongs to one export run, as Media::Video's does: the log shows it, archives
    // never keep it.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("channelLayout") & self.channelLayout
                & Serialize::Name("sampleRate") & self.sampleRate
                & Serialize::Name("sampleFormat") & self.sampleFormat;
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
            archive & Serialize::Name("forExport") & self.forExport;
    }

    // A Zanvel::Conf::ChannelLayout value, kept as a plain int: layouts the configuration
    // library adds later pass through unchanged.
    int channelLayout = Zanvel::Conf::CH_LAYOUT_STEREO;
    // Samples per second.
    int sampleRate = 44100;
    // A sample-format value of the configuration library, stored and passed on only.
    int sampleFormat = 1;
    // Set only on the output format of an export.
    bool forExport = false;

};

} // namespace Media
