/*
 * Filters clip sets against the agent's document and the editor's predicate, and replaces the
 * current set between two signals. Listeners to the first still find the old set in currentClips,
 * listeners to the second the new one.
 */
#include "Edit/ClipAccess.h"

#include "Edit/TimelineAgent.h"

#include "Timeline/Object.h"
#include "Timeline/TrackType.h"

#include <utility>

ClipAccess::ClipAccess(TimelineAgent& agent, Predicate acceptance)
    : timelineAgent(agent)
    , predicate(std::move(acceptance))
{
    qRegisterMetaType<ClipSet>("ClipSet");
}

ClipAccess::~ClipAccess() = default;

Timeline::Clip const* ClipAccess::firstClip() const
{
    if (clips.empty() || !timelineAgent.holds(*clips.begin()))
        return nullptr;
    return *clips.begin();
}

void ClipAccess::filterClips(ClipSet& set) const
{
    Timeline::Object const* const document = timelineAgent.timeline();
    if (document == nullptr)
        return;
    for (auto clip = set.begin(); clip != set.end();)
    {
        Timeline::ClipTiming const* const timing = document->timingOf(*clip);
        if (timing == nullptr || timing->track == Timeline::VideoSoundTrack)
            clip = set.erase(clip);
        else
            ++clip;
    }
    if (!predicate(set))
        set.clear();
}

void ClipAccess::setClips(ClipSet const& to)
{
    if (clips.empty() && to.empty())
        return;
    std::size_t const before = clips.size();
    // The old set is filtered again because its clips may have gone since it was taken. If one of
    // three has left, listeners get the remaining two and fromFiltered as true.
    filterClips(clips);
    bool const fromFiltered = clips.size() != before;
    ClipSet filtered = to;
    filterClips(filtered);
    emit clipsAboutToBeChanged(clips, filtered, fromFiltered);
    clips = std::move(filtered);
    emit clipsChanged(clips);
}
