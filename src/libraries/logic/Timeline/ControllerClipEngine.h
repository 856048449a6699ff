#pragma once

#include "Timeline/Controller.h"

#include "Composition/RangeView.h"
#include "Composition/RangeLinks.h"
#include "Connection/View.h"
#include "Effect/EffectSorter.h"
#include "Media/Audio.h"
#include "Media/Source.h"
#include "Media/Video.h"
#include "Title/Preset.h"
#include "Transition/Object.h"
#include "Types/Image.h"
#include "Types/String.h"

#include <set>

namespace Timeline {

// The engine of one clip. It owns the clip record, so every change request for the clip ends
// here; it owns the clip's composition range and its two media sources, and keeps the range
// connected to the clip's source, transition and title preset, which is what the
// composition's stream providers read. It normalises the clip's effect list on every change
// and takes over the preview image the composition makes for the range. It deletes the clip
// record together with the transition, preset, rhythm and effects the clip points to.
class Controller::ClipEngine
    : public Details::ClipViewBase
    , public Composition::RangeView
    , public Connection::View<Composition::Range, Media::Source<Media::Video>>
    , public Connection::View<Composition::Range, Media::Source<Media::Audio>>
    , public Connection::View<Composition::Range, Overlay::Preset>
    , public Connection::View<Composition::Range, Transition::Object>
    , public Connection::View<Composition::Range, Types::Image>
    , public Effect::EffectSorter
{
public:
    ClipEngine(Controller& controller, Object const* timeline);
    ~ClipEngine() override;

    ClipEngine(ClipEngine const&) = delete;
    ClipEngine& operator=(ClipEngine const&) = delete;

    // Takes the record over: its holders, its range and ownership, then its sources.
    void adopt(Clip* record, ClipTiming const& timing);

    // First filling of the sources from a timing.
    void initSources(ClipTiming const& timing);
    // Refresh after the clip's timing changed; a move alone changes nothing. The composition
    // has already followed the timing: its engine rebuilds on every change of timings.
    void updateSourceMapping(ClipTiming const& timing);
    // Whether the sources of the two timings are mapped alike: only the place differs, if anything.
    static bool mapsAlike(ClipTiming const& a, ClipTiming const& b);
    // Republishes the connections of the range, so that the composition rebuilds the clip.
    void reconnect();
    // Points the clip's strings and picture at the engine's own copies.
    void fixHolders(Clip* record);

    // Changes the range's placement (or its parent) as its owner.
    void placeRange(Composition::Range const& placement);

    Composition::Range const* compositionRange() const
    {
        return &range;
    }

    Clip const* clipRecord() const
    {
        return clip;
    }

    Object const* timelineOf() const
    {
        return timeline;
    }

    Media::Source<Media::Video> const& video() const
    {
        return videoSource;
    }

    Media::Source<Media::Audio> const& audio() const
    {
        return audioSource;
    }

protected:
    using Details::ClipViewBase::changeRequested;
    using Details::ClipViewBase::removed;
    void changeRequested(Clip* owned, Clip* proposed) override;
    void removed(Clip const* record) override;

    void connectionAdded(Composition::Range const* source, Types::Image const* image) override;

private:
    // (Re)connects the range to one object of a kind, or drops every connection of a kind.
    template <class X>
    void connect(X const* object);
    template <class X>
    void disconnect();
    // Withdraws the range's links of a kind, for every view that lists the range.
    template <class X>
    void unlink();

    // The source's piece of the file for the timing; false when the clip has no opened file.
    void mapSources(ClipTiming const& timing, bool withPiece);
    // Keeps the effects that fit the clip once per group, sorted; what it drops is collected.
    void normaliseEffects(std::deque<Effect::Object const*>& effects, std::set<Effect::Object const*>& dropped);

    // Deletes what belongs to the clip: its transition, preset, rhythm and effects.
    static void deleteOwned(Clip const& record);

    Controller& controller;
    Object const* timeline;
    Clip const* clip = nullptr;
    Types::String nameHolder;
    Types::String pathStabilizedHolder;
    Types::String pathOriginalHolder;
    Types::Image previewHolder;
    Composition::Range range;
    // The timing the sources were last mapped from.
    ClipTiming timing;
    Media::Source<Media::Video> videoSource;
    Media::Source<Media::Audio> audioSource;
};

} // namespace Timeline
