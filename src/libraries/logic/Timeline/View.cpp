#include "Timeline/View.h"

#include <utility>
#include <vector>

namespace Timeline {

namespace {

// The clips one content holds and the other does not, in clip order. Both maps are ordered
// by clip, so one walk over the two finds them.
struct ClipDifference
{
    // Each clip with +1 when it arrived and -1 when it left.
    std::vector<std::pair<Clip const*, int>> changes;
    std::vector<Clip const*> arrived;
    std::vector<Clip const*> left;
};

ClipDifference clipDifference(Object::Clips const& old, Object::Clips const& now)
{
    ClipDifference difference;
    auto const less = now.key_comp();
    auto before = old.begin();
    auto after = now.begin();
    while (before != old.end() || after != now.end())
    {
        if (after == now.end() || (before != old.end() && less(before->first, after->first)))
        {
            if (before->first != nullptr)
            {
                difference.changes.emplace_back(before->first, -1);
                difference.left.push_back(before->first);
            }
            ++before;
        }
        else if (before == old.end() || less(after->first, before->first))
        {
            if (after->first != nullptr)
            {
                difference.changes.emplace_back(after->first, +1);
                difference.arrived.push_back(after->first);
            }
            ++after;
        }
        else
        {
            ++before;
            ++after;
        }
    }
    return difference;
}

} // namespace

void View::splitClips(Object const* timeline, std::map<Clip const*, long long> const& splits)
{
    SplitRequest request;
    request.target = timeline;
    request.splits = splits;
    publish(request);
}

void View::timelineChanged(Object const* timeline, Object const* old, Object const* now)
{
    followClips(old, now);
    if (old->composition != now->composition)
        compositionChanged(timeline, old->composition);
}

std::optional<Selection::View<Clip>::Chain> View::followClips(Object const* old, Object const* now)
{
    ClipDifference const difference = clipDifference(old->clips, now->clips);
    for (auto const& [clip, change] : difference.changes)
    {
        if (change > 0 && !clipIsObserved(clip))
            clipObserve(clip);
        else if (change < 0 && !clipIsOwned(clip))
            clipForget(clip);
    }
    // An edit that keeps the clips leaves the selectable set as it is.
    if (difference.changes.empty())
        return std::nullopt;
    return observeChanges(difference.arrived.begin(), difference.arrived.end(), difference.left.begin(),
                          difference.left.end());
}

void View::compositionChanged(Object const*, Composition::Object const*)
{
}

} // namespace Timeline
