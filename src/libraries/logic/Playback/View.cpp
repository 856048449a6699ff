/*
 * Splits a record change into one callback per differing field, and follows the marker a record
 * names so that a change of the marker also counts as a position change. By default each callback
 * taking a record calls its namesake without one, which does nothing, so a subclass can override
 * either form.
 */
#include "Playback/View.h"

namespace Playback {

void View::playbackChanged(Playback::Object const* record, Playback::Object const* old,
                           Playback::Object const* now)
{
    if (old->video != now->video)
        videoChanged(record);
    if (old->audio != now->audio)
        audioChanged(record);
    if (old->state != now->state)
        stateChanged(record);
    // Going from Play to NextFrame gives stateChanged and then playbackStopped; going from Stop to
    // NextFrame gives stateChanged alone.
    if (old->state != Object::Play && now->state == Object::Play)
        playbackStarted(record);
    else if (old->state == Object::Play && now->state != Object::Play)
        playbackStopped(record);
    // Compares which marker is named, not where it stands; changes within the same marker arrive
    // through markerChanged.
    if (old->position == now->position)
        return;
    followMarker(record, old->position, now->position);
    positionChanged(record);
}

void View::followMarker(Playback::Object const* record, Composition::Marker const* old,
                        Composition::Marker const* now)
{
    if (old != nullptr)
    {
        // Forgetting reports the marker once more, to the record it still maps to.
        if (!markerIsOwned(old))
            markerForget(old);
        positionMarkers.erase(old);
    }
    if (now == nullptr)
        return;
    // The map holds one record per marker, so the record that names it last gets its changes.
    positionMarkers[now] = record;
    if (!markerIsObserved(now))
        markerObserve(now);
}

void View::markerChanged(Composition::Marker const* marker)
{
    auto const entry = positionMarkers.find(marker);
    if (entry != positionMarkers.end())
        positionChanged(entry->second);
}

void View::videoChanged(Playback::Object const*)
{
    videoChanged();
}

void View::audioChanged(Playback::Object const*)
{
    audioChanged();
}

void View::positionChanged(Playback::Object const*)
{
    positionChanged();
}

void View::stateChanged(Playback::Object const*)
{
    stateChanged();
}

void View::playbackStarted(Playback::Object const*)
{
    playbackStarted();
}

void View::playbackStopped(Playback::Object const*)
{
    playbackStopped();
}

void View::videoChanged()
{
}

void View::audioChanged()
{
}

void View::positionChanged()
{
}

void View::stateChanged()
{
}

void View::playbackStarted()
{
}

void View::playbackStopped()
{
}

} // namespace Playback
