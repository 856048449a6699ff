/*
 * Carries a speed between a percent slider and the timing of the current clip. A slider move
 * schedules an apply, which writes the speed to the document, and load brings the clip's speed
 * back to the slider. Both record the percent in appliedPercent, and load does nothing while the
 * clip still matches it.
 */
#include "Edit/SlowMotionControlEditor.h"

#include "Edit/ClipSpeed.h"
#include "ui_SlowMotionControlPanel.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

SlowMotionControlEditor::SlowMotionControlEditor(QWidget* parent)
    : AbstractTimelineTool(parent)
    , form(std::make_unique<Ui::SlowMotionControlPanel>())
{
    form->setupUi(this);
    QSlider* const slider = form->slowMotionSlider;
    connect(slider, &QSlider::valueChanged, this, [slider](int v) { slider->setToolTip(QStringLiteral("%1%").arg(v)); });
    // Runs after the tooltip is connected but before scheduleApply is, so setting the initial
    // value cannot schedule an edit.
    reset();
    connect(slider, &QSlider::valueChanged, this, &SlowMotionControlEditor::scheduleApply);
}

SlowMotionControlEditor::~SlowMotionControlEditor() = default;

void SlowMotionControlEditor::retranslate()
{
    form->retranslateUi(this);
}

bool SlowMotionControlEditor::isApplied() const
{
    Timeline::Clip const* const clip = currentClip();
    // Compares durations instead of speeds, so neither the slider nor rounding to a percent
    // affects the answer.
    return clip != nullptr && clip->sourceDuration != document()->timingOf(clip)->sourceDuration;
}

bool SlowMotionControlEditor::canAccept(ClipSet const& clips) const
{
    if (!isOneClipOfDocument(clips))
        return false;
    Timeline::Clip const* const clip = *clips.begin();
    return !clip->unlimitedDuration && clip->type == Timeline::Clip::VideoClip;
}

void SlowMotionControlEditor::clear()
{
    Timeline::Clip const* const clip = currentClip();
    if (clip == nullptr)
        return;
    agent().timelineChange()->setClipSpeed(clip, 1.0);
}

bool SlowMotionControlEditor::hasSignificantChanges(Timeline::Clip const* clip) const
{
    if (clip == nullptr || clip->type != Timeline::Clip::VideoClip)
        return false;
    return ClipSpeed::percent(ClipSpeed::of(clip, *document()->timingOf(clip))) != appliedPercent;
}

void SlowMotionControlEditor::load()
{
    Timeline::Clip const* const clip = currentClip();
    if (!hasSignificantChanges(clip))
        return;
    int const percent = ClipSpeed::percent(ClipSpeed::of(clip, *document()->timingOf(clip)));
    form->slowMotionSlider->setValue(percent);
    // Keeps the computed percent, not the slider's value, which QSlider limits to its range. A
    // clip at 150 would otherwise differ from a slider held at 100 on every load.
    appliedPercent = percent;
}

// A clip whose lengths give no speed (a damaged project) is left as it is.
void SlowMotionControlEditor::apply()
{
    Timeline::Clip const* const clip = currentClip();
    if (clip == nullptr || clip->unlimitedDuration)
        return;
    Timeline::ClipTiming const& timing = *document()->timingOf(clip);
    double const speed = form->slowMotionSlider->value() / 100.0;
    // isDefined comes first because the speed is meaningful only then. An equal speed ends here,
    // so a slider move caused by load need not edit the document again.
    if (!ClipSpeed::isDefined(clip, timing) || qFuzzyCompare(speed, ClipSpeed::of(clip, timing)))
        return;
    agent().timelineChange()->setClipSpeed(clip, speed);
    appliedPercent = static_cast<int>(speed * 100);
}

void SlowMotionControlEditor::reset()
{
    form->slowMotionSlider->setValue(100);
    appliedPercent = 100;
}
