#include "Timeline/Util.h"

#include "Timeline/MultiLineRunLeveler.h"
#include "Timeline/Object.h"
#include "Timeline/RunSort.h"

#include <algorithm>
#include <set>
#include <vector>

namespace Timeline {
namespace Util {

namespace {

// A clip of the track as the leveller sees it: its span on the timeline, and the timing that
// keeps its line.
struct LevelledClip
{
    double begin;
    double end;
    ClipTiming* timing;
};

using Leveler = MultiLineRunLeveler<LevelledClip>;

// The lines the clips are on, in order: a set of the handful a track has, which takes a node
// for each line alone.
std::vector<int> linesInUse(std::vector<Leveler::Entry> const& line)
{
    std::set<int> lines;
    for (Leveler::Entry const& entry : line)
        lines.insert(entry.level);
    return {lines.cbegin(), lines.cend()};
}

} // namespace

// The whole leveller with the lines renumbered first, on the flat lists of the run leveller,
// which gives what the whole one does and looks only at the runs of overlapping clips that hold
// a conflict: a track of thousands of titles costs a few walks over its clips, which mostly come
// in the order of their starts already, not a tree of each line.
void updateLevels(Object* timeline, Clip const* clip)
{
    ClipTiming const* const timing = timeline->timingOf(clip);
    if (timing == nullptr || timing->track == NoTrack || onVideoTrack(timing->track))
        return;
    int const track = timing->track;

    std::vector<Leveler::Entry> line;
    for (auto& [item, itemTiming] : timeline->clips)
    {
        if (itemTiming.track != track)
            continue;
        LevelledClip const span{static_cast<double>(itemTiming.timestamp),
                                static_cast<double>(itemTiming.timestamp + itemTiming.duration), &itemTiming};
        line.push_back(Leveler::entry(span, itemTiming.trackLevel, item == clip));
    }
    sortRuns(line.begin(), line.end(), [](Leveler::Entry const& a, Leveler::Entry const& b) { return a.begin < b.begin; });
    std::vector<int> const inUse = linesInUse(line);
    for (Leveler::Entry& entry : line)
        entry.level = static_cast<int>(std::lower_bound(inUse.cbegin(), inUse.cend(), entry.level) - inUse.cbegin());
    Leveler::level(line);
    for (Leveler::Entry const& entry : line)
        entry.item.timing->trackLevel = entry.level;
}

} // namespace Util
} // namespace Timeline
