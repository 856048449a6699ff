/*
 * Holds the fixed table of sample formats with their size and plane arrangement, and looks records
 * up by enum value. Find falls back on the first record, so SAMPLE_FMT_NONE has to stay at the
 * front.
 */
#include "Zanvel/Conf/SampleFmtRecord.h"

#include <algorithm>

namespace Zanvel {
namespace Conf {

std::vector<SampleFmtRecord> const& SampleFmtRecord::All()
{
    static std::vector<SampleFmtRecord> const records = {
        {SAMPLE_FMT_NONE, "", 0, false},
        {SAMPLE_FMT_S16, "s16", 16, false},
        {SAMPLE_FMT_U8, "u8", 8, false},
        {SAMPLE_FMT_S32, "s32", 32, false},
        {SAMPLE_FMT_FLT, "flt", 32, false},
        {SAMPLE_FMT_DBL, "dbl", 64, false},
        {SAMPLE_FMT_U8P, "u8p", 8, true},
        {SAMPLE_FMT_S16P, "s16p", 16, true},
        {SAMPLE_FMT_S32P, "s32p", 32, true},
        {SAMPLE_FMT_FLTP, "fltp", 32, true},
        {SAMPLE_FMT_DBLP, "dblp", 64, true},
        {SAMPLE_FMT_S64, "s64", 64, false},
        {SAMPLE_FMT_S64P, "s64p", 64, true},
    };
    return records;
}

SampleFmtRecord const& SampleFmtRecord::Find(SampleFormats format)
{
    std::vector<SampleFmtRecord> const& records = All();
    auto const found = std::find_if(records.begin(), records.end(),
                                    [format](SampleFmtRecord const& record) { return record.format == format; });
    // A value of 13, for example, matches no record and gives an empty name and 0 bits, so code
    // that divides by bitsPerSample must allow for 0.
    return found == records.end() ? records.front() : *found;
}

} // namespace Conf
} // namespace Zanvel
