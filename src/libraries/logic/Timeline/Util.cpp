#include "Timeline/Util.h"

#include "Timeline/MultiLineLeveler.h"
#include "Timeline/Object.h"

namespace Timeline {
namespace Util {

void updateLevels(Object* timeline, Clip const* clip)
{
    ClipTiming const* const timing = timeline->timingOf(clip);
    if (timing == nullptr || timing->track == NoTrack || onVideoTrack(timing->track))
        return;
    int const track = timing->track;

    using Leveler = MultiLineLeveler<ClipLayoutInfo>;
    auto const layoutOf = [](Clip const* item, ClipTiming const& itemTiming) {
        return ClipLayoutInfo{static_cast<double>(itemTiming.timestamp),
                              static_cast<double>(itemTiming.timestamp + itemTiming.duration), item};
    };
    Leveler::LevelMap levels;
    for (auto const& [item, itemTiming] : timeline->clips)
    {
        if (itemTiming.track == track)
            levels[itemTiming.trackLevel].insert(layoutOf(item, itemTiming));
    }
    Leveler::activate(levels, layoutOf(clip, *timing), false);
    for (auto const& [level, items] : levels)
    {
        for (ClipLayoutInfo const& item : items)
            timeline->clips.at(item.clip).trackLevel = level;
    }
}

} // namespace Util
} // namespace Timeline
