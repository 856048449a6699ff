/*
 * Binds the shared fade editor to the timing field that holds the fade out.
 */
#include "Edit/FadeOutEditor.h"

FadeOutEditor::FadeOutEditor(ZDoubleSlider* slider, ZDoubleSpinBox* spinBox, ClipAccess& access, QObject* parent)
    : FadeEditor(slider, spinBox, access, parent, &Timeline::ClipTiming::fadeOutDuraion)
{
}

FadeOutEditor::~FadeOutEditor() = default;
