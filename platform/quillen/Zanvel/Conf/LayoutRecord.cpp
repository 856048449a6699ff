/*
 * Holds the fixed table of channel layouts and looks records up by enum value. Find falls back on
 * the first record, so CH_LAYOUT_UNKNOWN has to stay at the front.
 */
#include "Zanvel/Conf/LayoutRecord.h"

#include <algorithm>

namespace Zanvel {
namespace Conf {

std::vector<LayoutRecord> const& LayoutRecord::All()
{
    // Built on the first call and never changed, so references into it stay valid while the
    // program runs.
    static std::vector<LayoutRecord> const records = {
        {CH_LAYOUT_UNKNOWN, "Unknown", 0, ""},
        {CH_LAYOUT_MONO, "Mono", 1, "mono"},
        {CH_LAYOUT_STEREO, "Stereo", 2, "stereo"},
        {CH_LAYOUT_2POINT1, "2.1", 3, "2.1"},
        {CH_LAYOUT_QUAD, "Quad", 4, "quad"},
        {CH_LAYOUT_5POINT0, "5.0", 5, "5.0"},
        {CH_LAYOUT_5POINT1, "5.1", 6, "5.1"},
        {CH_LAYOUT_7POINT1, "7.1", 8, "7.1"},
    };
    return records;
}

LayoutRecord const& LayoutRecord::Find(ChannelLayout layout)
{
    std::vector<LayoutRecord> const& records = All();
    auto const found = std::find_if(records.begin(), records.end(),
                                    [layout](LayoutRecord const& record) { return record.layout == layout; });
    return found == records.end() ? records.front() : *found;
}

} // namespace Conf
} // namespace Zanvel
