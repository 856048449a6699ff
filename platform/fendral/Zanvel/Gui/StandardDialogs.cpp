/*
 * Routes the four dialog functions through one replaceable runner. Each function packs its
 * arguments into a FileDialogRequest, run passes that to the current runner, and the resulting
 * list is returned whole or cut down to a single path. The runner is shared by the whole program,
 * starts out as Qt's own dialogs, and is swapped only by ScopedRunner.
 */
#include "Zanvel/Gui/StandardDialogs.h"

namespace Zanvel {
namespace Gui {

namespace {

// Qt reports a cancelled single-path dialog as an empty string; this makes it an empty list, not a
// list holding one empty path.
QStringList listOf(QString const& path)
{
    return path.isEmpty() ? QStringList() : QStringList{path};
}

QString firstOf(QStringList const& paths)
{
    return paths.isEmpty() ? QString() : paths.front();
}

QStringList runQtDialog(FileDialogRequest const& request)
{
    switch (request.kind) {
    case FileDialogRequest::OpenFiles:
        return QFileDialog::getOpenFileNames(request.parent, request.caption, request.directory, request.filter,
            request.selectedFilter, request.options);
    case FileDialogRequest::OpenFile:
        return listOf(QFileDialog::getOpenFileName(request.parent, request.caption, request.directory,
            request.filter, request.selectedFilter, request.options));
    case FileDialogRequest::SaveFile:
        return listOf(QFileDialog::getSaveFileName(request.parent, request.caption, request.directory,
            request.filter, request.selectedFilter, request.options));
    case FileDialogRequest::ExistingDirectory:
        return listOf(QFileDialog::getExistingDirectory(request.parent, request.caption, request.directory,
            request.options));
    }
    // A kind outside the enumerators gives the same result as a cancelled dialog.
    return {};
}

StandardDialogs::Runner& currentRunner()
{
    static StandardDialogs::Runner runner = runQtDialog;
    return runner;
}

} // namespace

QStringList StandardDialogs::getOpenFileNames(QWidget* parent, QString const& caption, QString const& directory,
    QString const& filter, QString* selectedFilter, QFileDialog::Options options)
{
    // The braces fill the request by position, so the values must keep the order of the struct's
    // fields.
    return run({FileDialogRequest::OpenFiles, parent, caption, directory, filter, selectedFilter, options});
}

QString StandardDialogs::getOpenFileName(QWidget* parent, QString const& caption, QString const& directory,
    QString const& filter, QString* selectedFilter, QFileDialog::Options options)
{
    return firstOf(run({FileDialogRequest::OpenFile, parent, caption, directory, filter, selectedFilter, options}));
}

QString StandardDialogs::getSaveFileName(QWidget* parent, QString const& caption, QString const& path,
    QString const& filter, QString* selectedFilter, QFileDialog::Options options)
{
    return firstOf(run({FileDialogRequest::SaveFile, parent, caption, path, filter, selectedFilter, options}));
}

QString StandardDialogs::getExistingDirectory(QWidget* parent, QString const& caption, QString const& directory,
    QFileDialog::Options options)
{
    return firstOf(
        run({FileDialogRequest::ExistingDirectory, parent, caption, directory, QString(), nullptr, options}));
}

QStringList StandardDialogs::run(FileDialogRequest const& request)
{
    return currentRunner()(request);
}

StandardDialogs::ScopedRunner::ScopedRunner(Runner runner)
    : previous_(std::move(currentRunner()))
{
    currentRunner() = std::move(runner);
}

// Guards must end in reverse order of creation: with B created inside A, ending B brings back A's
// runner and ending A then brings back the one before it.
StandardDialogs::ScopedRunner::~ScopedRunner()
{
    currentRunner() = std::move(previous_);
}

} // namespace Gui
} // namespace Zanvel
