#pragma once

class QProgressDialog;
class QWidget;

// The program's long-work dialogs: modal over `parent`, with a title bar without close,
// minimise or maximise buttons, shown until their owner closes them (no automatic close or
// reset at the maximum), and without the percentage text. The cancel button is the owner's.
namespace ModalProgress {

QProgressDialog* make(QWidget* parent);

// Fixes the dialog at the size its contents ask for now, after a longer or shorter label.
void fitToContents(QProgressDialog* dialog);

} // namespace ModalProgress
