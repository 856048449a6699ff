#pragma once

#include "ControlAvailabilityController.h"
#include "SelectionPick.h"

#include <optional>
#include <set>
#include <vector>

namespace Action {

// One evaluation pass: its inputs, taken when it starts, and the values several conditions
// share, each worked out at most once and only when a condition needs it (the selection
// summary walks the selection, the split test and the scans walk the timeline). Those that
// the play head does not change are kept in the controller for the passes after it, until the
// selection or the timeline changes.
class ControlAvailabilityController::Pass
{
public:
    explicit Pass(ControlAvailabilityController& controller);

    Pass(Pass const&) = delete;
    Pass& operator=(Pass const&) = delete;

    // The condition's value by its rule, whether or not the name is disabled.
    bool value(QString const& name);

private:
    bool beforeEnd() const;
    // The selected clips that the timeline holds.
    std::set<Timeline::Clip const*> const& selected();
    int audioCount();
    bool inspectable();
    SelectionPick const& pick();
    std::vector<Held::CutSpan> const& cutSpans();
    bool splitTest();
    // Whether the timeline lets the clip be cut at the position, by the range held for it.
    bool cutsAt(Timeline::Clip const* clip, long long position);
    // The timeline has a video or picture clip on the video track.
    bool slideshowScan();
    // The timeline has any clip on the video track.
    bool videoTrackScan();
    // Whether a clip of the timeline passes the test (clip, timing); false without a timeline.
    template <class Test>
    bool anyClip(Test test) const;

    ControlAvailabilityController& controller;
    Timeline::Object const* const timeline;
    Held& held;
    // The composition the player shows, its play-head and its root range.
    Composition::Object const* shown = nullptr;
    Composition::Marker const* playHead = nullptr;
    Composition::Range const* root = nullptr;
    bool positionKnown = false;
    std::optional<bool> split;
};

} // namespace Action
