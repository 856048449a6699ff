/*
 * Turns changes of compositions and of the records they list into callbacks that name the
 * composition. A composition change first reports replaced main records, then brings the followed
 * children and the parent tables up to date. A child's own change takes the other way: its
 * composition is looked up in those tables, and a callback runs only if the child is that
 * composition's main record.
 */
#include "Composition/View.h"

#include <utility>
#include <vector>

namespace Composition {

void View::changed(Marker const* marker, Marker const*, Marker const*)
{
    Object const* const composition = listingComposition(markerParents, marker);
    // A listed marker that is not the main one is ignored here. The same test guards the three
    // overloads below.
    if (composition != nullptr && composition->marker == marker)
        markerChanged(composition);
}

void View::changed(Range const* range, Range const*, Range const*)
{
    Object const* const composition = listingComposition(rangeParents, range);
    if (composition != nullptr && composition->range == range)
        rangeChanged(composition);
}

void View::changed(Media::Video const* video, Media::Video const*, Media::Video const*)
{
    Object const* const composition = listingComposition(videoParents, video);
    if (composition != nullptr && composition->video == video)
        videoChanged(composition);
}

void View::changed(Media::Audio const* audio, Media::Audio const*, Media::Audio const*)
{
    Object const* const composition = listingComposition(audioParents, audio);
    if (composition != nullptr && composition->audio == audio)
        audioChanged(composition);
}

// Each composition form passes on to its no-argument form, so an override that should keep the
// latter running must call this base version.
void View::markerChanged(Object const*)
{
    markerChanged();
}

void View::rangeChanged(Object const*)
{
    rangeChanged();
}

void View::videoChanged(Object const*)
{
    videoChanged();
}

void View::audioChanged(Object const*)
{
    audioChanged();
}

void View::markerChanged()
{
}

void View::rangeChanged()
{
}

void View::videoChanged()
{
}

void View::audioChanged()
{
}

void View::changed(Object const* composition, Object const* old, Object const* now)
{
    // Pointers are compared, not contents; a main record edited in place arrives through its own
    // overload above.
    if (old->marker != now->marker)
        markerChanged(composition);
    if (old->range != now->range)
        rangeChanged(composition);
    if (old->video != now->video)
        videoChanged(composition);
    if (old->audio != now->audio)
        audioChanged(composition);

    followChildren(composition, old->markers, now->markers, markerParents);
    followChildren(composition, old->ranges, now->ranges, rangeParents);
    followChildren(composition, old->videos, now->videos, videoParents);
    followChildren(composition, old->audios, now->audios, audioParents);
}

// The differences are listed before any callback runs: a callback may change the composition
// and with it `after`. Both sets are ordered, so one walk over the two finds them.
template <class Child>
void View::followChildren(Object const* composition, std::set<Child const*> const& before,
    std::set<Child const*> const& after, Parents<Child>& parents)
{
    std::vector<std::pair<Child const*, bool>> changes;
    auto const less = after.key_comp();
    auto left = before.begin();
    auto listed = after.begin();
    while (left != before.end() || listed != after.end())
    {
        // Example with A < B < C: before {A, C} and after {B, C} give A as dropped and B as
        // arrived, while C advances both sides and yields nothing.
        if (listed == after.end() || (left != before.end() && less(*left, *listed)))
            changes.emplace_back(*left++, false);
        else if (left == before.end() || less(*listed, *left))
            changes.emplace_back(*listed++, true);
        else
        {
            ++left;
            ++listed;
        }
    }

    Message::View<Child>& childView = *this;
    for (auto const& [child, arrived] : changes)
    {
        if (child == nullptr)
            continue;
        if (arrived)
        {
            // Written before observe, so a callback run from there already finds the composition.
            // A child listed by two compositions keeps the later one.
            parents[child] = composition;
            if (childView.records.count(child) == 0)
                childView.observe(child);
            continue;
        }
        auto const entry = childView.records.find(child);
        // A record with a non-null second member marks a child owned by this view; it must survive
        // being dropped.
        bool const owned = entry != childView.records.end() && entry->second != nullptr;
        if (!owned)
            childView.forget(child);
        // Erased last, so the child can still be traced to its composition while it is being
        // forgotten. An owned child loses its entry too, and its later changes name no composition
        // until one lists it again.
        parents.erase(child);
    }
}

} // namespace Composition
