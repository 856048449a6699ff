#include "Messages/Dialog.h"

#include "Zanvel/App/AlertBox.h"

#include <QApplication>
#include <QObject>
#include <QPushButton>

using Zanvel::App::AlertBox;

namespace Dialog {
namespace {

Qt::WindowFlags const boxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

// A box over the active window with the application's dialog flags.
class StandardBox : public AlertBox
{
public:
    StandardBox(Level level, QString const& title, QString const& text, StandardButtons buttons)
        : AlertBox(level, title, text, buttons, QApplication::activeWindow(), boxFlags)
    {
    }
};

} // namespace

bool alertModifiedProject(bool& save)
{
    StandardBox box(AlertBox::LEVEL_QUESTION, QObject::tr("Save project"),
        QObject::tr("Warning! Current project is not saved. Save project before operation?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setButtonText(QMessageBox::Discard, QObject::tr("Don't save"));
    box.raise();
    int const answer = box.Exec();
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
    box.setTextFormat(Qt::RichText);
    return box.Exec() == QMessageBox::Yes;
}

bool alertRestoreSession()
{
    StandardBox box(AlertBox::LEVEL_QUESTION, QObject::tr("Recover editing session"),
        QObject::tr("Your last editing session ended unexpectedly. Do you want to restore it?"),
        QMessageBox::Yes | QMessageBox::No);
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
    QPushButton* const browse = box.addButton(QObject::tr("Browse"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("Skip"), QMessageBox::AcceptRole);
    QPushButton* const abort = box.addButton(QObject::tr("Abort"), QMessageBox::AcceptRole);
    box.Exec();
    if (box.clickedButton() == abort)
        return MissingFileAbort;
    if (box.clickedButton() == browse)
        return MissingFileBrowse;
    return MissingFileSkip;
}

bool showHasFailedFiles(bool offerChoice)
{
    QString text = QObject::tr("Some of the files can't be opened.");
    if (offerChoice)
        text += QObject::tr("\nPlease choose:\nRemove unopened files from the project or keep them?");
    StandardBox box(AlertBox::LEVEL_WARNING, QObject::tr("Can't open files"), text,
        offerChoice ? QMessageBox::NoButton : QMessageBox::Ok);
    QPushButton* remove = nullptr;
    if (offerChoice)
    {
        box.addButton(QObject::tr("Keep"), QMessageBox::RejectRole);
        remove = box.addButton(QObject::tr("Remove"), QMessageBox::AcceptRole);
    }
    // A titled window without a close button: the user has to answer.
    box.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    box.setModal(true);
    box.Exec();
    return remove != nullptr && box.clickedButton() == remove;
}

void showWarning(QString const& title, QString const& text)
{
    StandardBox box(AlertBox::LEVEL_WARNING, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::RichText);
    box.Exec();
}

} // namespace Dialog
