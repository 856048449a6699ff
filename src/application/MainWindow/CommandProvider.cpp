/*
 * Receives commands through the global command object and passes accepted files to the window,
 * counting them until a tools-page request resets the count.
 */
#include "CommandProvider.h"

#include "Waiter.h"

#include "Command/Object.h"
#include "Dialogs/ExtensionGroups.h"

#include <QFileInfo>

MainWindow::CommandProvider::CommandProvider(MainWindow* owner)
    : Message::Details::Agent("CommandProvider")
    , QObject(owner)
    , window(owner)
{
    subscribe(&Command::globalCommandObject());
    // Announced only after subscribing, so that a request sent in reply finds its receiver.
    publish(Command::ReadyNotification{{&Command::globalCommandObject()}});
}

MainWindow::CommandProvider::~CommandProvider()
{
    unsubscribe(&Command::globalCommandObject());
}

bool MainWindow::CommandProvider::isAcceptable(QString const& path)
{
    QFileInfo const info(path);
    if (!info.isAbsolute() || !info.isFile())
        return false;
    // Only the last suffix counts, in lower case: "Clip.MP4" is looked up as "*.mp4".
    QString const pattern = QStringLiteral("*.") + info.suffix().toLower();
    return Filesystem::supportedClipFileExtensions().contains(pattern);
}

void MainWindow::CommandProvider::notify(Command::FileAddRequest const& request)
{
    // Rejected paths do not use up the limit.
    if (filesOfCommand >= maxFilesPerCommand || !isAcceptable(request.path))
        return;
    ++filesOfCommand;
    // A modal flow still waiting is cancelled before the file is added.
    if (Waiter* const waiter = window->currentWaiter())
        waiter->cancel();
    window->addFile(request.path);
}

void MainWindow::CommandProvider::notify(Command::ShowToolsPageRequest const&)
{
    filesOfCommand = 0;
    window->gotoToolsPage();
}
