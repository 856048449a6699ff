#pragma once

#include "Edit/FadeEditor.h"

// The fade out of the clips and of the sound of selected video clips.
class FadeOutEditor : public FadeEditor
{
    Q_OBJECT

public:
    FadeOutEditor(ZDoubleSlider* slider, ZDoubleSpinBox* spinBox, ClipAccess& access, QObject* parent);
    ~FadeOutEditor() override;
};
