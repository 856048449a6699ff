// The program: builds every model controller in its order, shows the main window, runs the
// event loop and tears everything down in the reverse order.

#include "Application.h"
#include "IPCController.h"
#include "MainWindow.h"
#include "OtherInstancesHandler.h"
#include "ProgramControllers.h"
#include "Workaround.h"

#include "Workspace/PlayerView.h"

#include "Settings/RecentLists.h"
#include "Types/String.h"
#include "Zanvel/App/SingleInstance.h"
#include "Zanvel/Core/BackgroundWork.h"
#include "Zanvel/Core/ThreadSanitizerDefaults.h"

#include "Effects/Register.h"
#include "Import/Register.h"
#include "Title/Register.h"
#include "Transition/Register.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGraphicsView>
#include <QGuiApplication>
#include <glog/logging.h>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <fontconfig/fontconfig.h>

#include <functional>
#include <memory>

namespace {

// Another copy holds the key: waits for it to go, or lets the user choose. False when this
// copy has to quit.
bool settleOtherInstance(QString const& key, Zanvel::App::SingleInstance& guard)
{
    if (!guard.IsAnotherInstanceRunning())
        return true;
    OtherInstancesHandler handler(key, nullptr);
    if (guard.waitForOtherInstance(2000))
        return true;
    handler.processInstances();
    if (handler.shouldQuit())
        return false;
    return guard.waitForOtherInstance(100000);
}

// Runs the event loop until the players are idle, for at most a few seconds.
void finishPlayback(bool const& busy)
{
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (busy && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs `work` once on the event loop right after `widget` has painted next, so that what the
// first picture does not show does not keep the window off the screen.
class AfterNextPaint : public QObject
{
public:
    AfterNextPaint(QWidget* widget, std::function<void()> work)
        : QObject(widget)
        , work(std::move(work))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, std::move(work));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work;
};

// The log tells when the timeline has painted a project just opened: with the line of the
// open's start, how long the open took to show.
void logTimelinePainted(QWidget* window)
{
    auto* const view = window->findChild<QGraphicsView*>(QStringLiteral("timelineView"));
    if (view == nullptr)
        return;
    new AfterNextPaint(view->viewport(), [] { LOG(INFO) << "timeline painted"; });
    view->viewport()->update();
}

// The accessibility bridge of the X11 platform connects to the session bus the first time a
// widget tells it of a change, on the main thread, which then waits for the bus (for the
// failed attempt too, when there is none). The connection is shared: made on a thread of its
// own while the controllers and the window are built, it is there when the bridge asks.
std::function<void()> sessionBusConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    return [] { QDBusConnection::sessionBus(); };
}

// The stock collections; none of them is on the page the window opens with.
void registerStock()
{
    Transition::Register();
    Effect::Register();
    Overlay::Register();
    Import::Register();
}

} // namespace

using Zanvel::Core::BackgroundWork;

int main(int argc, char** argv)
{
    Workaround::Bus::apply();
    // The window's first text needs the system's font configuration and font caches: they are
    // read while the application starts. The main thread waits for them before it asks Qt for
    // fonts, so that they are read once, and Qt then finds them read.
    BackgroundWork fontConfiguration([] { FcInit(); });
    Workaround::System::apply();
    Workaround::DPI::apply();
    // The widgets paint in memory; only the player's own window draws with OpenGL. Without this
    // the first window would load the OpenGL drivers before it can show.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    Application application(argc, argv);
    if (!application.startError().isEmpty())
    {
        application.reportStartFailure();
        return 2;
    }
    fontConfiguration.wait();
    // Qt's list of the system's fonts is shared by its threads: it is filled while the
    // controllers and the window are built; the window needs it when it measures its first text.
    BackgroundWork fontDatabase([] { QFontDatabase().families(); });
    BackgroundWork sessionBus(sessionBusConnection());
    // The player's logo, which the window shows, is read meanwhile too: the window measures it
    // soon after the player is built.
    PlayerView::readLogoAhead();
    QString const key = QString::fromStdString(application.GetCustomizationManager()->GetInstanceKey());
    Zanvel::App::SingleInstance guard(key, nullptr);
    if (!settleOtherInstance(key, guard))
        return 1;

    // The bus to the other applications, and Qt's network library under it, wait for the window:
    // the program joins once the window has painted, or is ready at the latest.
    IPC::Controller::joinBusLater();
    auto controllers = std::make_unique<ProgramControllers>();
    QStringList const recent = Filesystem::recentProjects();
    bool playbackBusy = false;
    QObject::connect(&controllers->playbacks, &Playback::Controller::isBusy, [&] { playbackBusy = true; });
    QObject::connect(&controllers->playbacks, &Playback::Controller::isIdle, [&] { playbackBusy = false; });
    for (QObject* sender : std::initializer_list<QObject*>{&controllers->tasks, &controllers->mediaFiles,
                                                           &controllers->playbacks})
    {
        QObject::connect(sender, SIGNAL(isBusy()), &application, SLOT(senderIsBusy()));
        QObject::connect(sender, SIGNAL(isIdle()), &application, SLOT(senderIsIdle()));
    }
    controllers->states.recentProjectPath = Types::String(recent.isEmpty() ? QString() : recent.first());

    // The window is built before the theme's style sheet applies: under the sheet, every page
    // that joins its parent would be styled again, with the whole tree below it, and the first
    // window would come up later. All of its widgets are polished by the plain style, which
    // costs little, before the sheet comes: the sheet then styles each of them once, and none
    // is measured under the sheet before it has its rules, which would work them out twice.
    QString const styleSheet = application.styleSheet();
    application.setStyleSheet(QString());
    QPointer<MainWindow> window = new MainWindow(nullptr);
    window->ensurePolished();
    application.setStyleSheet(styleSheet);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &MainWindow::projectReady, [&application, argc, argv] {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromUtf8(argv[i]);
        application.parseCommandLine(arguments);
    });
    QObject::connect(window, &MainWindow::windowReady, [] {
        IPC::Controller::instance().joinBus();
        LOG(INFO) << "window ready";
    });
    QObject::connect(window, &MainWindow::projectLoaded, window, [&window] { logTimelinePainted(window); });
    QObject::connect(&application, &Application::sessionEnding, window, &MainWindow::endSession);
    if (!application.IsStartSuppressed())
        application.Start();
    // The sound server, the bus and the media libraries wait for the first picture: the threads
    // and libraries they bring would share the processors with the window being built.
    new AfterNextPaint(window, [&application, &controllers] {
        IPC::Controller::instance().joinBus();
        controllers->captures.watchDevices();
        if (application.loadMediaLibraries())
            registerStock();
        else
            application.exit(2);
    });
    window->show();
    window->restoreSettings();

    int const result = application.exec();
    // The window observes the controllers' records: it goes before the first of them, and its
    // players stop on the event loop before their controller goes.
    delete window.data();
    finishPlayback(playbackBusy);
    controllers.reset();
    return result;
}
