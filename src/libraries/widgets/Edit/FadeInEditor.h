#pragma once

#include "Edit/FadeEditor.h"

// The fade in of the clips and of the sound of selected video clips.
class FadeInEditor : public FadeEditor
{
    Q_OBJECT

public:
    FadeInEditor(ZDoubleSlider* slider, ZDoubleSpinBox* spinBox, ClipAccess& access, QObject* parent);
    ~FadeInEditor() override;
};
