/*
 * Builds the modal message boxes and the file information window and turns the clicked button into
 * a plain return value. The questions and warnings go through StandardBox, which supplies the
 * parent window and the flags; each function then adjusts its box, runs it and reads the answer,
 * so buttons, text format and flags have to be set before Exec. Names of files and folders are
 * escaped wherever the box is switched to rich text here, except in showWarning, whose text comes
 * ready made. The file information window is filled from the first track of each kind.
 */
#include "Messages/Dialog.h"

#include "Format/Format.h"
#include "Media/AudioTrack.h"
#include "Media/VideoTrack.h"
#include "Types/String.h"

#include "Zanvel/App/AlertBox.h"
#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Gui/FileInfoDialog.h"
#include "Zanvel/Util/StringConversion.h"

#include <QApplication>
#include <QFileInfo>
#include <QObject>
#include <QPushButton>

using Zanvel::App::AlertBox;

namespace Dialog {
namespace {

// The fixed-size hint gives the box a thin border that cannot be dragged, on Windows only.
Qt::WindowFlags const boxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

// A box over the active window with the application's dialog flags.
class StandardBox : public AlertBox
{
public:
    // activeWindow() is null while no window of the application has the focus; the box then runs
    // without a parent.
    StandardBox(Level level, QString const& title, QString const& text, StandardButtons buttons)
        : AlertBox(level, title, text, buttons, QApplication::activeWindow(), boxFlags)
    {
    }
};

// Copies one track into the window's video fields. The duration is the length passed in, which the
// caller takes from the file and not from the track.
void showVideoTrack(Zanvel::Gui::FileInfoDialog& dialog, Media::File::Track::Video const& track,
    long long length)
{
    dialog.setVideoCodecName(Zanvel::Util::fromUtf8(track.codecId));
    dialog.setVideoGeometry(QSize(track.width, track.height));
    dialog.setVideoAspectRatio(QSize(track.aspectX, track.aspectY));
    dialog.setVideoDuration(Format::msToQTime(length));
    // A track read from a damaged archive may have no denominator.
    double const frameRate
        = track.frameRateD != 0 ? static_cast<double>(track.frameRateN) / track.frameRateD : 0.0;
    // The numerator is cast to double before the division, so 30000 / 1001 gives about 29.97
    // instead of the whole number 29.
    dialog.setVideoFrameRate(frameRate);
    dialog.setVideoBitRate(track.bitrate);
}

void showAudioTrack(Zanvel::Gui::FileInfoDialog& dialog, Media::File::Track::Audio const& track,
    long long length)
{
    dialog.setAudioCodecName(Zanvel::Util::fromUtf8(track.codecId));
    auto const layout = static_cast<Zanvel::Conf::ChannelLayout>(track.channelLayout);
    // The track stores a layout and not a channel count, so the count is looked up in the layout's
    // record.
    dialog.setAudioChannelCount(Zanvel::Conf::LayoutRecord::Find(layout).channelCount);
    dialog.setAudioDuration(Format::msToQTime(length));
    dialog.setAudioSampleRate(track.sampleRate);
    dialog.setAudioBitRate(track.bitrate);
}

} // namespace

bool alertModifiedProject(bool& save)
{
    StandardBox box(AlertBox::LEVEL_QUESTION, QObject::tr("Save project"),
        QObject::tr("Warning! Current project is not saved. Save project before operation?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Replaces the standard caption; the button keeps its identity, so the answer is still
    // compared with Discard's siblings by value.
    box.setButtonText(QMessageBox::Discard, QObject::tr("Don't save"));
    box.raise();
    int const answer = box.Exec();
    // Written on every path: after Discard or Cancel it is false, so the caller's earlier value
    // never survives.
    save = answer == QMessageBox::Save;
    return answer != QMessageBox::Cancel;
}

// File names may hold markup characters: the box is rich text and the name is escaped, so it
// shows exactly as it is spelt.
bool alertOverwrite(QString const& fileName)
{
    StandardBox box(AlertBox::LEVEL_QUESTION, QObject::tr("File exists"),
        QObject::tr("File \"%1\" already exists. Overwrite it?").arg(fileName.toHtmlEscaped()),
        QMessageBox::Yes | QMessageBox::No);
    // Fixes the format, since Qt's automatic detection could take the text for plain and show the
    // escape sequences themselves.
    box.setTextFormat(Qt::RichText);
    return box.Exec() == QMessageBox::Yes;
}

bool alertRestoreSession()
{
    StandardBox box(AlertBox::LEVEL_QUESTION, QObject::tr("Recover editing session"),
        QObject::tr("Your last editing session ended unexpectedly. Do you want to restore it?"),
        QMessageBox::Yes | QMessageBox::No);
    // Enter accepts the recovery unless the user moves to the other button.
    box.setDefaultButton(QMessageBox::Yes);
    return box.Exec() == QMessageBox::Yes;
}

// Both placeholders are filled in one pass, so a "%" sequence in the name stays as it is.
int alertMissingFile(QString const& fileName, QString const& folder)
{
    StandardBox box(AlertBox::LEVEL_QUESTION, QObject::tr("Can't open the file"),
        QObject::tr("Could not find the file %1 at the specified location: %2. The file may "
                    "have been moved or deleted. Click Browse to find the file at its new "
                    "location.")
            .arg(fileName.toHtmlEscaped(), folder.toHtmlEscaped()),
        QMessageBox::NoButton);
    box.setTextFormat(Qt::RichText);
    // The three buttons share one role, so the role cannot tell them apart. The pointers of Browse
    // and Abort are kept for the comparison after Exec, whose own result is not used.
    QPushButton* const browse = box.addButton(QObject::tr("Browse"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("Skip"), QMessageBox::AcceptRole);
    QPushButton* const abort = box.addButton(QObject::tr("Abort"), QMessageBox::AcceptRole);
    box.Exec();
    if (box.clickedButton() == abort)
        return MissingFileAbort;
    if (box.clickedButton() == browse)
        return MissingFileBrowse;
    // Skip is also the answer when the box ends without a clicked button.
    return MissingFileSkip;
}

bool showHasFailedFiles(bool offerChoice)
{
    QString text = QObject::tr("Some of the files can't be opened.");
    if (offerChoice)
        text += QObject::tr("\nPlease choose:\nRemove unopened files from the project or keep them?");
    StandardBox box(AlertBox::LEVEL_WARNING, QObject::tr("Can't open files"), text,
        offerChoice ? QMessageBox::NoButton : QMessageBox::Ok);
    // Stays null without a choice, where the standard Ok button is the sole one and the function
    // returns false.
    QPushButton* remove = nullptr;
    if (offerChoice)
    {
        // QMessageBox takes a single button with the reject role as its Escape button, so Escape
        // counts as Keep.
        box.addButton(QObject::tr("Keep"), QMessageBox::RejectRole);
        remove = box.addButton(QObject::tr("Remove"), QMessageBox::AcceptRole);
    }
    // A titled window without a close button: the user has to answer.
    box.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // The flags above replace those given by StandardBox. Changing flags hides a visible widget,
    // so this happens before the box runs.
    box.setModal(true);
    box.Exec();
    // The null test matters: clickedButton() can be null too, and two null pointers would compare
    // equal and read as a wish to remove the files.
    return remove != nullptr && box.clickedButton() == remove;
}

// Archives may hold null track references, and a reset record has no path: both show as
// missing values rather than failing.
void showFileInfo(Media::File const* file)
{
    QString const path = file->path != nullptr ? QString(*file->path) : QString();
    Zanvel::Gui::FileInfoDialog dialog(QFileInfo(path).fileName(), QApplication::activeWindow());
    dialog.setFileFormatName(Zanvel::Util::fromUtf8(file->format));
    // The list is tested before front() is called, which is undefined on an empty list. Without a
    // first track the video fields are left untouched.
    if (!file->videoTracks.empty() && file->videoTracks.front() != nullptr)
        showVideoTrack(dialog, *file->videoTracks.front(), file->length);
    if (!file->audioTracks.empty() && file->audioTracks.front() != nullptr)
        showAudioTrack(dialog, *file->audioTracks.front(), file->length);
    dialog.exec();
}

void showWarning(QString const& title, QString const& text)
{
    StandardBox box(AlertBox::LEVEL_WARNING, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::RichText);
    box.Exec();
}

} // namespace Dialog
