#pragma once

#include "Zanvel/Conf/ChannelLayout.h"
#include "Zanvel/Conf/SampleFormats.h"

#include <cstdint>

namespace Zanvel {
namespace Conf {

// The sample rate, channel layout and sample format of an audio format.
struct SampleInfo
{
    std::int32_t sampleRate = 0;
    ChannelLayout channelLayout = CH_LAYOUT_UNKNOWN;
    SampleFormats sampleFormat = SAMPLE_FMT_NONE;

    // Sets all three; returns this description, so that `SampleInfo().Init(...)` makes one.
    SampleInfo& Init(SampleFormats format, std::int32_t rate, ChannelLayout layout)
    {
        sampleFormat = format;
        sampleRate = rate;
        channelLayout = layout;
        return *this;
    }

    // Takes from `other` what this description leaves open: a rate of 0 or below, an unknown
    // layout, no (or a negative) sample format.
    SampleInfo& ReplaceDefaultsForm(SampleInfo const& other)
    {
        if (sampleRate <= 0)
            sampleRate = other.sampleRate;
        if (channelLayout == CH_LAYOUT_UNKNOWN)
            channelLayout = other.channelLayout;
        if (sampleFormat <= SAMPLE_FMT_NONE)
            sampleFormat = other.sampleFormat;
        return *this;
    }
};

} // namespace Conf
} // namespace Zanvel
