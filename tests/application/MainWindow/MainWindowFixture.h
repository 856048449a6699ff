#pragma once

// The main window over the program's real controllers, shown on the test display, for the
// window's test programs.

#include "CommandProvider.h"
#include "MainWindow.h"
#include "TimelineProvider.h"
#include "Waiter.h"

#include "BoxAnswerer.h"
#include "ScriptedDialogs.h"
#include "TestApplicationSetup.h"
#include "Composition/Controller.h"
#include "EditorCollection/Controller.h"
#include "Ruler/Controller.h"
#include "Slideshow/Controller.h"
#include "Settings/Settings.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Device/Controller.h"
#include "Media/Controller.h"
#include "Media/SourceController.h"
#include "Playback/Controller.h"
#include "Task/Controller.h"
#include "Timeline/Controller.h"
#include "SharedTestMedia.h"
#include "TestWaits.h"

#include "Settings/RecentLists.h"
#include "Preview/Controller.h"
#include "State/Controller.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Zanvel/App/Application.h"
#include "Zanvel/App/ILookAndFeelManager.h"

#include <boost/make_shared.hpp>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <memory>

// The window names itself in the current language.
class EnglishLookAndFeel : public Zanvel::App::ILookAndFeelManager
{
public:
    void Apply(std::string const&, std::string const&) override {}
    std::string GetCurrentLocale() const override { return "en_US"; }
    std::vector<std::string> GetAvailableLocales() const override { return {"en_US"}; }
    QString GetStyleSheet() const override { return QString(); }
};

struct LookAndFeelSetup
{
    LookAndFeelSetup()
    {
        Zanvel::App::Application::Instance()->SetLookAndFeelManager(boost::make_shared<EnglishLookAndFeel>());
    }

    ~LookAndFeelSetup()
    {
        Zanvel::App::Application::Instance()->SetLookAndFeelManager(nullptr);
    }
};

// The model controllers of the program, as its entry builds them, with the sound going nowhere.
struct ProgramControllers
{
    ProgramControllers() { qputenv("SDL_AUDIODRIVER", "dummy"); }

    Connection::Synchronizer synchronizer;
    Core::ExecutorFactory executors;
    Task::Controller tasks;
    Device::Controller devices;
    Media::Controller mediaFiles{&executors, &executors, &executors};
    Playback::Controller playbacks{&executors, &executors, &executors};
    Composition::Controller compositions;
    Timeline::Controller timelines;
    // The easy mode's wizard keeps its slideshow with this controller.
    Slideshow::Controller slideshows;
    Media::SourceController sources;
    // The stock collections of the workspace's pages and the timeline's ruler.
    EditorCollection::Controller<Transition::Object> transitions;
    EditorCollection::Controller<Overlay::Preset> overlays;
    EditorCollection::Controller<Effect::Object> effects;
    EditorCollection::Controller<Import::Object> imports;
    Ruler::Controller ruler;
};

// The program's controllers and one main window over them, shown offscreen.
class MainWindowTest : public TestApplicationSetup
{
protected:
    MainWindowTest()
        : window(std::make_unique<MainWindow>())
    {
        QObject::connect(&program.playbacks, &Playback::Controller::isBusy, [this] { playing = true; });
        QObject::connect(&program.playbacks, &Playback::Controller::isIdle, [this] { playing = false; });
        // A new project goes on without the start dialog unless a test asks for it.
        Settings::setDontShowNewProjectDialog(true);
        window->show();
        QTest::qWait(20);
    }

    ~MainWindowTest() override
    {
        // Loads end, and their records go, on the next turns of the event loop; the players of
        // the windows stop before their controller goes.
        QTest::qWait(50);
        window.reset();
        waitUntil([this] { return !playing; });
        pumpAWhile();
    }

    MainWindow::TimelineProvider* provider() const { return window->timelineProvider(); }

    // Adds a photo, which makes the project unsaved.
    void editProject()
    {
        provider()->addFile(QString::fromStdString(SharedTestMedia("picture.jpg")));
        ASSERT_TRUE(waitUntil([&] { return !provider()->timeline->clips.empty() && !provider()->isSaved(); }));
    }


    QAction* action(char const* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    LookAndFeelSetup lookAndFeel;
    ProgramControllers program;
    // The document state's clock, moved by the tests.
    long long now = 1000000;
    State::Controller states{[this] { return now; }};
    // The program's preview controllers: each window's previews live in them.
    Preview::Controller<Transition::Object> transitionPreviews;
    Preview::Controller<Overlay::Preset> overlayPreviews;
    Preview::Controller<Effect::Object> effectPreviews;
    Preview::Controller<Import::Object> importPreviews;
    std::unique_ptr<MainWindow> window;
    bool playing = false;
};

