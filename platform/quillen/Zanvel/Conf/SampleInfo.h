#pragma once

#include "Zanvel/Conf/ChannelLayout.h"

#include <cstdint>

namespace Zanvel {
namespace Conf {

// The sample rate and channel layout of an audio format.
struct SampleInfo
{
    std::int32_t sampleRate = 0;
    ChannelLayout channelLayout = CH_LAYOUT_UNKNOWN;
};

} // namespace Conf
} // namespace Zanvel
