/*
 * Evaluates the named conditions that decide whether a control is usable. value() looks the name
 * up in a table of small rules, and these call helpers that work out their input on first need.
 * Results that do not depend on the play head go into the controller's Held and serve later passes
 * until the controller clears it; the split result depends on the position and lives only as long
 * as the pass. The helpers build on each other: selected() feeds pick() and cutSpans(), and
 * cutSpans() narrows down the clips that splitTest() examines.
 */
#include "ControlAvailabilityPass.h"

#include "ControlConditions.h"
#include "IPCController.h"

#include "Composition/Marker.h"
#include "Composition/Range.h"
#include "Timeline/Clip.h"
#include "Timeline/TrackType.h"

#include <QHash>

#include <algorithm>

namespace Action {

namespace {

// The tracks whose clips the split command cuts.
bool splitsOnTrack(int track)
{
    switch (track)
    {
    case Timeline::VideoTrack:
    case Timeline::OverlayTrack:
    case Timeline::LinkedAudioTrack:
    case Timeline::MusicTrack:
    case Timeline::TitleTrack:
        return true;
    default:
        return false;
    }
}

} // namespace

ControlAvailabilityController::Pass::Pass(ControlAvailabilityController& controller)
    : controller(controller)
    , timeline(controller.timeline)
    , held(controller.held)
{
    auto const& compositions = controller.CompositionView::records;
    // setComposition forgets the old composition before it observes a new one, so the first record
    // is the one shown.
    shown = compositions.empty() ? nullptr : compositions.begin()->first;
    if (shown != nullptr)
    {
        auto const& markers = controller.MarkerView::records;
        // The composition's own marker comes first; an observed marker record stands in only when
        // it has none.
        playHead = shown->marker != nullptr ? shown->marker : (markers.empty() ? nullptr : markers.begin()->first);
        root = shown->range;
    }
    // Rules test this flag before they dereference playHead or root, either of which may be null.
    positionKnown = shown != nullptr && root != nullptr && playHead != nullptr;
}

std::set<Timeline::Clip const*> const& ControlAvailabilityController::Pass::selected()
{
    if (held.selected)
        return *held.selected;
    // The empty set is stored before the timeline test, so a missing timeline also gives a held
    // answer. The sound count is filled in the same walk and has to restart with it.
    held.selected.emplace();
    held.audioCount = 0;
    if (timeline == nullptr)
        return *held.selected;
    for (Timeline::Clip const* clip : controller.selection().selected)
    {
        // Dropping clips the timeline does not hold is what lets cutSpans() look up their timing
        // with at() without an exception.
        if (timeline->clips.count(clip) == 0)
            continue;
        // The end hint makes insertion cheap when clips arrive in the set's order; a wrong hint
        // costs only time.
        held.selected->insert(held.selected->end(), clip);
        if (clip->type == Timeline::Clip::AudioClip)
            ++held.audioCount;
    }
    return *held.selected;
}

int ControlAvailabilityController::Pass::audioCount()
{
    // Called for its side effect: it fills the count if the selection has not been walked yet.
    selected();
    return held.audioCount;
}

bool ControlAvailabilityController::Pass::value(QString const& name)
{
    using Rule = bool (*)(Pass&);
    // A flag-only condition: on unless the window switched it off.
    Rule const alwaysOn = [](Pass&) { return true; };
    // Built once, on the first call, and shared by later passes, so the rules capture nothing and
    // receive the pass as an argument. The beat-detection rule counts sound clips only: one sound
    // clip selected together with two video clips still turns it on.
    static QHash<QString, Rule> const rules = {
        {COND_COMPOSITION, [](Pass& pass) { return pass.shown != nullptr; }},
        {COND_EXPORT, [](Pass& pass) { return pass.timeline != nullptr && pass.timeline->composition != nullptr; }},
        {COND_SELECTION, [](Pass& pass) { return !pass.selected().empty(); }},
        {COND_VIDEOSELECTED, [](Pass& pass) { return pass.pick().hasVideo; }},
        {COND_ONEVIDEOSELECTED, [](Pass& pass) { return pass.pick().hasVideo && pass.pick().count == 1; }},
        {COND_UNDO, [](Pass& pass) { return pass.controller.timelineState.canUndo; }},
        {COND_REDO, [](Pass& pass) { return pass.controller.timelineState.canRedo; }},
        {COND_PASTE, [](Pass& pass) { return pass.controller.timelineState.canPaste; }},
        {COND_GOFORWARD, [](Pass& pass) { return pass.beforeEnd(); }},
        {COND_GOBACKWARD, [](Pass& pass) { return pass.positionKnown && pass.playHead->position > 0; }},
        {COND_SPLIT, [](Pass& pass) { return pass.splitTest(); }},
        {COND_EDITABLE, alwaysOn},
        {COND_PROJECT, alwaysOn},
        {COND_INSPECTOR, [](Pass& pass) { return pass.inspectable(); }},
        {COND_FULLSCREEN, [](Pass& pass) { return pass.shown != nullptr; }},
        {COND_VOICEOVER, [](Pass& pass) { return pass.videoTrackScan() && pass.beforeEnd(); }},
        {COND_SLIDESHOW, [](Pass& pass) { return pass.slideshowScan(); }},
        {COND_PROJECT_SETTINGS, alwaysOn},
        {COND_TIMELINE, alwaysOn},
        {COND_POSITIONING, alwaysOn},
        {COND_WORKSPACE, alwaysOn},
        {COND_OXBRIN, [](Pass&) { return IPC::Controller::instance().canStartOX(); }},
        {COND_TALDOR, [](Pass&) { return IPC::Controller::instance().canStartTD(); }},
        {COND_BEATDETECTION, [](Pass& pass) { return pass.audioCount() == 1; }},
    };
    // A name no rule knows is on.
    Rule const rule = rules.value(name, alwaysOn);
    return rule(*this);
}

// The play-head lies before the end of the shown composition: there is something to step to,
// and room to record.
bool ControlAvailabilityController::Pass::beforeEnd() const
{
    // The end itself does not count: with root->to at 10000, position 9999 gives true and 10000
    // gives false.
    return positionKnown && playHead->position < root->to;
}

bool ControlAvailabilityController::Pass::inspectable()
{
    if (controller.transitionSelected)
        return true;
    SelectionPick const& summary = pick();
    // A title is accepted only on its own: one title passes, a title with another clip does not.
    // An empty selection fails on the count.
    return summary.sameTrack && summary.count >= 1 && (summary.count == 1 || !summary.hasTitle);
}

SelectionPick const& ControlAvailabilityController::Pass::pick()
{
    if (!held.selectionPick)
        held.selectionPick = timeline != nullptr ? SelectionPick::of(selected(), *timeline) : SelectionPick();
    return *held.selectionPick;
}

// The cut must lie inside the clip, away from its ends and its transition.
auto ControlAvailabilityController::Pass::cutSpans() -> std::vector<Held::CutSpan> const&
{
    if (held.cutSpans)
        return *held.cutSpans;
    held.cutSpans.emplace();
    held.longestCutSpan = 0;
    for (Timeline::Clip const* clip : selected())
    {
        Timeline::ClipTiming const& timing = timeline->clips.at(clip);
        if (!splitsOnTrack(timing.track))
            continue;
        // Example with a minimum of 100: a clip at 1000 lasting 5000 with a transition of 500 gets
        // from = 1100 and to = 1000 + 5000 - 500 - 100 = 5400, a span of 4300.
        long long const from = timing.timestamp + Timeline::Clip::MIN_DURATION;
        long long const to = timing.timestamp + timing.duration - timing.transitionDuration - Timeline::Clip::MIN_DURATION;
        // Too short to leave the minimum on both sides. Equal ends are kept, as they leave exactly
        // one position for the cut.
        if (to < from)
            continue;
        held.cutSpans->push_back({from, to, clip});
        held.longestCutSpan = std::max(held.longestCutSpan, to - from);
    }
    // splitTest() searches this list by binary search on from, which needs this order.
    std::sort(held.cutSpans->begin(), held.cutSpans->end(),
              [](Held::CutSpan const& left, Held::CutSpan const& right) { return left.from < right.from; });
    return *held.cutSpans;
}

// Only a clip whose span holds the play head is asked whether it can be cut there: those whose
// spans start at most the longest span before it.
bool ControlAvailabilityController::Pass::splitTest()
{
    if (split)
        return *split;
    // Stored before the early return, so a missing marker is also remembered for this pass.
    split = false;
    if (timeline == nullptr || timeline->composition == nullptr || timeline->composition->marker == nullptr)
        return false;
    // The position comes from the timeline's own composition, which need not be the one the player
    // shows.
    long long const position = timeline->composition->marker->position;
    std::vector<Held::CutSpan> const& spans = cutSpans();
    auto const startsBefore = [](Held::CutSpan const& span, long long at) { return span.from < at; };
    // A span that reaches the position cannot start earlier than the position minus the longest
    // span. With spans 100-400, 500-2500 and 3000-3500 the longest is 2000, so position 3200
    // searches from 1200 and looks at the third span only. cutSpans() has to run first, since it
    // sets that length.
    for (auto span = std::lower_bound(spans.begin(), spans.end(), position - held.longestCutSpan, startsBefore);
         span != spans.end() && span->from <= position; ++span)
    {
        if (span->to >= position && cutsAt(span->clip, position))
        {
            split = true;
            break;
        }
    }
    return *split;
}

bool ControlAvailabilityController::Pass::cutsAt(Timeline::Clip const* clip, long long position)
{
    auto known = held.cutRanges.find(clip);
    // An empty range is stored as well, so a clip that cannot be cut is asked about only once.
    if (known == held.cutRanges.end())
        known = held.cutRanges.emplace(clip, timeline->cutRange(clip)).first;
    std::optional<std::pair<long long, long long>> const& range = known->second;
    return range && range->first <= position && position <= range->second;
}

bool ControlAvailabilityController::Pass::slideshowScan()
{
    if (!held.slideshow)
        held.slideshow = anyClip([](Timeline::Clip const* clip, Timeline::ClipTiming const& timing) {
            return clip->type == Timeline::Clip::VideoClip && timing.track == Timeline::VideoTrack;
        });
    return *held.slideshow;
}

bool ControlAvailabilityController::Pass::videoTrackScan()
{
    // A hit in the slideshow scan already proves a clip on the video track, so the second walk
    // runs only after a miss.
    if (!held.videoTrack)
        held.videoTrack = slideshowScan() || anyClip([](Timeline::Clip const*, Timeline::ClipTiming const& timing) {
                         return timing.track == Timeline::VideoTrack;
                     });
    return *held.videoTrack;
}

// Stops at the first match and skips null keys, so a test may dereference its clip.
template <class Test>
bool ControlAvailabilityController::Pass::anyClip(Test test) const
{
    if (timeline == nullptr)
        return false;
    for (auto const& [clip, timing] : timeline->clips)
    {
        if (clip != nullptr && test(clip, timing))
            return true;
    }
    return false;
}

} // namespace Action
