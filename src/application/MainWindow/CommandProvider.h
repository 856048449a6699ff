#pragma once

#include "MainWindow.h"

#include "Command/Messages.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QObject>

// The window's end of the command channel of the other applications of the family: it tells
// them that the window is ready, then adds the files they send and shows the tools page.
// Only existing regular files of a supported kind are added, and no more than a bounded number
// per command; a project file is never opened this way.
class MainWindow::CommandProvider
    : public QObject
    , public Message::Subscriber<Command::FileAddRequest, Command::ShowToolsPageRequest>
    , public Message::Publisher<Command::ReadyNotification>
{
    Q_OBJECT

public:
    // Files taken from one command; the rest are dropped.
    static constexpr int maxFilesPerCommand = 1000;

    explicit CommandProvider(MainWindow* window);
    ~CommandProvider() override;

    static bool isAcceptable(QString const& path);

protected:
    void notify(Command::FileAddRequest const& request) override;
    void notify(Command::ShowToolsPageRequest const& request) override;

private:
    MainWindow* window;
    // Files added since the last tools-page request, which ends a command.
    int filesOfCommand = 0;
};
