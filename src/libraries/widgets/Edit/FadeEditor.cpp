/*
 * Keeps a slider and a spin box in step and carries their value, shown in seconds, to one
 * millisecond field of the clips' timing. A change of either control updates the other silently
 * and asks for an apply, which writes the slider's value to the live clips in one timeline change.
 * load() goes the other way and uses cachedFade to decide whether the slider has to move.
 */
#include "Edit/FadeEditor.h"

#include "Edit/ClipAccess.h"
#include "Edit/TimelineAgent.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Widgets/ZDoubleSlider.h"
#include "Widgets/ZDoubleSpinBox.h"

#include <QSignalBlocker>

#include <algorithm>

FadeEditor::FadeEditor(ZDoubleSlider* fadeSlider, ZDoubleSpinBox* spinBox, ClipAccess& clipAccess, QObject* parent,
                       Field field)
    : AbstractPropertyEditor(clipAccess, parent)
    , slider(fadeSlider)
    , markedWidgets{fadeSlider, spinBox}
    , fade(field)
{
    // Runs before the connections below, so the initial zero asks for no apply.
    FadeEditor::reset();
    connect(slider, &ZDoubleSlider::doubleValueChanged, this, [this, spinBox](double seconds) {
        {
            // Blocked, or the spin box would answer with its own change and a second apply
            // request.
            QSignalBlocker const blocker(spinBox);
            spinBox->setValue(seconds);
        }
        emit scheduleApplyRequested();
    });
    connect(spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double seconds) {
        {
            QSignalBlocker const blocker(slider);
            slider->setDoubleValue(seconds);
        }
        emit scheduleApplyRequested();
    });
}

FadeEditor::~FadeEditor() = default;

void FadeEditor::setClips(ClipSet const& set)
{
    editedClips = clipsOf(set, [](Timeline::Clip const* clip, Timeline::ClipTiming const&) {
        return clip->type == Timeline::Clip::VideoClip || clip->type == Timeline::Clip::AudioClip;
    });
    // Added to the clips picked by type, so the sound parts of the set are edited along with them.
    ClipSet const sounds = soundPartsOf(set);
    editedClips.insert(sounds.begin(), sounds.end());
}

void FadeEditor::load()
{
    ClipSet const clips = liveClips();
    // Comparing neighbours is enough: if no two adjacent fades differ, all are equal.
    bool const agree = std::adjacent_find(clips.begin(), clips.end(), [this](Timeline::Clip const* one, Timeline::Clip const* next) {
                           return fadeOf(one) != fadeOf(next);
                       }) == clips.end();
    if (!clips.empty())
    {
        for (QWidget* widget : markedWidgets)
            markShared(widget, slider->style(), agree);
    }
    slider->setEnabled(!clips.empty());
    // One clip that has the cached fade is enough to leave the slider alone. With 500 cached and
    // clips at 500 and 1000 it stays at 0.5, while the marks above show the disagreement.
    if (validateCache())
        return;
    cachedFade = agree && !clips.empty() ? fadeOf(*clips.begin()) : 0;
    slider->setDoubleValue(cachedFade / 1000.0);
}

// One change of the document that gives every clip the fade, also those that have it.
void FadeEditor::apply()
{
    ClipSet const clips = liveClips();
    if (clips.empty())
        return;
    // Adding 0.5 makes the truncating cast round to the nearest millisecond: 2.0006 seconds
    // becomes 2001.
    cachedFade = static_cast<long long>(slider->doubleValue() * 1000 + 0.5);
    TimelineAgent::TimelineChain change = access.agent().timelineChange();
    for (Timeline::Clip const* clip : clips)
        change->timingOf(clip)->*fade = cachedFade;
}

void FadeEditor::reset()
{
    cachedFade = 0;
    slider->setDoubleValue(0);
    slider->setEnabled(false);
}

bool FadeEditor::validateCache() const
{
    ClipSet const clips = liveClips();
    return std::any_of(clips.begin(), clips.end(), [this](Timeline::Clip const* clip) { return fadeOf(clip) == cachedFade; });
}

long long FadeEditor::fadeOf(Timeline::Clip const* clip) const
{
    return timingOf(clip)->*fade;
}
