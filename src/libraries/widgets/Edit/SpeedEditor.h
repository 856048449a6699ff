#pragma once

#include "Edit/AbstractPropertyEditor.h"

class QSlider;

// The speed of video and audio clips, written by rescaling their timing. While the clips
// disagree the slider shows 100.
class SpeedEditor : public AbstractPropertyEditor
{
    Q_OBJECT

public:
    SpeedEditor(QSlider* slider, ClipAccess& access, QObject* parent);
    ~SpeedEditor() override;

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
