#pragma once

#include "Playback/Details/ObjectViewBase.h"

#include "Composition/MarkerView.h"

#include <map>

namespace Playback {

// A view of playback records that reports a change field by field and follows the play-head
// marker of every record it knows, so that positionChanged(record) is heard both when a
// record is given another marker and when that marker moves. Each callback with a record
// calls its twin without one.
class View
    : public Details::ObjectViewBase
    , public Composition::MarkerView
{
public:
    ~View() override = default;

protected:
    using Details::ObjectViewBase::added;
    using Details::ObjectViewBase::changed;
    using Details::ObjectViewBase::removed;
    using Composition::MarkerView::added;
    using Composition::MarkerView::changed;
    using Composition::MarkerView::removed;

    // Takes the place of the base's empty playbackChanged(record, old, now).
    void playbackChanged(Playback::Object const* record, Playback::Object const* old,
                         Playback::Object const* now) override;
    using Details::ObjectViewBase::playbackChanged;

    // Every change of a followed marker reaches the record whose play head it is.
    void markerChanged(Composition::Marker const* marker) override;
    using Composition::MarkerView::markerChanged;

    virtual void videoChanged(Playback::Object const* record);
    virtual void audioChanged(Playback::Object const* record);
    virtual void positionChanged(Playback::Object const* record);
    virtual void stateChanged(Playback::Object const* record);
    virtual void playbackStarted(Playback::Object const* record);
    virtual void playbackStopped(Playback::Object const* record);
    virtual void videoChanged();
    virtual void audioChanged();
    virtual void positionChanged();
    virtual void stateChanged();
    virtual void playbackStarted();
    virtual void playbackStopped();

    // The record whose play head each followed marker is (at most one per marker).
    std::map<Composition::Marker const*, Playback::Object const*> positionMarkers;

private:
    void followMarker(Playback::Object const* record, Composition::Marker const* old,
                      Composition::Marker const* now);
};

} // namespace Playback
