#pragma once

#include "Zanvel/Conf/SampleFormats.h"

#include <string>
#include <vector>

namespace Zanvel {
namespace Conf {

// The description of a sample format.
struct SampleFmtRecord
{
    SampleFormats format;
    std::string ffmpegName; // the same format in FFmpeg's naming; empty for SAMPLE_FMT_NONE
    int bitsPerSample;      // of one sample of one channel
    bool planar;

    // The record of a format; a value outside the table gives the record of SAMPLE_FMT_NONE.
    static SampleFmtRecord const& Find(SampleFormats format);

    // Every record, SAMPLE_FMT_NONE first.
    static std::vector<SampleFmtRecord> const& All();
};

} // namespace Conf
} // namespace Zanvel
