/*
 * Binds the shared fade editor to the timing field that holds the fade in.
 */
#include "Edit/FadeInEditor.h"

FadeInEditor::FadeInEditor(ZDoubleSlider* slider, ZDoubleSpinBox* spinBox, ClipAccess& access, QObject* parent)
    : FadeEditor(slider, spinBox, access, parent, &Timeline::ClipTiming::fadeInDuraion)
{
}

FadeInEditor::~FadeInEditor() = default;
