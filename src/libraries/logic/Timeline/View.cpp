/*
 * Carries a timeline's changes over to the observed clips and the selection, and publishes split
 * requests. Both forms of followClips end in the one that takes a difference, which updates the
 * observation first and the selectable set after it.
 */
#include "Timeline/View.h"

#include "Timeline/ClipDifference.h"

namespace Timeline {

void View::splitClips(Object const* timeline, std::map<Clip const*, long long> const& splits)
{
    SplitRequest request;
    request.target = timeline;
    request.splits = splits;
    publish(request);
}

void View::timelineChanged(Object const* timeline, Object const* old, Object const* now)
{
    // The returned chain is dropped here, so the change of the selectable set ends before
    // compositionChanged runs.
    followClips(old, now);
    if (old->composition != now->composition)
        compositionChanged(timeline, old->composition);
}

std::optional<Selection::View<Clip>::Chain> View::followClips(Object const* old, Object const* now)
{
    return followClips(ClipDifference::between(old->clips, now->clips));
}

std::optional<Selection::View<Clip>::Chain> View::followClips(ClipDifference const& difference)
{
    for (Clip const* clip : difference.arrived)
    {
        // A clip may arrive already observed; it is not observed a second time.
        if (!clipIsObserved(clip))
            clipObserve(clip);
    }
    for (Clip const* clip : difference.left)
    {
        if (!clipIsOwned(clip))
            clipForget(clip);
    }
    // An edit that keeps the clips leaves the selectable set as it is.
    if (difference.sameClips())
        return std::nullopt;
    return observeChanges(difference.arrived.begin(), difference.arrived.end(), difference.left.begin(),
                          difference.left.end());
}

void View::compositionChanged(Object const*, Composition::Object const*)
{
}

} // namespace Timeline
