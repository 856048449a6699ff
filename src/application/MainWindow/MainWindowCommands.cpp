// The project commands of the main window: new, open, save, save as, restore, add media,
// export and the project dialogs, with the messages of a project load.

#include "MainWindow.h"

#include "LoadStateObserver.h"
#include "TimelineProvider.h"
#include "Waiter.h"
#include "ui_MainWindow.h"

#include "ActionParse.h"
#include "ControlAvailabilityController.h"
#include "ExportDialog.h"
#include "Project.h"
#include "NewProjectDialog.h"
#include "PreferencesDialog.h"
#include "ProjectSettingsDialog.h"
#include "SlideshowDialog.h"
#include "SlideshowMaster.h"
#include "Update.h"

#include "Dialogs/ExtensionGroups.h"
#include "Dialogs/FileDialogs.h"
#include "Slideshow/SlideshowBuilder.h"
#include "Timeline/TimelineWidget.h"
#include "Messages/Dialog.h"
#include "Messages/FindMissingFile.h"
#include "Settings/Customization.h"
#include "Settings/Settings.h"
#include "Zanvel/App/Application.h"

#include <QDir>
#include <QFileInfo>

namespace {

using SaveLoad = State::SaveLoad<Timeline::Object>;

} // namespace

// Tells the caller whether the current document may be dropped, so newProject and openProject run
// it before they flush or load anything. False means stop and leave the document as it is.
bool MainWindow::settleUnsavedChanges()
{
    if (provider->isSaved())
        return true;
    bool save = false;
    // The two results are separate: a false return ends the whole command, while the save flag
    // carries the user's choice. A true return with save still false means the changes are given
    // up, so the function returns true without writing a file.
    if (!Dialog::alertModifiedProject(save))
        return false;
    // A save that did not happen (cancelled, or it failed) counts as a cancel: nothing may be
    // lost behind the user's back.
    return !save || saveProject();
}

// Empties the document, runs the start dialog, and then opens the chosen project, starts the
// slideshow wizard, or leaves the new empty project in place.
void MainWindow::newProject()
{
    // Dialogs run nested event loops, so other commands can arrive while this one is still on the
    // stack. Publishing the guard through waiter lets loadProject and addFile find the running
    // flow and defer their work to it.
    Waiter guard;
    waiter = &guard;
    // The cancel check covers a project that was asked for while the unsaved changes prompt was
    // open: loadProject then cancels this guard. Leaving here is balanced, because the timeline
    // has not been disabled yet.
    if (!settleUnsavedChanges() || guard.isCancelled())
        return;
    provider->request(SaveLoad::Flush);
    disableTimeline();
    // Set for as long as the document is between Prepare and Ready, which includes the whole start
    // dialog. addFile reads it to hold files back, so it must be cleared only after Ready.
    preparingProject = true;
    provider->request(SaveLoad::Prepare);
    bool easyMode = false;
    QString const chosen = runStartDialog(easyMode);
    provider->request(SaveLoad::Ready);
    preparingProject = false;
    // A chosen path wins over easy mode. If the guard still counts as active here, loadProject
    // does not load at once but defers openProject for the path until this flow ends.
    if (!chosen.isEmpty())
        loadProject(chosen);
    else if (easyMode)
        runSlideshowWizard();
    enableTimeline();
}

// Returns the project path picked in the start dialog, or an empty string, and reports the easy
// mode choice through the parameter. The caller must have set waiter first, since its cancelled
// signal is connected here.
QString MainWindow::runStartDialog(bool& easyMode)
{
    NewProjectDialog dialog(this);
    dialog.setSources(provider->timeline, provider->timeline);
    // A cancel from loadProject closes the dialog, so exec returns and the flow can end; otherwise
    // the deferred project would wait for the user to close it.
    connect(waiter, &Waiter::cancelled, &dialog, &QDialog::close);
    Customization::apply(&dialog);
    QString chosen;
    if (!Settings::dontShowNewProjectDialog())
    {
        dialog.exec();
        chosen = dialog.selectedProjectPath();
        Settings::setDontShowNewProjectDialog(dialog.isDontShowAgainChecked());
    }
    // Also reached when the setting skips the dialog. The dialog object is built even then,
    // because the last used values and the easy mode choice are read from it.
    if (chosen.isEmpty())
        dialog.loadLastUsed();
    easyMode = dialog.isEasyModeSelected();
    return chosen;
}

void MainWindow::runSlideshowWizard()
{
    auto* const builder = new SlideshowBuilder(provider->timeline);
    connect(builder, &SlideshowBuilder::done, this, &MainWindow::gotoTitlesPage);
    SlideshowMaster wizard(this);
    wizard.setBuilder(builder);
    // Kept in a local because both iterators given to the set must come from the same list; two
    // calls could yield two separate lists.
    QStringList const pictures = Filesystem::pictureExtensions();
    wizard.setSupportedFileExtensions(QSet<QString>(pictures.begin(), pictures.end()));
    wizard.exec();
}

// Opens the given project, or asks for one when the path is empty. Unsaved changes are settled
// before the file dialog appears, so a cancel there never gets as far as choosing a file.
void MainWindow::openProject(QString path)
{
    if (!settleUnsavedChanges())
        return;
    if (path.isEmpty())
        path = Filesystem::openProject(Settings::projectPath());
    if (path.isEmpty())
        return;
    // Remembers the folder, not the file, as the start of the next open dialog. For
    // "/v/a/../film.prj" that is "/v". It is stored before the load, so it changes whatever the
    // load brings.
    Settings::setProjectPath(QDir::cleanPath(QFileInfo(path).absolutePath()));
    loadProject(path);
}

void MainWindow::loadProject(QString path)
{
    // A modal flow is running (the start, the restore offer, a load): open when it is over.
    if (waiter != nullptr && waiter->isActive())
    {
        // The path is captured by value because this call has returned by the time the lambda
        // runs. It goes through openProject rather than back here, so unsaved changes are checked
        // again. The work is deferred before the cancel, so it is already queued when the flow
        // starts to close.
        waiter->defer([this, path] { openProject(path); });
        waiter->cancel();
        return;
    }
    // The load gets a guard of its own, so that another load or an added file arriving meanwhile
    // is deferred in turn.
    Waiter guard;
    waiter = &guard;
    provider->request(SaveLoad::Flush);
    provider->load(path);
    Project::addToRecent(provider->savePath());
    Action::update();
    form->timeline->scrollToBegin();
    emit projectLoaded(provider->savePath());
}

// Returns true only when the file was written; settleUnsavedChanges relies on this. An empty save
// path means the project has no file yet, so the user is asked for one.
bool MainWindow::saveProject()
{
    QString const path = provider->savePath();
    if (path.isEmpty())
        return saveProjectAs();
    if (provider->save(path))
        return true;
    showSaveFailure(path);
    return false;
}

// Returns false both for a cancelled file dialog and for a failed write, but only the failed write
// shows a message. The recent list is touched only after success.
bool MainWindow::saveProjectAs()
{
    QString const path = Filesystem::saveProject(provider->savePath());
    if (path.isEmpty())
        return false;
    if (!provider->save(path))
    {
        showSaveFailure(path);
        return false;
    }
    Project::addToRecent(provider->savePath());
    Action::update();
    return true;
}

void MainWindow::showSaveFailure(QString const& path)
{
    // The path and the reason are escaped because the text is joined with a "<br>" tag and so is
    // read as rich text. A folder named "a&b" goes in as "a&amp;b" and shows as typed.
    QString text = tr("Cannot save the project file '%1'.").arg(path.toHtmlEscaped());
    QString const reason = provider->saveFailure();
    if (!reason.isEmpty())
        text += QStringLiteral("<br>") + reason.toHtmlEscaped();
    Dialog::showWarning(tr("Can't save project"), text);
}

bool MainWindow::restoreProject()
{
    // Published before the question is asked, so a project opened while the offer is on screen is
    // deferred instead of loading beneath it.
    Waiter guard;
    waiter = &guard;
    bool const accepted = Dialog::alertRestoreSession();
    if (accepted)
        provider->loadAutoSave();
    return accepted;
}

void MainWindow::executeUndo()
{
    provider->undoRedo(State::UndoRedo<Timeline::Object>::Undo);
}

void MainWindow::executeRedo()
{
    provider->undoRedo(State::UndoRedo<Timeline::Object>::Redo);
}

// Adds one file to the timeline, or postpones it. The deferred call comes back through this
// method, so the conditions are tested again and the file can be postponed once more.
void MainWindow::addFile(QString path)
{
    // Into a document that is being emptied or loaded, a file would be lost: it waits.
    bool const documentBusy = preparingProject || provider->isLoading();
    if (documentBusy && waiter != nullptr && waiter->isActive())
    {
        waiter->defer([this, path] { addFile(path); });
        return;
    }
    form->timeline->addFiles({path});
}

void MainWindow::openAddFilesDialog()
{
    // The file dialog runs while the argument of the next call is evaluated, so the timeline has
    // to be disabled before that statement.
    disableTimeline();
    form->timeline->addFiles(Filesystem::openFiles());
    enableTimeline();
}

void MainWindow::openAddDirectoryDialog()
{
    disableTimeline();
    form->timeline->addFiles(Filesystem::openDirectory());
    enableTimeline();
}

void MainWindow::exportToMediaFile()
{
    if (provider->timeline->composition == nullptr || exportDialog == nullptr)
        return;
    auto* const observer = provider->compositionObserver();
    // The playback position is kept only if the player is showing the project and not a preview.
    // It must be read before showEmptyComposition takes the project off the player. A negative
    // position is not stored.
    if (playerComposition == provider->timeline->composition && observer->position() >= 0)
        observer->savedPosition = observer->position();
    showEmptyComposition();
    exportDialog->exec();
    showProjectComposition();
}

void MainWindow::showProjectSettings()
{
    ProjectSettingsDialog dialog(this);
    dialog.setSources(provider->timeline, provider->timeline);
    dialog.exec();
}

void MainWindow::showPreferences()
{
    PreferencesDialog dialog(form->menuLanguage->actions(), this);
    Customization::apply(&dialog);
    dialog.exec();
    // The export dialog outlives this call, so it is told to take up settings that may just have
    // changed.
    if (exportDialog != nullptr)
        exportDialog->updateSettings();
}

void MainWindow::checkForUpdates()
{
    Update::check(this);
}

void MainWindow::showSlideshowDialog()
{
    SlideshowDialog dialog(this);
    dialog.setTimeline(provider->timeline);
    dialog.exec();
}

void MainWindow::showFileInfo(Media::File const* file)
{
    if (file != nullptr)
        Dialog::showFileInfo(file);
}

void MainWindow::showProjectLoadError(QString path)
{
    Dialog::showWarning(tr("Can't load project file"),
                        tr("Cannot open the project file '%1'. Wrong format or corrupted file.").arg(path.toHtmlEscaped()));
}

void MainWindow::showProjectLoadObsoleteError(QString)
{
    // The application object and its customization manager may each be absent; the vendor name is
    // then empty and the message is still shown. The path argument is not used.
    auto* const application = Zanvel::App::Application::Instance();
    auto const customization = application != nullptr ? application->GetCustomizationManager() : nullptr;
    QString const vendor = customization ? QString::fromStdString(customization->GetCompanyName()) : QString();
    Dialog::showWarning(tr("Can't load project file"),
                        tr("This project was created using an older version of %1 %2 and cannot be opened in the "
                           "current version.")
                            .arg(vendor.toHtmlEscaped(), Customization::applicationName().toHtmlEscaped()));
}

void MainWindow::showMissingStabilizedFilesError()
{
    Dialog::showWarning(tr("Stabilized files missing"), tr("One or several stabilized files have not been found"));
}

// Asks what to do about a missing file until there is an answer. A found file returns its new
// path, an abort stops the load and returns an empty string, and any other answer returns the path
// unchanged.
QString MainWindow::askProjectPathResolve(QString path)
{
    QFileInfo const info(path);
    for (;;)
    {
        switch (Dialog::alertMissingFile(info.fileName(), info.absolutePath()))
        {
        case Dialog::MissingFileBrowse:
        {
            QString const found = Filesystem::findMissingFile(path);
            if (!found.isEmpty())
                return found;
            // This leaves the switch, not the loop: cancelling the browse dialog brings the
            // question up again.
            break;
        }
        case Dialog::MissingFileAbort:
            provider->loadObserver()->abort();
            return QString();
        default:
            return path;
        }
    }
}

// Locks the project actions and the timeline area while a load runs, and unlocks both when it
// ends.
void MainWindow::loadingChanged(bool loading)
{
    availability->setProjectActionsEnabled(!loading);
    form->timelineHolder->setEnabled(!loading);
}
