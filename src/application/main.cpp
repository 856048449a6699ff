// The program: builds every model controller in its order, shows the main window, runs the
// event loop and tears everything down in the reverse order.

#include "Application.h"
#include "MainWindow.h"
#include "OtherInstancesHandler.h"
#include "Workaround.h"

#include "IPCController.h"

#include "BeatDetection/Controller.h"
#include "Capture/Controller.h"
#include "Capture/CountDownController.h"
#include "Composition/Controller.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Device/Controller.h"
#include "EditorCollection/Controller.h"
#include "Media/Controller.h"
#include "Media/SourceController.h"
#include "Playback/Controller.h"
#include "Preview/Controller.h"
#include "Ruler/Controller.h"
#include "Settings/RecentLists.h"
#include "Slideshow/Controller.h"
#include "Stabilization/Controller.h"
#include "Stabilization/ExecutorFactory.h"
#include "State/Controller.h"
#include "Task/Controller.h"
#include "Timeline/Controller.h"
#include "Types/String.h"
#include "Zanvel/App/SingleInstance.h"

#include "Effects/Register.h"
#include "Import/Register.h"
#include "Title/Register.h"
#include "Transition/Register.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <glog/logging.h>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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

// Runs `work` once on the event loop right after `widget` has painted for the first time, so
// that what the first picture does not show does not keep the window off the screen.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget* widget, std::function<void()> work)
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

// The stock collections; none of them is on the page the window opens with.
void registerStock()
{
    Transition::Register();
    Effect::Register();
    Overlay::Register();
    Import::Register();
}

// The model controllers, in the order in which they are built; members are destroyed in the
// reverse order.
struct Controllers
{
    Connection::Synchronizer synchronizer;
    Core::ExecutorFactory executors;
    Stabilization::ExecutorFactory stabilizers;
    Task::Controller tasks;
    Device::Controller devices;
    Media::Controller mediaFiles{&executors, &executors, &executors};
    Playback::Controller playbacks{&executors, &executors, &executors};
    Composition::Controller compositions;
    State::Controller states;
    Preview::Controller<Transition::Object> transitionPreviews;
    Preview::Controller<Overlay::Preset> overlayPreviews;
    Preview::Controller<Effect::Object> effectPreviews;
    Preview::Controller<Import::Object> importPreviews;
    EditorCollection::Controller<Transition::Object> transitions;
    EditorCollection::Controller<Overlay::Preset> overlays;
    EditorCollection::Controller<Effect::Object> effects;
    EditorCollection::Controller<Import::Object> imports;
    Timeline::Controller timelines;
    Slideshow::Controller slideshows;
    Media::SourceController sources;
    Capture::Controller captures;
    Capture::CountDownController countDowns;
    IPC::Controller& bus = IPC::Controller::instance();
    Stabilization::Controller stabilization{&stabilizers};
    BeatDetection::Controller beats;
    Ruler::Controller ruler;
};

} // namespace

int main(int argc, char** argv)
{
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
    QString const key = QString::fromStdString(application.GetCustomizationManager()->GetInstanceKey());
    Zanvel::App::SingleInstance guard(key, nullptr);
    if (!settleOtherInstance(key, guard))
        return 1;

    auto controllers = std::make_unique<Controllers>();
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

    QPointer<MainWindow> window = new MainWindow(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &MainWindow::projectReady, [&application, argc, argv] {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromUtf8(argv[i]);
        application.parseCommandLine(arguments);
    });
    QObject::connect(window, &MainWindow::windowReady, [] { LOG(INFO) << "window ready"; });
    QObject::connect(&application, &Application::sessionEnding, window, &MainWindow::endSession);
    if (!application.IsStartSuppressed())
        application.Start();
    new AfterFirstPaint(window, registerStock);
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
