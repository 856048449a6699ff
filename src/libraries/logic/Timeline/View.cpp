#include "Timeline/View.h"

#include <vector>

namespace Timeline {

namespace {

std::vector<Clip const*> clipsOf(Object const& timeline)
{
    std::vector<Clip const*> clips;
    clips.reserve(timeline.clips.size());
    for (auto const& entry : timeline.clips)
    {
        if (entry.first != nullptr)
            clips.push_back(entry.first);
    }
    return clips;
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
    std::map<Clip const*, int> counts;
    for (auto const& entry : old->clips)
        --counts[entry.first];
    for (auto const& entry : now->clips)
        ++counts[entry.first];

    for (auto const& [clip, count] : counts)
    {
        if (clip == nullptr)
            continue;
        if (count > 0 && !clipIsObserved(clip))
            clipObserve(clip);
        else if (count < 0 && !clipIsOwned(clip))
            clipForget(clip);
    }

    std::vector<Clip const*> const current = clipsOf(*now);
    std::vector<Clip const*> const previous = clipsOf(*old);
    observeChanges(current.begin(), current.end(), previous.begin(), previous.end());

    if (old->composition != now->composition)
        compositionChanged(timeline, old->composition);
}

void View::compositionChanged(Object const*, Composition::Object const*)
{
}

} // namespace Timeline
