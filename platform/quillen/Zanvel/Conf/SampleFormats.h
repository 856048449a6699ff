#pragma once

namespace Zanvel {
namespace Conf {

// Sample formats as the application stores them (project files, settings). The numbers are
// ours and fixed; SampleFmtRecord maps each to FFmpeg by name. Planar formats keep each
// channel in a plane of its own, the others interleave the channels in one plane.
enum SampleFormats : int
{
    SAMPLE_FMT_NONE = 0,
    SAMPLE_FMT_S16 = 1,
    SAMPLE_FMT_U8 = 2,
    SAMPLE_FMT_S32 = 3,
    SAMPLE_FMT_FLT = 4,
    SAMPLE_FMT_DBL = 5,
    SAMPLE_FMT_U8P = 6,
    SAMPLE_FMT_S16P = 7,
    SAMPLE_FMT_S32P = 8,
    SAMPLE_FMT_FLTP = 9,
    SAMPLE_FMT_DBLP = 10,
    SAMPLE_FMT_S64 = 11,
    SAMPLE_FMT_S64P = 12,
};

} // namespace Conf
} // namespace Zanvel
