#pragma once

#include "Timeline/ControllerRangeDesc.h"

#include "Composition/View.h"
#include "Util/Scheduler.h"

#include <cstdint>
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
    // A rebuild from the event loop; any number of calls before it gives one rebuild. A clip may
    // have been broken or mended: until then every rebuild looks at every clip again.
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

    // Where the last rebuild wanted a clip's range, and the range if the composition lists it:
    // none for a clip without an engine or a broken one. A clip's kind never changes: it is
    // read once, when the clip is placed.
    struct Placed
    {
        RangeDesc at;
        Composition::Range const* range = nullptr;
        bool title = false;
    };
    // What the empty ranges are made from, noted on the walk over the clips.
    struct EmptySpots;

    void scheduledUpdate();
    long long fillRanges(Object const* content, Placements& placements);
    // Whether what `placed` says still holds for the content's clips.
    bool placesHold(Object const* content) const;
    // Places the clip's range where it is wanted, as its engine (null: none) is to.
    static Placed placeClip(Clip const* clip, ClipEngine* engine, RangeDesc const& wanted);
    void addEmptyRanges(EmptySpots& spots, Placements& placements);
    void updateCompositionIfNeeded(Object const* content, Placements placements, long long length);
    static int compositionLevel(Object const* content, Clip const* clip, ClipTiming const& timing);

    Controller& controller;
    Object* timeline;
    Composition::Object* composition = nullptr;
    Composition::Range* root = nullptr;
    // The ranges the composition was last given or found to list, in the order the clips gave
    // them (nulls left out). Only this engine changes the composition's ranges, so the same
    // list again needs no sort and no comparison.
    Placements listed;
    // What the last rebuild did with each clip of its content, in clip order. Only a clip's
    // engine places its range, so this holds while no engine comes or goes and no clip is broken
    // or mended: a rebuild then looks only at the engines and records of the clips it moves, and
    // a change of a few clips among thousands reads none of the others.
    ClipMap<Placed> placed;
    std::uint64_t placedTurnover = 0;
    bool placesKept = false;
    // Each timeline keeps its own pool: a rebuild of one must never take the empty ranges
    // another's composition still lists.
    std::unique_ptr<EmptyEngine> emptyEngine;
    Zanvel::Util::Scheduler<CpstEngine> scheduler;
};

} // namespace Timeline
