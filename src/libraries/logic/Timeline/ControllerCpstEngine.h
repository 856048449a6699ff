#pragma once

#include "Timeline/ControllerRangeDesc.h"

#include "Composition/View.h"
#include "Util/Scheduler.h"

#include <memory>
#include <vector>

namespace Timeline {

// Turns one timeline into the ranges of its composition: one range per clip that is not
// broken, a black range behind a title on the video track, and black and silence under the
// closing transition of the last video clip. The composition renders in the timeline's own
// formats. A rebuild publishes only what changed. The engine creates the composition and its
// root range and frees them; the composition controller answers the requests about them.
class Controller::CpstEngine : public Composition::View
{
public:
    CpstEngine(Controller& controller, Object* timeline);
    ~CpstEngine() override;

    CpstEngine(CpstEngine const&) = delete;
    CpstEngine& operator=(CpstEngine const&) = delete;

    // Rebuilds from the content (null: the engine's timeline); the composition when it has
    // something to play, else null.
    Composition::Object const* update(Object const* content);
    // A rebuild from the event loop; any number of calls before it gives one rebuild.
    void scheduleUpdate();

    // The composition when it has something to play, else null.
    Composition::Object const* playable() const;

    // The timeline took the formats of a change in place; those that differ from the values
    // it had before are announced to the observers of the timeline's format records.
    void announceFormatChanges(Media::Video const& oldVideo, Media::Audio const& oldAudio);

protected:
    using Composition::View::markerChanged;
    void markerChanged(Composition::Marker const*) override
    {
    }

private:
    // The ranges the composition is to list, in any order and possibly with nulls.
    using Placements = std::vector<Composition::Range const*>;

    void scheduledUpdate();
    long long fillRanges(Object const* content, Placements& placements);
    void addEmptyRanges(Object const* content, Placements& placements);
    void updateCompositionIfNeeded(Object const* content, Placements placements, long long length);
    // The engine of each clip of the content, in the order of its clips; null for a clip
    // without one.
    std::vector<ClipEngine*> enginesOf(Object const* content) const;
    static int compositionLevel(Object const* content, Clip const* clip, ClipTiming const& timing);

    Controller& controller;
    Object* timeline;
    Composition::Object* composition = nullptr;
    Composition::Range* root = nullptr;
    // The ranges the composition was last given or found to list, in the order the clips gave
    // them (nulls left out). Only this engine changes the composition's ranges, so the same
    // list again needs no sort and no comparison.
    Placements listed;
    // Each timeline keeps its own pool: a rebuild of one must never take the empty ranges
    // another's composition still lists.
    std::unique_ptr<EmptyEngine> emptyEngine;
    Zanvel::Util::Scheduler<CpstEngine> scheduler;
};

} // namespace Timeline
