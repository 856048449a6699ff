/*
 * Lets one slider set the volume of several clips at once. setClips() chooses the clips, load()
 * shows the volume they share, and apply() writes the slider's value to the clips that are still
 * live. cachedValue links these steps: load() leaves the slider's position alone as long as
 * validateCache() finds that value on at least one live clip.
 */
#include "Edit/VolumeEditor.h"

#include "Edit/ClipAccess.h"
#include "Edit/TimelineAgent.h"

#include "Timeline/Clip.h"

#include <QSlider>

#include <algorithm>

VolumeEditor::VolumeEditor(QSlider* volumeSlider, ClipAccess& clipAccess, QObject* parent)
    : AbstractPropertyEditor(clipAccess, parent)
    , slider(volumeSlider)
{
    // Runs before the connect below, so moving the slider to its neutral position does not request
    // an apply.
    VolumeEditor::reset();
    connect(slider, &QSlider::valueChanged, this, &AbstractPropertyEditor::scheduleApplyRequested);
}

VolumeEditor::~VolumeEditor() = default;

void VolumeEditor::setClips(ClipSet const& set)
{
    editedClips = clipsOf(set, [](Timeline::Clip const* clip, Timeline::ClipTiming const&) {
        return clip->type == Timeline::Clip::AudioClip;
    });
    ClipSet const sounds = soundPartsOf(set);
    editedClips.insert(sounds.begin(), sounds.end());
}

void VolumeEditor::load()
{
    ClipSet const clips = liveClips();
    slider->setEnabled(!clips.empty());
    if (clips.empty() || validateCache())
        return;
    slider->setValue(100);
    int const volume = (*clips.begin())->volume;
    bool const agree = std::all_of(clips.begin(), clips.end(), [volume](Timeline::Clip const* clip) { return clip->volume == volume; });
    // Volumes 80 and 80 give 80; volumes 80 and 50 give 100.
    cachedValue = agree ? volume : 100;
    slider->setValue(cachedValue);
}

// One change per clip, also for a clip that has the volume already.
void VolumeEditor::apply()
{
    for (Timeline::Clip const* clip : liveClips())
    {
        cachedValue = slider->value();
        access.agent().clipChange(clip)->volume = cachedValue;
    }
}

void VolumeEditor::reset()
{
    cachedValue = 100;
    slider->setValue(100);
    slider->setEnabled(false);
}

bool VolumeEditor::validateCache() const
{
    ClipSet const clips = liveClips();
    return std::any_of(clips.begin(), clips.end(), [this](Timeline::Clip const* clip) { return clip->volume == cachedValue; });
}
