#include "AppManager.h"
#include "Bazaar.h"
#include "Command/Messages.h"
#include "DefaultProtocol.h"
#include "IPCController.h"

#include "BusTestSupport.h"
#include "LogCapture.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QFile>
#include <QTemporaryDir>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using Zanvel::App::AppManager;

namespace {

QString const ownName = QStringLiteral("Zanvel Framewell 3");

// The controller of this process, on a bus of its own.
IPC::Controller& controller()
{
    static RuntimeFolder const folder;
    return IPC::Controller::instance();
}

bool logged(LogCapture const& log, std::string const& start)
{
    auto const texts = log.texts(google::GLOG_INFO);
    return std::any_of(texts.begin(), texts.end(), [&](std::string const& text) { return text.rfind(start, 0) == 0; });
}

// The main window's side of the command channel.
class Window
    : public Message::Subscriber<Command::FileAddRequest, Command::ShowToolsPageRequest>
    , public Message::Publisher<Command::ReadyNotification>
{
public:
    Window()
        : Message::Details::Agent(std::string("Window"))
    {
        subscribe(&Command::globalCommandObject());
    }

    void notify(Command::FileAddRequest const& request) override { events << QStringLiteral("add ") + request.path; }
    void notify(Command::ShowToolsPageRequest const&) override { events << QStringLiteral("tools"); }

    void ready() { publish(Command::ReadyNotification{{&Command::globalCommandObject()}}); }

    QStringList events;
};

// Another application on the controller's bus.
class Sibling
{
public:
    Sibling()
        : recorder(boost::make_shared<Recorder>())
        , context(boost::make_shared<Zanvel::Bazaar::Context>(IPC::context(), "Sibling", recorder, 0))
        , protocol(context)
    {
    }

    // Sends the files and waits until the server handed them to the controller.
    void addFiles(QStringList const& files)
    {
        long long const id = protocol.AddFiles(ownName, files);
        EXPECT_TRUE(waitUntil([&] { return recorder->heard(QStringLiteral("result %1 OK").arg(id)); }));
    }

    void send(QByteArray const& data)
    {
        long long const id = context->Say(ownName, data);
        EXPECT_TRUE(waitUntil([&] { return recorder->heard(QStringLiteral("result %1 OK").arg(id)); }));
    }

    boost::shared_ptr<Recorder> recorder;
    boost::shared_ptr<Zanvel::Bazaar::Context> context;
    Zanvel::App::DefaultProtocol protocol;
};

QString makeFile(QTemporaryDir const& folder, QString const& name)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return file.fileName();
}

// How often a signal came.
class SignalCount
{
public:
    template <class Signal>
    SignalCount(IPC::Controller& sender, Signal signal)
    {
        QObject::connect(&sender, signal, &receiver_, [this] { ++count_; });
    }

    int count() const { return count_; }

private:
    QObject receiver_;
    int count_ = 0;
};

// A copy of a program that waits, under a name of the test's choosing.
class NamedSleeper
{
public:
    NamedSleeper(QTemporaryDir const& folder, QString const& subfolder, QString const& name)
    {
        QDir(folder.path()).mkpath(subfolder);
        QString const path = folder.filePath(subfolder + QLatin1Char('/') + name);
        EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), path));
        process_.start(path, {QStringLiteral("30")});
        EXPECT_TRUE(process_.waitForStarted());
    }

    ~NamedSleeper()
    {
        process_.kill();
        process_.waitForFinished();
    }

    unsigned long pid() const { return static_cast<unsigned long>(process_.processId()); }

private:
    QProcess process_;
};

// The test program never runs its event loop to the end, so it says itself that it is about
// to quit, as a program does, while the application still exists.
class QuitAnnouncement : public ::testing::Environment
{
public:
    void TearDown() override { QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"); }
};

::testing::Environment* const quitAnnouncement = ::testing::AddGlobalTestEnvironment(new QuitAnnouncement);

} // namespace

TEST(AppTable, NamesTheSiblingsAndRefusesUnknownIds)
{
    AppManager launcher;
    EXPECT_EQ(launcher.GetConnectID(AppManager::FRAMEWELL), ownName);
    EXPECT_EQ(launcher.GetConnectID(AppManager::TALDOR), QStringLiteral("Taldor"));
    AppManager::AppID const unknown = static_cast<AppManager::AppID>(5);
    EXPECT_TRUE(launcher.GetConnectID(unknown).isNull());
    EXPECT_FALSE(launcher.AppIdAvailable(unknown));
    EXPECT_FALSE(launcher.IsAvailable(unknown));
    EXPECT_FALSE(launcher.IsProcessRunned(unknown));
    EXPECT_FALSE(launcher.RunProcess(unknown, {}));
}

// Every test that starts a program under the name of a sibling is in this suite, so that none
// sees another's copy running.
TEST(SiblingApps, RunningCheckMatchesTheBaseNameInAnyCase)
{
    QTemporaryDir folder;
    NamedSleeper const first(folder, "one", "Taldor");
    NamedSleeper const second(folder, "two", "Taldor");
    NamedSleeper const lowerWithExtension(folder, "three", "taldor.bin");
    NamedSleeper const longer(folder, "four", "Taldorx");
    std::vector<std::string> paths;
    std::vector<unsigned long> pids;
    EXPECT_TRUE(Zanvel::App::IsRunApp("Taldor", &paths, &pids));
    EXPECT_EQ(paths.size(), pids.size());
    auto const found = [&](unsigned long pid) { return std::count(pids.begin(), pids.end(), pid) == 1; };
    EXPECT_TRUE(found(first.pid()));
    EXPECT_TRUE(found(second.pid()));
    EXPECT_TRUE(found(lowerWithExtension.pid()));
    EXPECT_FALSE(found(longer.pid()));
    Zanvel::App::IsRunApp("Taldo", nullptr, &pids);
    EXPECT_FALSE(found(first.pid()));
}

TEST(SiblingApps, StartedTaldorHearsWhoStartedItAndItsEndIsReportedOnce)
{
    QTemporaryDir folder;
    QString const log = folder.filePath("taldor.log");
    qputenv("FAKE_TALDOR_LOG", QFile::encodeName(log));
    IPC::Controller& ipc = controller();
    qputenv("FAKE_TALDOR_CONTEXT", IPC::context().toUtf8());
    SignalCount terminated(ipc, &IPC::Controller::childProcessTerminated);
    SignalCount changed(ipc, &IPC::Controller::startStateChanged);
    ASSERT_TRUE(ipc.isAvailableTD());
    EXPECT_TRUE(ipc.canStartTD());

    ipc.runTD();
    EXPECT_FALSE(ipc.canStartTD());
    auto const lines = [&] {
        QFile file(log);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    };
    EXPECT_TRUE(waitUntil([&] { return lines().size() == 2; }));
    EXPECT_EQ(lines(), QStringList({"args --source Framewell",
                                    "message Zanvel Framewell 3 <START_FROM:Zanvel Framewell 3>"}));
    EXPECT_TRUE(waitUntil([&] { return terminated.count() == 1; }));
    pumpAWhile();
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_GE(changed.count(), 3);
    EXPECT_TRUE(ipc.canStartTD());
}

TEST(SiblingApps, TaldorThatNeverJoinsIsReported)
{
    QTemporaryDir folder;
    qputenv("FAKE_TALDOR_LOG", QFile::encodeName(folder.filePath("taldor.log")));
    qputenv("FAKE_TALDOR_MODE", "silent");
    IPC::Controller& ipc = controller();
    SignalCount terminated(ipc, &IPC::Controller::childProcessTerminated);
    LogCapture capture;
    ipc.runTD();
    qunsetenv("FAKE_TALDOR_MODE");
    EXPECT_TRUE(logged(capture, "Can't run Taldor"));
    EXPECT_TRUE(ipc.canStartTD());
    EXPECT_EQ(terminated.count(), 0);
}

TEST(CommandChannel, FilesWaitForTheWindowAndOnlyLocalFilesGoOn)
{
    IPC::Controller& ipc = controller();
    Q_UNUSED(ipc);
    QTemporaryDir folder;
    QString const a = makeFile(folder, "a.mp4");
    QString const b = makeFile(folder, "b.jpg");
    QString const c = makeFile(folder, "c.png");
    QString const withSeparator = makeFile(folder, "d;e.png");
    Window window;
    Sibling sibling;

    sibling.addFiles({a});
    sibling.addFiles({b, c});
    pumpAWhile();
    EXPECT_TRUE(window.events.isEmpty());
    window.ready();
    EXPECT_EQ(window.events, QStringList({"add " + b, "add " + c, "tools"}));

    window.events.clear();
    LogCapture capture;
    // The path with ";" travels as two paths, neither of them a file.
    sibling.addFiles({"relative/a.mp4", folder.filePath("missing.mp4"), folder.path(), withSeparator, a});
    EXPECT_TRUE(waitUntil([&] { return !window.events.isEmpty(); }));
    EXPECT_EQ(window.events, QStringList({"add " + a, "tools"}));
    EXPECT_TRUE(logged(capture, "Not a local file, left out: \"relative/a.mp4\""));
    EXPECT_TRUE(logged(capture, "Not a local file, left out: \"" + folder.filePath("missing.mp4").toStdString()));

    window.events.clear();
    sibling.send("<ADD_FILES:>");
    pumpAWhile();
    EXPECT_TRUE(window.events.isEmpty());
}

TEST(ControllerLifetime, EngineGoesBeforeTheApplication)
{
    RuntimeFolder folder;
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(CONTROLLER_QUIT), QStringList());
    ASSERT_TRUE(program.waitForFinished(30000));
    QString const output = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    int const destroyed = output.indexOf(QStringLiteral("IPC::Controller::Engine: destroyed"));
    int const gone = output.indexOf(QStringLiteral("application gone"));
    EXPECT_GE(destroyed, 0) << output.toStdString();
    EXPECT_LT(destroyed, gone) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("QObject"))) << output.toStdString();
}

// The program's controller is on the bus only once it joins: no other application sees it
// before, and it joins while the others are there.
TEST(ControllerLifetime, ControllerMadeToJoinLaterIsOnTheBusOnlyOnceItJoins)
{
    RuntimeFolder const folder;
    Sibling sibling;
    HelperProcess program(QStringLiteral(CONTROLLER_JOIN), QStringList());
    EXPECT_EQ(program.expect(QStringLiteral("made")), QStringLiteral("made"));
    // A participant that comes after the controller was made is a member before a controller
    // that joined as it was made would be.
    Zanvel::Bazaar::Context const later(IPC::context(), QStringLiteral("Later"), nullptr, 0);
    EXPECT_TRUE(waitUntil([&] { return sibling.context->HasMember(QStringLiteral("Later")); }));
    pumpAWhile();
    EXPECT_FALSE(sibling.context->HasMember(ownName));

    program.send(QStringLiteral("join"));
    EXPECT_EQ(program.expect(QStringLiteral("joined")), QStringLiteral("joined"));
    EXPECT_TRUE(waitUntil([&] { return sibling.context->HasMember(ownName); }));
    EXPECT_TRUE(sibling.recorder->heard(QStringLiteral("new ") + ownName));
}
