// The built program started by the tests as a person or the system starts it: with a project on
// its command line, and ended by the system right after an edit.
#include "MainWindowFixture.h"

#include "AppManager.h"
#include "Bazaar.h"
#include "DefaultProtocol.h"
#include "TestPlatform.h"

#include <QDirIterator>
#include <QProcess>
#include <QSettings>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <csignal>

namespace {

// The files of a folder and below it, read whole.
QByteArray contentsBelow(QString const& folder)
{
    QByteArray all;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
    {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

QString runtimeFolder(QString const& home)
{
    return home + QStringLiteral("/runtime");
}

// The built program's surroundings: a home of its own, with the runtime folder where its bus
// and its single-instance key live (so that no other copy of the program on this machine
// meets it), no sound, the resources of the source tree and the test's display.
QProcessEnvironment programEnvironment(QString const& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto const& [name, value] : privateHomeVariables(home))
        environment.insert(QString::fromLatin1(name), value);
    // A temp folder of its own as well: the bus lives there, and a copy of the program running
    // elsewhere on the machine must not answer it.
    environment.insert("TMPDIR", home + "/tmp");
    QDir().mkpath(home + "/tmp");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    // A sanitizer build's program keeps its records to the end: the system's bus library leaves
    // some at exit, which would turn its exit code into the leak checker's.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    environment.insert("PELORIN_RESOURCES", PELORIN_SOURCE_RESOURCES);
    environment.remove("QT_QPA_PLATFORM");
    return environment;
}

TEST_F(MainWindowTest, TheProgramOpensTheProjectNamedOnItsCommandLine)
{
    editProject();
    QString const project = path(QStringLiteral("from the shell.") + projectExtension);
    {
        ScriptedDialogs dialogs({{project}});
        ASSERT_TRUE(window->saveProjectAs());
    }
    // The program's own customization names projects by another extension: give it its kind.
    QString const ours = path("from the shell.pelproj");
    ASSERT_TRUE(QFile::copy(project, ours));
    QString const home = makeFolder("home");
    QProcess program;
    program.setProcessEnvironment(programEnvironment(home));
    program.start(PELORIN_PROGRAM, {QStringLiteral("--ignored"), ours, path("other.pelproj")});
    ASSERT_TRUE(program.waitForStarted());
    // Opening the project puts it first in the recent list of the program's settings.
    bool const opened = waitUntil([&] { return contentsBelow(home + "/config").contains("from the shell"); });
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(opened);
}

// What the bus answers to the messages sent, by message id.
class BusAnswers : public Zanvel::Bazaar::Listener
{
public:
    void OnResult(long long id, Zanvel::Bazaar::Error error, QString const&) override { answers.insert(id, error); }

    QMap<long long, Zanvel::Bazaar::Error> answers;
};

// Another application on the bus of a folder of the test's own, where the built program meets
// it: it hands the program files as a sibling application does.
class BusPeer
{
public:
    explicit BusPeer(QString const& folder)
        : listener(boost::make_shared<BusAnswers>())
        , context(joined(folder, listener))
        , protocol(context)
    {
    }

    // Sends the files and waits until the program took them.
    bool addFiles(QStringList const& files)
    {
        using Zanvel::App::AppManager;
        long long const id = protocol.AddFiles(AppManager().GetConnectID(AppManager::FRAMEWELL), files);
        return waitUntil([&] { return listener->answers.contains(id); })
            && listener->answers.value(id) == Zanvel::Bazaar::ERROR_OK;
    }

private:
    static boost::shared_ptr<Zanvel::Bazaar::Context> joined(QString const& folder,
                                                             boost::shared_ptr<BusAnswers> const& listener)
    {
        QByteArray const previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", folder.toUtf8());
        // The bus is named after the program's company, which the tests' own customization
        // does not share.
        QSettings const customization(QStringLiteral(PELORIN_SOURCE_RESOURCES "/FramewellCustom.ini"),
                                      QSettings::IniFormat);
        QString const bus = customization.value("Product/CompanyName").toString() + QStringLiteral(".ipc.bazaar");
        auto context = boost::make_shared<Zanvel::Bazaar::Context>(bus, QStringLiteral("MainWindowTest"), listener, 0);
        qputenv("XDG_RUNTIME_DIR", previous);
        return context;
    }

    boost::shared_ptr<BusAnswers> listener;
    boost::shared_ptr<Zanvel::Bazaar::Context> context;
    Zanvel::App::DefaultProtocol protocol;
};

// What xdotool prints for the arguments; empty when it fails.
QByteArray xdotool(QStringList const& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(5000) && tool.exitCode() == 0 ? tool.readAllStandardOutput() : QByteArray();
}

// Whether a window of the process shows the modified marker at the end of its title.
bool titleMarksAChange(qint64 pid)
{
    QList<QByteArray> const windows = xdotool({"search", "--pid", QString::number(pid)}).split('\n');
    return std::any_of(windows.begin(), windows.end(), [](QByteArray const& window) {
        return !window.isEmpty() && xdotool({"getwindowname", QString::fromLatin1(window)}).trimmed().endsWith('*');
    });
}

// The first file of that name below the folder, hidden ones included.
QString findBelow(QString const& folder, QString const& name)
{
    QDirIterator files(folder, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

// The system ends the program (SIGTERM, as at logout) or the terminal that started it does
// (SIGINT, Ctrl+C) right after an edit that no autosave holds yet: nobody is there to answer the
// unsaved-work question, so the program keeps the edit in its autosave copy and ends; the next
// start offers it.
class EndSignalTest : public MainWindowTest, public testing::WithParamInterface<int>
{
};

INSTANTIATE_TEST_SUITE_P(MainWindow, EndSignalTest, testing::Values(SIGTERM, SIGINT),
                         [](auto const& info) { return std::string(info.param == SIGTERM ? "Term" : "Interrupt"); });

TEST_P(EndSignalTest, KeepsTheEditForTheNextStartToRecover)
{
    QString const home = makeFolder("home");
    QFile settings(home + "/config/Zanvel/PelorinEditor.ini");
    QDir().mkpath(home + "/config/Zanvel");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\ndontShowNewProjectDialog=true\n");
    settings.close();
    QProcess program;
    program.setProcessEnvironment(programEnvironment(home));
    program.start(PELORIN_PROGRAM, QStringList());
    ASSERT_TRUE(program.waitForStarted());
    QByteArray log;
    ASSERT_TRUE(waitUntil([&] { return (log += program.readAllStandardError()).contains("window ready"); }));

    QString const photo = QString::fromStdString(SharedTestMedia("picture.jpg"));
    BusPeer peer(runtimeFolder(home));
    ASSERT_TRUE(peer.addFiles({photo}));
    bool const edited = waitUntil([&] { return titleMarksAChange(program.processId()); });
    ::kill(static_cast<pid_t>(program.processId()), GetParam());
    bool const ended = program.waitForFinished(20000);
    if (!ended)
        program.kill();
    program.waitForFinished();
    ASSERT_TRUE(edited);
    ASSERT_TRUE(ended) << "still asking?";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // The next start is this window's: it finds the copy where it keeps its own.
    QString const copy = findBelow(home, QStringLiteral(".autosave"));
    ASSERT_FALSE(copy.isEmpty());
    QString const ours = Settings::projectPath() + "/.autosave";
    QDir().mkpath(Settings::projectPath());
    QFile::remove(ours);
    ASSERT_TRUE(QFile::copy(copy, ours));
    window.reset();
    window = std::make_unique<MainWindow>();
    window->show();
    BoxAnswerer offer(BoxAnswerer::click(QMessageBox::Yes));
    // A copy that can not be read is told: the test ends instead of waiting for an answer.
    MessageBoxCloser failures;
    window->start();
    EXPECT_EQ(offer.title, QStringLiteral("Recover editing session"));
    EXPECT_EQ(failures.titles, QStringList()) << failures.texts.join('\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return provider()->timeline->clips.size() == 1; }));
    Timeline::Clip const* const clip = provider()->timeline->clips.begin()->first;
    ASSERT_NE(clip->pathOriginal, nullptr);
    EXPECT_EQ(QString(*clip->pathOriginal), photo);
}

} // namespace
