#pragma once

#include "Zanvel/App/Application.h"
#include "Zanvel/App/LookAndFeelManager.h"

#include <QEventLoop>
#include <QSet>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class QuitSignal;
class RunningTasks;

namespace Zanvel {
namespace App {
class ActionParser;
class HotkeyActionHandler;
} // namespace App
} // namespace Zanvel

// The program's application object. Before any model object exists it starts the media core,
// reads the customization, opens the settings stores, adds the localization domains, sets up
// the look-and-feel, builds the action parser with its handlers and the hotkeys, and loads the
// codec policy. While the program runs it turns project files from the command line and the
// desktop into openProjectRequested, keeps a changed language for the next start, closes the
// windows when the system asks the program to end (SIGTERM) and lets quitting and restarting
// wait, for a bounded time, until the busy controllers are idle. GUI thread only.
//
// The program's entry uses it in this order: Workaround::System::apply() and
// Workaround::DPI::apply(); the application object; when startError() is not empty,
// reportStartFailure() and a non-zero exit code; the single-instance guard keyed by
// GetCustomizationManager()->GetInstanceKey(); the controllers, whose isBusy() and isIdle()
// (task, media and playback controllers) go to senderIsBusy() and senderIsIdle(); the main
// window, whose projectReady() calls parseCommandLine() with the program's arguments; Start()
// unless IsStartSuppressed(); exec(). The window registers its open slot with
// Project::registerProjectLoader and hands its controls to Action::parse.
class Application : public Zanvel::App::Application
{
    Q_OBJECT

public:
    // How long quitting waits for busy controllers after cancelling their long work.
    static int constexpr defaultQuitWaitMs = 10000;

    Application(int& argc, char** argv);
    // Ends the media core and the OpenGL manager.
    ~Application() override;

    Zanvel::App::ActionParser* actionParser() const;
    // The hotkey handler of the action parser, with the program's hotkey table.
    Zanvel::App::HotkeyActionHandler* hotkeyHandler() const;

    // Empty once the media core is up; otherwise why it is not. Nothing can be done without
    // it: the entry then calls reportStartFailure and ends with a non-zero exit code.
    QString startError() const;
    // Tells the user (and the log) why the program cannot start.
    void reportStartFailure() const;

    // The address of a link tag: the tag's key, "_" and its source, the part after "_SRC_"
    // ("menu" when there is none, or more than one).
    QString resolveLink(QString const& tag) const;

    // Closes every visible top-level window, each as a close by the user would; false when one
    // refused. The system's request to end the program (SIGTERM) comes here and quits when
    // every window closed.
    bool closeTopLevelWindows();

    // Asks whether to restart; on OK the program ends and starts again once nothing is busy.
    void NeedToRestart() override;

    void setQuitWaitLimit(int milliseconds);

    // The media libraries load on first use: the entry loads them once the window has first
    // painted, so that the window's first media work does not wait for them. False when they
    // cannot be loaded, after telling the user why (startError() says it too).
    bool loadMediaLibraries();

signals:
    void openProjectRequested(QString path);
    // The system asks the program to end (SIGTERM): emitted before the windows are closed.
    void sessionEnding();

public slots:
    void senderIsIdle();
    void senderIsBusy();
    void prepareToQuit();
    void tryQuitting();
    // Opens the first argument that ends with the project extension and names an existing
    // regular file.
    void parseCommandLine(QStringList arguments);
    void handleLocaleChanged(std::string locale);
    // Before the program ends: closes the windows, cancels the long work of the busy
    // controllers and waits until they are idle, for at most the quit wait limit.
    void waitForSenders();

protected:
    bool event(QEvent* event) override;

private:
    void initializeCore();
    void deinitializeCore();
    void configure(int& argc, char** argv);
    void initActions();
    void appendHotkeys();
    // The shared store when there is one, else the primary store: the home of locale and theme.
    boost::shared_ptr<Zanvel::App::ISettingsManager> lookAndFeelStore() const;
    // Ends the wait and, when a restart was confirmed, hands it to the base.
    void finishQuitting();
    void quitOnSignal();

    Zanvel::App::ActionParser* actionParser_ = nullptr;
    Zanvel::App::HotkeyActionHandler* hotkeyHandler_ = nullptr;
    boost::shared_ptr<Zanvel::App::LookAndFeelManager> lookAndFeelManager_;
    bool restartRequested_ = false;
    bool quitting_ = false;
    QSet<QObject*> busySenders_;
    QEventLoop waitLoop_;
    int quitWaitMs_ = defaultQuitWaitMs;
    QString startError_;
    std::unique_ptr<RunningTasks> runningTasks_;
    std::unique_ptr<QuitSignal> quitSignal_;
};
