/*
 * Runs the stabilization of one clip at a time and points the clip at the resulting copy. A clip
 * request starts a run on the clip's source path; the notifications for that path drive a modal
 * progress dialog until a copy arrives, the run fails or it is cancelled. currentClip marks the
 * run in progress and stays set until its end is reported, also after a cancel. Copies made along
 * the way are remembered and deleted on destruction unless a project keeps them.
 */
#include "FileStabilizeHandler.h"

#include "ModalProgress.h"

#include "Export/TranscodingErrorMessage.h"
#include "Messages/Dialog.h"
#include "Timeline/Object.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>

namespace {

using Stabilization::FileStabilizeNotification;

// Set while processStabilizing runs: a modal dialog's new value pumps events, which may bring
// the next notification before the call has returned.
bool stabilizeProgressBusy = false;

} // namespace

FileStabilizeHandler::FileStabilizeHandler(QMainWindow* window)
    : Message::Details::Agent("FileStabilizeHandler")
    , QObject(window)
    , mainWindow(window)
{
    subscribe(static_cast<Timeline::Clip const*>(nullptr));
}

// Deletes the created copies that no project lists. With a, b and c created and b kept by one
// project, a and c are removed.
FileStabilizeHandler::~FileStabilizeHandler()
{
    QSet<QString> unused = createdFiles;
    for (QSet<QString> const& kept : qAsConst(keptFiles))
        unused.subtract(kept);
    for (QString const& path : qAsConst(unused))
        QFile::remove(path);
}

// The former record is forgotten before the pointer to it is replaced; null just detaches.
void FileStabilizeHandler::setPlayback(Playback::Object const* record)
{
    if (playback != nullptr)
        PlaybackRecords::forget(playback);
    playback = record;
    if (playback != nullptr)
        PlaybackRecords::observe(playback);
}

void FileStabilizeHandler::stopPlayback()
{
    if (playback == nullptr || playback->state != Playback::Object::Play)
        return;
    // The observed record is read-only here, so the new state goes out through a changed copy.
    Playback::Object stopped = *playback;
    stopped.state = Playback::Object::Stop;
    PlaybackRecords::doChange(playback, &stopped);
}

// Does nothing before the first run, when there is no dialog; createProgress calls it to set the
// first texts.
void FileStabilizeHandler::retranslate()
{
    if (!progressDialog)
        return;
    progressDialog->setWindowTitle(tr("Stabilizing file"));
    cancelButton->setText(tr("Cancel"));
}

// The sets are filed by project path, and a file named in any of them survives the destructor.
void FileStabilizeHandler::keepFiles(QSet<QString> const& files, QString const& projectPath)
{
    keptFiles.insert(projectPath, files);
}

void FileStabilizeHandler::notify(Stabilization::ClipStabilizeRequest const& request)
{
    Timeline::Clip const* const clip = request.target;
    Types::String const* const source = clip ? clip->pathOriginal : nullptr;
    if (source == nullptr)
        return;
    if (!request.stabilize)
    {
        // Back to the source at once, whether or not a run is going on.
        switchClip(clip, source);
        // Off for the clip being stabilized: that run is not wanted any more.
        if (clip == currentClip)
        {
            // Cleared before the cancel is sent: a copy that still arrives must not switch the
            // clip back to the stabilized version.
            switchCurrentClip = false;
            stopFileStabilizingProcess();
        }
        return;
    }
    // A request made during a run is dropped, not queued.
    if (currentClip != nullptr)
        return;
    stopPlayback();
    // The clip and the subscription must be in place before the request is published, because the
    // notification handler drops reports that don't match currentClip.
    currentClip = clip;
    switchCurrentClip = true;
    subscribe(source);
    Stabilization::FileStabilizeRequest stabilize;
    stabilize.target = source;
    publish(stabilize);
    // Opens the dialog at 0 % without waiting for the first report.
    processStabilizing(0);
    // The dialog is reused between runs, and a cancel of an earlier one left its button disabled.
    if (cancelButton)
        cancelButton->setEnabled(true);
}

void FileStabilizeHandler::notify(FileStabilizeNotification const& notification)
{
    bool const withCopy = notification.output != nullptr && !notification.output->isEmpty();
    // A copy made for any run of ours is ours to delete, also one whose clip stays as it is.
    if (notification.status == FileStabilizeNotification::StatusCreated && withCopy)
        createdFiles.insert(*notification.output);
    // Compares the addresses of the path objects, not their text, so only reports for the current
    // clip's own source pass.
    if (currentClip == nullptr || notification.target != currentClip->pathOriginal)
        return;
    switch (notification.status)
    {
    case FileStabilizeNotification::StatusFailed:
        Dialog::showWarning(tr("Stabilization failed"),
                            Export::describeTranscodingError(Zanvel::Proc::ProcessingError(notification.errorCode, {})));
        endRun();
        return;
    case FileStabilizeNotification::StatusCancelled:
        endRun();
        return;
    default:
        break;
    }
    // Rounds to the nearest percent: 0.426 gives 43. From 0.995 on the result is 100, which hides
    // the dialog.
    processStabilizing(static_cast<int>(notification.progress * 100.0 + 0.5));
    // A report without an output path is mere progress, and the run goes on.
    if (!withCopy)
        return;
    if (switchCurrentClip)
        switchClip(currentClip, notification.output);
    // Must come before currentClip is cleared, as the subscribed path is read from it.
    unsubscribe(currentClip->pathOriginal);
    currentClip = nullptr;
}

// The clip isn't written to directly; its timeline is asked to change the path.
void FileStabilizeHandler::switchClip(Timeline::Clip const* clip, Types::String const* path)
{
    Timeline::ClipPathChangeRequest change;
    change.target = clip->timeline;
    change.clip = clip;
    change.path = path;
    publish(change);
}

void FileStabilizeHandler::endRun()
{
    if (progressDialog)
    {
        // Hidden and reset rather than deleted, so the next run can use the same dialog.
        progressDialog->hide();
        progressDialog->reset();
    }
    currentClip = nullptr;
}

// Reports arriving while an earlier one is being shown are skipped; a later one brings the newer
// value. At 100 or more the dialog is hidden without being given that value.
void FileStabilizeHandler::processStabilizing(int progress)
{
    if (stabilizeProgressBusy)
        return;
    stabilizeProgressBusy = true;
    if (progress >= 100)
    {
        if (progressDialog)
            progressDialog->hide();
    }
    else
    {
        if (!progressDialog)
            createProgress();
        progressDialog->setRange(0, 100);
        progressDialog->setValue(progress);
        progressDialog->setLabelText(
            QCoreApplication::translate("QObject", "Stabilizing. Completed %1 %. Please Wait.").arg(progress));
        progressDialog->show();
        // Not resizable; the size follows the label.
        ModalProgress::fitToContents(progressDialog);
    }
    stabilizeProgressBusy = false;
}

// Only asks for the end: currentClip stays set until the cancelled report comes, which keeps a new
// run from starting too early. Disabling the button prevents a second click meanwhile.
void FileStabilizeHandler::stopFileStabilizingProcess()
{
    if (currentClip == nullptr)
        return;
    if (cancelButton)
        cancelButton->setEnabled(false);
    Stabilization::FileStabilizeCancelRequest cancel;
    cancel.target = currentClip->pathOriginal;
    publish(cancel);
}

void FileStabilizeHandler::createProgress()
{
    progressDialog = ModalProgress::make(mainWindow);
    // Cancel asks the run to stop; the dialog stays until the run has ended.
    disconnect(progressDialog, SIGNAL(canceled()), progressDialog, SLOT(cancel()));
    connect(progressDialog, &QProgressDialog::canceled, this, &FileStabilizeHandler::stopFileStabilizingProcess);
    cancelButton = new QPushButton(progressDialog);
    progressDialog->setCancelButton(cancelButton);
    // Comes last because it sets the text of the button as well as the dialog's title, so both
    // must exist.
    retranslate();
}
