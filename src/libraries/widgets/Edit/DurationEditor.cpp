/*
 * Edits how long still clips last, through a time field. load shows the duration the clips share,
 * or four seconds when they differ, and apply writes the field's time back to them. cachedTime
 * holds the time last loaded, written or reset; while a live clip still has it, load leaves the
 * field's time alone.
 */
#include "Edit/DurationEditor.h"

#include "Edit/TimelineAgent.h"
#include "Edit/ClipAccess.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include <QTimeEdit>

#include <algorithm>

namespace {

long long constexpr dayMs = 24LL * 60 * 60 * 1000;
long long constexpr defaultMs = 4000;

} // namespace

DurationEditor::DurationEditor(QTimeEdit* timeEdit, ClipAccess& clipAccess, QObject* parent)
    : AbstractPropertyEditor(clipAccess, parent)
    , edit(timeEdit)
{
    DurationEditor::reset();
    edit->setMinimumTime(timeOf(Timeline::Clip::MIN_DURATION));
    // Connected last, so the starting values set above do not schedule an apply.
    connect(edit, &QTimeEdit::timeChanged, this, &AbstractPropertyEditor::scheduleApplyRequested);
}

DurationEditor::~DurationEditor() = default;

QTime DurationEditor::timeOf(long long milliseconds)
{
    // The remainder keeps the value within int and one day: 90,000,000 ms, or 25 hours, shows as
    // 01:00.
    return QTime(0, 0).addMSecs(static_cast<int>(milliseconds % dayMs));
}

void DurationEditor::setClips(ClipSet const& set)
{
    editedClips = clipsOf(set, [](Timeline::Clip const* clip, Timeline::ClipTiming const&) {
        return clip->unlimitedDuration && clip->type != Timeline::Clip::TitleClip;
    });
}

void DurationEditor::load()
{
    ClipSet const clips = liveClips();
    // For an empty set std::all_of returns true without calling the lambda, so begin() is not
    // dereferenced.
    bool const agree = std::all_of(clips.begin(), clips.end(), [this, &clips](Timeline::Clip const* clip) {
        return timingOf(clip)->duration == timingOf(*clips.begin())->duration;
    });
    if (!clips.empty())
        markShared(edit, edit->style(), agree);
    edit->setEnabled(!clips.empty());
    // The mark and the enabled state are set before this test, as they must follow the clips even
    // when the time stays.
    if (validateCache())
        return;
    if (clips.empty())
    {
        edit->setTime(timeOf(defaultMs));
        return;
    }
    cachedTime = timeOf(agree ? timingOf(*clips.begin())->duration : defaultMs);
    edit->setTime(cachedTime);
}

// One change of the document; only the durations that differ are written.
void DurationEditor::apply()
{
    ClipSet const clips = liveClips();
    if (clips.empty())
        return;
    long long const duration = QTime(0, 0).msecsTo(edit->time());
    TimelineAgent::TimelineChain change = access.agent().timelineChange();
    for (Timeline::Clip const* clip : clips)
    {
        if (timingOf(clip)->duration == duration)
            continue;
        change->timingOf(clip)->duration = duration;
        cachedTime = timeOf(duration);
    }
}

void DurationEditor::reset()
{
    cachedTime = timeOf(defaultMs);
    edit->setTime(cachedTime);
    edit->clearMaximumTime();
    edit->setEnabled(false);
}

bool DurationEditor::validateCache() const
{
    ClipSet const clips = liveClips();
    return std::any_of(clips.begin(), clips.end(),
                       [this](Timeline::Clip const* clip) { return timeOf(timingOf(clip)->duration) == cachedTime; });
}
