#pragma once

#include "Zanvel/Conf/ChannelLayout.h"
#include "Zanvel/Conf/SampleFormats.h"
#include "Zanvel/Proc/Settings.h"

namespace Zanvel {
namespace Proc {

// A generated stream of silence, in blocks of interleaved samples.
class SettingsAudioGenerator : public Settings
{
public:
    static inline std::string const CLASS_ID = "AudioGenerator";

    std::string const& GetClassId() const override { return CLASS_ID; }

    long long duration = 0;        // microseconds, above 0
    int blockSamples = 0;          // samples per channel in one block, above 0
    long long startTime = 0;       // where the stream stands before the first seek, microseconds
    int sampleRate = 0;            // above 0
    Conf::SampleFormats sampleFormat = Conf::SAMPLE_FMT_NONE; // an interleaved format
    Conf::ChannelLayout channelLayout = Conf::CH_LAYOUT_UNKNOWN;
};

} // namespace Proc
} // namespace Zanvel
