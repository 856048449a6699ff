#pragma once

#include "Edit/AbstractPropertyEditor.h"

class QSlider;

// The volume of audio clips and of the sound of selected video clips. While the clips disagree
// the slider shows 100.
class VolumeEditor : public AbstractPropertyEditor
{
    Q_OBJECT

public:
    VolumeEditor(QSlider* slider, ClipAccess& access, QObject* parent);
    ~VolumeEditor() override;

    void load() override;
    void apply() override;
    void reset() override;
    void setClips(ClipSet const& clips) override;
    bool validateCache() const override;

private:
    QSlider* slider;
    // A percentage.
    int cachedValue = 100;
};
