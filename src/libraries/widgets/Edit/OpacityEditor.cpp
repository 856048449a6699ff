#include "Edit/OpacityEditor.h"

#include "Edit/ClipAccess.h"
#include "Edit/ClipEffects.h"
#include "Edit/TimelineAgent.h"

#include "Effect/Opacity.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"

#include <QSlider>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The clip's opacity effect: the first of its kind.
Effect::Opacity const* opacityOf(Timeline::Clip const* clip)
{
    return ClipEffects::firstOf<Effect::Opacity>(clip);
}

// The percentage of an opacity, truncated (as the cache holds it) or the nearest (as the
// slider shows it); one that is not a number counts as opaque.
int percentOf(double opacity, double rounding)
{
    if (std::isnan(opacity))
        return 100;
    return static_cast<int>(std::clamp(opacity * 100 + rounding, -1e9, 1e9));
}

} // namespace

OpacityEditor::OpacityEditor(QSlider* opacitySlider, ClipAccess& clipAccess, QObject* parent)
    : AbstractPropertyEditor(clipAccess, parent)
    , slider(opacitySlider)
{
    OpacityEditor::reset();
    connect(slider, &QSlider::valueChanged, this, &AbstractPropertyEditor::scheduleApplyRequested);
}

OpacityEditor::~OpacityEditor() = default;

void OpacityEditor::setClips(ClipSet const& set)
{
    editedClips = clipsOf(set, [](Timeline::Clip const* clip, Timeline::ClipTiming const& timing) {
        return clip->type == Timeline::Clip::VideoClip && timing.track == Timeline::OverlayTrack;
    });
}

void OpacityEditor::load()
{
    ClipSet const clips = liveClips();
    slider->setEnabled(!clips.empty());
    if (clips.empty() || validateCache() || opacityOf(*clips.begin()) == nullptr)
        return;
    double const opacity = opacityOf(*clips.begin())->opacity;
    cachedValue = percentOf(opacity, 0);
    bool const agree = std::all_of(clips.begin(), clips.end(), [opacity](Timeline::Clip const* clip) {
        return opacityOf(clip) != nullptr && qFuzzyCompare(opacityOf(clip)->opacity, opacity);
    });
    if (agree)
        slider->setValue(percentOf(opacity, 0.5));
}

// A clip that already has the slider's opacity keeps its effect as it is.
void OpacityEditor::apply()
{
    double const opacity = slider->value() / 100.0;
    for (Timeline::Clip const* clip : liveClips())
    {
        Effect::Opacity const* const former = opacityOf(clip);
        if (former != nullptr && qFuzzyCompare(opacity, former->opacity))
            continue;
        auto written = std::make_unique<Effect::Opacity>();
        written->opacity = opacity;
        cachedValue = percentOf(opacity, 0);
        TimelineAgent::ClipChain change = access.agent().clipChange(clip);
        change->effects.push_back(written.release());
    }
}

void OpacityEditor::reset()
{
    cachedValue = 100;
    slider->setValue(100);
    slider->setEnabled(false);
}

// A clip without an opacity effect has nothing to show, which counts as confirmed.
bool OpacityEditor::validateCache() const
{
    ClipSet const clips = liveClips();
    return std::any_of(clips.begin(), clips.end(), [this](Timeline::Clip const* clip) {
        return opacityOf(clip) == nullptr || percentOf(opacityOf(clip)->opacity, 0) == cachedValue;
    });
}
