#pragma once

#include <string>

namespace Zanvel {
namespace Proc {

// The resample step of a preset's audio stream: its property set, under CLASS_ID, holds the
// resampler's settings under IResample::CLASS_ID (Conf::IFormatCodecAudio's TAG_LAYOUT,
// TAG_SAMPLE_RATE and optionally TAG_SAMPLE_FORMAT; a rate of -1 and the layout
// TAG_CH_LAYOUT_UNKNOWN keep the project's).
class IFilterResample
{
public:
    static inline std::string const CLASS_ID = "FilterResample";
};

class IResample
{
public:
    static inline std::string const CLASS_ID = "Resample";
};

} // namespace Proc
} // namespace Zanvel
