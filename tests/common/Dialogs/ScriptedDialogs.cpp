/*
 * Stands in for the user, so that code waiting on dialogs runs unattended. File dialogs are
 * answered straight from a queue, while message boxes really open and are closed by a timer.
 */
#include "ScriptedDialogs.h"

#include <QApplication>

ScriptedDialogs::ScriptedDialogs(QList<QStringList> answers)
    : answers_(std::move(answers))
    , runner_([this](Zanvel::Gui::FileDialogRequest const& request) { return answer(request); })
{
}

QStringList ScriptedDialogs::answer(Zanvel::Gui::FileDialogRequest const& request)
{
    // The selected filter is copied along with a flag, which keeps a null pointer apart from an
    // empty text.
    requests.push_back({request.kind, request.parent, request.caption, request.directory, request.filter,
        request.selectedFilter != nullptr, request.selectedFilter ? *request.selectedFilter : QString(),
        request.options});
    return answers_.isEmpty() ? QStringList() : answers_.takeFirst();
}

MessageBoxCloser::MessageBoxCloser()
{
    // A box runs its own event loop, in which this timer looks for it.
    QObject::connect(&timer_, &QTimer::timeout, [this] { closeOpenBox(); });
    timer_.start(5);
}

void MessageBoxCloser::closeOpenBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    // Read before done() ends the box's event loop and lets its owner destroy it.
    titles.append(box->windowTitle());
    texts.append(box->text());
    box->done(QMessageBox::Ok);
}
