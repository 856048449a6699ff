/*
 * Builds progress dialogs that stay open until their owner closes them, and fixes their size on
 * request.
 */
#include "ModalProgress.h"

#include <QProgressBar>
#include <QProgressDialog>

namespace ModalProgress {

QProgressDialog* make(QWidget* parent)
{
    auto* const dialog = new QProgressDialog(parent, Qt::WindowFlags());
    dialog->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    dialog->setModal(true);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // QProgressDialog has no setter for the percentage text, so it is switched off on the bar
    // itself, a direct child.
    for (QProgressBar* bar : dialog->findChildren<QProgressBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->setTextVisible(false);
    return dialog;
}

void fitToContents(QProgressDialog* dialog)
{
    dialog->setMinimumSize(dialog->sizeHint());
    dialog->setMaximumSize(dialog->sizeHint());
}

} // namespace ModalProgress
