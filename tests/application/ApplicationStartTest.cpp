/*
 * Checks how the application starts, restarts and ends, and how it takes in what reaches it from
 * outside: resources, signals, limits, file paths and a chosen locale. Whatever ends or repeats a
 * process runs in a child through Probe, and the test judges the child by its exit code, its two
 * output streams and the files it leaves. The other tests work on the one application object that
 * main made, or call the workaround functions directly. Process-wide state such as the current
 * folder and the open files limit is therefore shared between tests.
 */
#include "Application.h"
#include "ApplicationTestSupport.h"
#include "ApplicationProbes.h"
#include "LogCapture.h"
#include "Workaround.h"

#include "Zanvel/App/AbstractActionHandler.h"
#include "Zanvel/Core/CoreManager.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>
#include <vector>

namespace {

// A process of the test program running a probe, with a configuration folder of its own.
class Probe
{
public:
    // The child inherits this process's environment, including the PELORIN_RESOURCES that main
    // sets, and only the configuration folder is replaced. The process isn't started here, so a
    // test can still change its environment first.
    explicit Probe(QString const& name, QStringList const& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", config.path());
        process.setProcessEnvironment(environment);
        process.setProgram(ApplicationProbes::program());
        process.setArguments(ApplicationProbes::arguments(name, arguments));
    }

    // Call this before start(), because QProcess hands over the environment when it launches the
    // program. It extends the environment already set on the process, so the private configuration
    // folder is kept.
    void setResources(QString const& folder)
    {
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert("PELORIN_RESOURCES", folder);
        process.setProcessEnvironment(environment);
    }

    // Declared before the process so that it is destroyed after it: the QProcess destructor ends a
    // child that is still running, and only then is the child's configuration folder removed.
    QTemporaryDir config;
    QProcess process;
};

TEST(ApplicationStartTest, TheMediaCoreIsUpWithItsLocalesBelowTheResources)
{
    EXPECT_TRUE(testApplication().startError().isEmpty());
    Zanvel::Core::CoreManager const* const core = Zanvel::Core::CoreManager::Instance();
    EXPECT_TRUE(core->IsInitialized());
    EXPECT_EQ(core->WaitUntilInitialized(), "");
    // With PELORIN_RESOURCES set to /x, the core has to report /x/resources/locales.
    EXPECT_EQ(QString::fromStdString(core->GetLocalesFolder().utf8string()),
              QDir(qEnvironmentVariable("PELORIN_RESOURCES")).filePath("resources/locales"));
}

// A broken installation: something other than a folder where the core's locales belong.
TEST(ApplicationStartTest, AFailingCoreStartIsToldAndEndsTheProgramWithAnError)
{
    QTemporaryDir resources;
    ASSERT_TRUE(QDir(resources.path()).mkpath("resources"));
    // The customization file is put in place so that the start gets as far as the locales, which
    // is the failure expected below.
    ASSERT_TRUE(QFile::copy(QDir(PELORIN_SOURCE_RESOURCES).filePath("FramewellCustom.ini"),
                            resources.filePath("FramewellCustom.ini")));
    // The temporary QFile leaves an empty regular file called "locales" and closes it at the end
    // of the statement. The name is free because mkpath made only the parent folder.
    QFile(resources.filePath("resources/locales")).open(QIODevice::WriteOnly);
    Probe probe("start");
    probe.setResources(resources.path());
    probe.process.start();
    ASSERT_TRUE(probe.process.waitForFinished(30000));
    EXPECT_EQ(probe.process.exitCode(), ApplicationProbes::startFailedCode);
    // The probe prints the box's title, a line break and then its text, so the first line here is
    // the title and the second begins the text.
    QString const shown = QString::fromLocal8Bit(probe.process.readAllStandardOutput());
    EXPECT_TRUE(shown.startsWith("Pelorin cannot start\nThe media core did not start:\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("resources/locales is not a folder")) << shown.toStdString();
    // QProcess keeps the two output streams apart, so this checks the log line on its own and not
    // the box text printed by the probe.
    QString const logged = QString::fromLocal8Bit(probe.process.readAllStandardError());
    EXPECT_TRUE(logged.contains("The program cannot start: The locales folder")) << logged.toStdString();
}

TEST(ApplicationStartTest, AStartWithItsResourcesEndsWell)
{
    Probe probe("start");
    probe.process.start();
    ASSERT_TRUE(probe.process.waitForFinished(30000));
    EXPECT_EQ(probe.process.exitCode(), 0);
}

// The first run confirms a restart while a controller is busy; the program starts again with
// the same arguments once that controller is idle and the first run has ended, and the second
// run asks for none.
TEST(ApplicationStartTest, ARestartWaitsForTheBusyAndStartsTheProgramAgainWithItsArguments)
{
    QTemporaryDir folder;
    // The path reaches the child as argument 2, after the program and "--probe=restart", and that
    // is where the probe looks for it.
    QString const count = folder.filePath("runs");
    // Starts the count from an empty file: empty text converts to 0, so the first run writes 1 and
    // the second 2.
    QFile(count).open(QIODevice::WriteOnly);
    Probe probe("restart", {count});
    probe.process.start();
    // Only the first run is a child of this QProcess. The second is a separate process, which is
    // why it is observed through the count file below.
    ASSERT_TRUE(probe.process.waitForFinished(30000));
    EXPECT_EQ(probe.process.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(probe.process.readAllStandardOutput()),
              "asked: Attention\npending while busy: 0\npending when idle: 1\n");
    // Gives -1 when the file can't be opened. A read that falls between the probe emptying the
    // file and writing to it gives 0, so both cases just make the loop below try again.
    auto const runs = [&count] {
        QFile file(count);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : -1;
    };
    // Bounds the polling: if no second run comes within 30 seconds, the loop ends and the next
    // expectation fails instead of the test hanging.
    QDeadlineTimer const deadline(30000);
    while (runs() < 2 && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(runs(), 2);
    // Leaves time for an unwanted third run to raise the count before it is read again.
    QThread::msleep(300);
    EXPECT_EQ(runs(), 2) << "the second run starts no third";
}

TEST(ApplicationStartTest, TheSystemsQuitSignalClosesTheWindowsAndEndsTheProgram)
{
    QTemporaryDir folder;
    QString const note = folder.filePath("note");
    Probe probe("quit-signal", {note});
    probe.process.start();
    // The probe prints "ready" only after it has made the application and shown the window, so the
    // signal sent below finds a window to close.
    ASSERT_TRUE(probe.process.waitForReadyRead(30000));
    EXPECT_EQ(probe.process.readLine().trimmed(), "ready");
    // On Unix this sends SIGTERM. A process killed by that signal would be reported as CrashExit,
    // so NormalExit below shows that the program ended by itself.
    probe.process.terminate();
    ASSERT_TRUE(probe.process.waitForFinished(30000));
    EXPECT_EQ(probe.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.process.exitCode(), 0);
    QFile closed(note);
    ASSERT_TRUE(closed.open(QIODevice::ReadOnly));
    // The window appends one line for each close event, so the exact match also rules out a second
    // close.
    EXPECT_EQ(closed.readAll(), "closed\n");
}

TEST(ApplicationStartTest, TheOpenFilesLimitRisesToTheMaximumWithItsLogLines)
{
    struct Case
    {
        rlim_t hard;
        rlim_t soft;
    };
    // Hard limits of 24576 and 1 come back unchanged. An unlimited one and 0x80000000, which is
    // one more than the largest signed 32-bit number, both give 10240.
    for (Case const& limit : {Case{RLIM_INFINITY, 10240}, Case{24576, 24576}, Case{0x80000000u, 10240}, Case{1, 1}})
        EXPECT_EQ(Workaround::System::raisedLimit(limit.hard), limit.soft) << limit.hard;

    // The limits depend on the machine, so the expected values are built from what is read before
    // and after apply(). The raised soft limit stays in force for the rest of the process.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    LogCapture log;
    Workaround::System::apply();
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(after.rlim_cur, Workaround::System::raisedLimit(before.rlim_max));
    EXPECT_EQ(after.rlim_max, before.rlim_max);
    // The log shows limits as signed 32-bit numbers, so the expected text needs the same
    // narrowing: an unlimited value appears as -1 on Linux.
    auto const shown = [](rlim_t value) { return std::to_string(static_cast<std::int32_t>(value)); };
    std::vector<std::string> const expected = {
        "Limits for open files per proc: " + shown(before.rlim_cur) + ":" + shown(before.rlim_max),
        "Setting limits to " + shown(after.rlim_cur),
        "Success",
        "Limits for open files per proc: " + shown(after.rlim_cur) + ":" + shown(after.rlim_max),
    };
    EXPECT_EQ(log.texts(), expected);
}

// The session bus is named only where nothing could find one: no address given, no bus in the
// runtime folder and no launcher to run.
TEST(ApplicationStartTest, AnUnreachableSessionBusIsNamedByTheRuntimeFolder)
{
    QTemporaryDir const withBus;
    QTemporaryDir const withoutBus;
    ASSERT_TRUE(withBus.isValid() && withoutBus.isValid());
    // An empty regular file is enough to count as a bus in the runtime folder; no real socket is
    // needed.
    QFile bus(withBus.filePath(QStringLiteral("bus")));
    ASSERT_TRUE(bus.open(QIODevice::WriteOnly));
    bus.close();
    // A newly created file has no execute permission, which makes this the launcher that exists
    // but cannot run.
    QFile launcher(withoutBus.filePath(QStringLiteral("launcher")));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.close();
    QString const missingLauncher = withoutBus.filePath(QStringLiteral("missing-launcher"));
    struct Case
    {
        char const* what;
        bool addressGiven;
        QString runtimeFolder;
        QString launcher;
        QByteArray address;
    };
    // The first case meets the three conditions and expects "unix:path=" followed by the folder's
    // "bus" path. The next three each break one condition and expect an empty address. The last
    // has a launcher without execute permission, which counts the same as a missing one.
    Case const cases[] = {
        {"nothing to find a bus with", false, withoutBus.path(), missingLauncher,
         "unix:path=" + QFile::encodeName(withoutBus.filePath(QStringLiteral("bus")))},
        {"an address given", true, withoutBus.path(), missingLauncher, {}},
        {"no runtime folder", false, QString(), missingLauncher, {}},
        {"the bus in the runtime folder", false, withBus.path(), missingLauncher, {}},
        {"a launcher that cannot run", false, withoutBus.path(), launcher.fileName(),
         "unix:path=" + QFile::encodeName(withoutBus.filePath(QStringLiteral("bus")))},
    };
    for (Case const& bus : cases)
        EXPECT_EQ(Workaround::Bus::unreachableSessionBus(bus.addressGiven, bus.runtimeFolder, bus.launcher), bus.address)
            << bus.what;
    // Must follow the loop: the fifth case needs this same file without the execute permission,
    // and adding it turns the expected address into an empty one.
    ASSERT_TRUE(launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner));
    EXPECT_TRUE(Workaround::Bus::unreachableSessionBus(false, withoutBus.path(), launcher.fileName()).isEmpty())
        << "a launcher to run";
}

// main calls Workaround::DPI::apply() before it constructs the application, because Qt requires
// the scaling attribute to be set before the application object exists.
TEST(ApplicationStartTest, TheDisplayScaleIsFollowed)
{
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps));
}

// The project files given on the command line and by the desktop: only the first argument
// that is a regular file with the project suffix, exactly in that letter case, is opened.
class CommandLineTest : public ::testing::Test
{
protected:
    // Each test gets a new folder with these empty files. The folder named folder.pelproj is there
    // to show that the suffix alone is not enough.
    CommandLineTest()
    {
        for (QString const& name : {"a.pelproj", "b.pelproj", "c.PELPROJ", "notes.txt"})
            QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
        QDir(folder.path()).mkdir("folder.pelproj");
    }

    // The spy lives only for this call, so requests do not carry over from one case to the next,
    // and a request made after parseCommandLine returns would not be seen.
    QStringList opened(QStringList const& arguments)
    {
        QSignalSpy requests(&testApplication(), &Application::openProjectRequested);
        testApplication().parseCommandLine(arguments);
        QStringList paths;
        for (QList<QVariant> const& request : requests)
            paths << request.at(0).toString();
        return paths;
    }

    QString path(QString const& name) const
    {
        return folder.filePath(name);
    }

    QTemporaryDir folder;
};

TEST_F(CommandLineTest, TheFirstExistingProjectFileIsOpened)
{
    struct Case
    {
        char const* what;
        QStringList arguments;
        QStringList opened;
    };
    // The program path is treated as one more argument and passed over since it lacks the suffix.
    // A missing project doesn't end the search, so b.pelproj is found after gone.pelproj, and
    // "xpelproj" fails because it has no dot before the ending.
    Case const cases[] = {
        {"the program path, then two projects", {"/usr/bin/pelorin", path("a.pelproj"), path("b.pelproj")},
         {path("a.pelproj")}},
        {"a missing project before an existing one", {path("gone.pelproj"), path("b.pelproj")}, {path("b.pelproj")}},
        {"another letter case", {path("c.PELPROJ")}, {}},
        {"a folder with the project suffix", {path("folder.pelproj"), path("notes.txt")}, {}},
        {"a name that only ends like the suffix", {folder.path() + "/xpelproj"}, {}},
        {"no argument but the program", {"/usr/bin/pelorin"}, {}},
    };
    for (Case const& test : cases)
        EXPECT_EQ(opened(test.arguments), test.opened) << test.what;
}

TEST_F(CommandLineTest, ARelativePathIsOpenedAsAnAbsoluteOne)
{
    // The current folder belongs to the whole process, so it is put back straight after the call.
    QString const current = QDir::currentPath();
    QDir::setCurrent(folder.path());
    QStringList const paths = opened({"a.pelproj"});
    QDir::setCurrent(current);
    EXPECT_EQ(paths, QStringList{path("a.pelproj")});
}

TEST_F(CommandLineTest, TheDesktopOpensOnlyProjectFiles)
{
    QSignalSpy requests(&testApplication(), &Application::openProjectRequested);
    for (QString const& name : {"a.pelproj", "c.PELPROJ", "notes.txt"})
    {
        // sendEvent delivers the event before it returns and does not take ownership, so an event
        // on the stack is fine here; postEvent would need one on the heap.
        QFileOpenEvent open(path(name));
        QCoreApplication::sendEvent(&testApplication(), &open);
    }
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), path("a.pelproj"));
}

TEST(ApplicationLocaleTest, AChosenLocaleIsKeptForTheNextStart)
{
    // The new locale goes to the shared store only, while the running program keeps the de_DE that
    // main stored before the start. The shared store holds fr_FR from here on.
    testApplication().handleLocaleChanged("fr_FR");
    EXPECT_EQ(testApplication().GetSharedSettingsManager()->GetString("locale", ""), "fr_FR");
    EXPECT_EQ(testApplication().GetSettingsManager()->GetString("locale", "absent"), "absent");
    EXPECT_EQ(testApplication().GetLookAndFeelManager()->GetCurrentLocale(), "de_DE") << "applied at the next start";
}

} // namespace
