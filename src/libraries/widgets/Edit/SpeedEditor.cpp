/*
 * Edits the speed of several clips through one slider. setClips keeps those with a limited
 * duration that are not titles, load shows their common speed, and apply writes the slider's speed
 * to each clip that differs. cachedValue holds the percent last shown or written, and load leaves
 * the slider's value alone while validateCache finds it among the clips.
 */
#include "Edit/SpeedEditor.h"

#include "Edit/ClipAccess.h"
#include "Edit/ClipSpeed.h"
#include "Edit/TimelineAgent.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include <QSlider>

#include <algorithm>

SpeedEditor::SpeedEditor(QSlider* speedSlider, ClipAccess& clipAccess, QObject* parent)
    : AbstractPropertyEditor(clipAccess, parent)
    , slider(speedSlider)
{
    // Called before the connection, so the initial value requests no apply. The class is named
    // because a virtual call in a constructor does not reach a derived class.
    SpeedEditor::reset();
    connect(slider, &QSlider::valueChanged, this, &AbstractPropertyEditor::scheduleApplyRequested);
}

SpeedEditor::~SpeedEditor() = default;

void SpeedEditor::setClips(ClipSet const& set)
{
    editedClips = clipsOf(set, [](Timeline::Clip const* clip, Timeline::ClipTiming const&) {
        return !clip->unlimitedDuration && clip->type != Timeline::Clip::TitleClip;
    });
}

void SpeedEditor::load()
{
    ClipSet const clips = liveClips();
    // Set before the cache is checked: after a reset, clips at 100 % match the cache, and the
    // slider must still be enabled.
    slider->setEnabled(!clips.empty());
    if (clips.empty() || validateCache())
        return;
    double const speed = ClipSpeed::of(*clips.begin(), *timingOf(*clips.begin()));
    bool const agree = std::all_of(clips.begin(), clips.end(), [this, speed](Timeline::Clip const* clip) {
        return qFuzzyCompare(ClipSpeed::of(clip, *timingOf(clip)), speed);
    });
    // Clips at 50 % and 80 % disagree and show 100.
    cachedValue = agree ? ClipSpeed::percent(speed) : 100;
    slider->setValue(cachedValue);
}

// One change of the document; a clip whose lengths give no speed is left as it is.
void SpeedEditor::apply()
{
    ClipSet const clips = liveClips();
    if (clips.empty())
        return;
    double const speed = slider->value() / 100.0;
    TimelineAgent::TimelineChain change = access.agent().timelineChange();
    for (Timeline::Clip const* clip : clips)
    {
        Timeline::ClipTiming const& timing = *timingOf(clip);
        if (!ClipSpeed::isDefined(clip, timing) || qFuzzyCompare(speed, ClipSpeed::of(clip, timing)))
            continue;
        // Updated only when a clip is really written, and before the write, so the cache already
        // matches when the change is made.
        cachedValue = ClipSpeed::percent(speed);
        change->setClipSpeed(clip, speed);
    }
}

void SpeedEditor::reset()
{
    cachedValue = 100;
    slider->setValue(100);
    slider->setEnabled(false);
}

// Any clip of the tool counts, also those this editor does not edit (a still image plays at
// 100 %).
bool SpeedEditor::validateCache() const
{
    Timeline::Object const* const timeline = document();
    if (timeline == nullptr)
        return false;
    ClipSet const& clips = access.currentClips();
    return std::any_of(clips.begin(), clips.end(), [this, timeline](Timeline::Clip const* clip) {
        Timeline::ClipTiming const* const timing = timeline->timingOf(clip);
        // One match is enough: with clips at 50 % and 80 %, a cached 50 is valid. A clip without
        // timing never matches, and an empty set gives false.
        return timing != nullptr && ClipSpeed::percent(ClipSpeed::of(clip, *timing)) == cachedValue;
    });
}
