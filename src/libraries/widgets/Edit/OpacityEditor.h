#pragma once

#include "Edit/AbstractPropertyEditor.h"

class QSlider;

// The opacity of video and image clips on the overlay track, held as an opacity effect. While
// the clips disagree the slider is not moved.
class OpacityEditor : public AbstractPropertyEditor
{
    Q_OBJECT

public:
    OpacityEditor(QSlider* slider, ClipAccess& access, QObject* parent);
    ~OpacityEditor() override;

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
