#include "Composition/View.h"

namespace Composition {

void View::changed(Marker const* marker, Marker const*, Marker const*)
{
    Object const* const composition = listingComposition(markerParents, marker);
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

// The sets are counted before any callback runs: a callback may change the composition and
// with it `after`.
template <class Child>
void View::followChildren(Object const* composition, std::set<Child const*> const& before,
    std::set<Child const*> const& after, std::map<Child const*, Object const*>& parents)
{
    std::map<Child const*, int> counts;
    for (Child const* child : before)
        --counts[child];
    for (Child const* child : after)
        ++counts[child];

    Message::View<Child>& childView = *this;
    for (auto const& [child, count] : counts)
    {
        if (child == nullptr || count == 0)
            continue;
        if (count > 0)
        {
            parents[child] = composition;
            if (childView.records.count(child) == 0)
                childView.observe(child);
            continue;
        }
        auto const entry = childView.records.find(child);
        bool const owned = entry != childView.records.end() && entry->second != nullptr;
        if (!owned)
            childView.forget(child);
        parents.erase(child);
    }
}

} // namespace Composition
