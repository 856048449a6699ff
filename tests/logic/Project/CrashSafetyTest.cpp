#include "SavedGeneration.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace {

using namespace ProjectTest;

// Where a save was when it was killed: it had not opened its file yet, it held the file it
// writes open, or it had already ended.
enum class Phase
{
    Before,
    Writing,
    Ended,
};

// Starts the child that saves `generation` over the path; returns once its save has begun.
bool startSave(QProcess& child, QString const& path, int generation)
{
    child.start(QStringLiteral(PROJECT_SAVE_CHILD), {path, QString::number(generation)});
    return child.waitForStarted() && child.waitForReadyRead() && child.readLine() == "saving\n";
}

// The state letter of the process (R, S, D, T, Z ...); 0 once it is gone.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    QByteArray const line = stat.readAll();
    // The command name in parentheses may hold spaces; the state follows its closing one.
    int const nameEnd = line.lastIndexOf(')');
    return nameEnd < 0 || nameEnd + 2 >= line.size() ? 0 : line.at(nameEnd + 2);
}

// Stops the process and waits until it stands still; false when it ended instead.
bool pause(qint64 pid)
{
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    while (true) {
        char const state = processState(pid);
        if (state == 0 || state == 'Z' || state == 'X')
            return false;
        if (state == 'T' || state == 't')
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

// Whether the process holds a file of the folder open other than the project itself: the
// file that a save writes before it replaces the project.
bool holdsFileIn(qint64 pid, QString const& folder, QString const& project)
{
    QDir const descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (QString const& descriptor : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        QString const target = QFileInfo(descriptors.filePath(descriptor)).symLinkTarget();
        if (target.startsWith(folder + '/') && target != project)
            return true;
    }
    return false;
}

// Stops a running save, tells where it was and kills it there.
Phase killNow(QProcess& child, QString const& folder, QString const& project)
{
    qint64 const pid = child.processId();
    Phase phase = Phase::Ended;
    if (pid > 0 && pause(pid))
        phase = holdsFileIn(pid, folder, project) ? Phase::Writing : Phase::Before;
    child.kill();
    child.waitForFinished(60000);
    return phase;
}

// Lets a save run in short slices, looking at it between them, and kills it in the first
// slice that finds it writing; a save that ends first is left to end.
Phase killWhileWriting(QProcess& child, QString const& folder, QString const& project)
{
    qint64 const pid = child.processId();
    while (pid > 0 && pause(pid)) {
        if (holdsFileIn(pid, folder, project))
            return killNow(child, folder, project);
        ::kill(static_cast<pid_t>(pid), SIGCONT);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    child.waitForFinished(60000);
    return Phase::Ended;
}

// Kills a save once it has told that it is complete, before it exits.
Phase killOnceSaved(QProcess& child, QString const& folder, QString const& project)
{
    while (!child.canReadLine() && child.waitForReadyRead(60000)) {
    }
    return killNow(child, folder, project);
}

class CrashSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The descriptors of the child name files by their canonical paths.
        project = QDir(folder.path()).canonicalPath() + QStringLiteral("/project.pelproj");
        ASSERT_TRUE(SavedGeneration::save(project, 0));
    }

    // Starts the save of the next generation, kills it as `killer` chooses and checks what
    // the path holds afterwards.
    template <class Killer>
    void killOneSave(Killer killer)
    {
        int const next = current + 1;
        QProcess child;
        ASSERT_TRUE(startSave(child, project, next));
        Phase const phase = killer(child);

        int const found = SavedGeneration::open(project);
        EXPECT_TRUE(found == current || found == next)
            << "after a kill the path holds " << found << " instead of " << current << " or " << next;
        expectNothingElseBeside(next);
        keptOldWhileWriting += phase == Phase::Writing && found == current;
        leftNew += found == next;
        ++kills;
        current = found == next ? next : current;
    }

    // Nothing but the project lies in its folder. A finished save links its file under a
    // temporary name and then renames it over the project, so a kill between those two calls
    // leaves the complete new project under that name, beside the old one: nothing is lost, and
    // the leftover is counted and removed, so that the next kill is judged on its own.
    void expectNothingElseBeside(int next)
    {
        QRegularExpression const linkedName(QStringLiteral("^project\\.pelproj\\.[A-Za-z0-9]{6}$"));
        for (QString const& file : QDir(folderPath()).entryList(QDir::Files | QDir::Hidden)) {
            if (file == QLatin1String("project.pelproj"))
                continue;
            QString const path = QDir(folderPath()).filePath(file);
            EXPECT_TRUE(linkedName.match(file).hasMatch() && SavedGeneration::open(path) == next)
                << "a killed save left " << file.toStdString() << " behind";
            QFile::remove(path);
            ++killedBeforeRename;
        }
    }

    QString folderPath() const
    {
        return QFileInfo(project).absolutePath();
    }

    QTemporaryDir folder;
    QString project;
    int current = 0;
    int kills = 0;
    int keptOldWhileWriting = 0;
    int leftNew = 0;
    int killedBeforeRename = 0;
};

// A save killed at any moment leaves the path holding either the complete previous project or
// the complete new one, and no file of its own beside it. The kills are spread over a little
// more than the time a whole save takes, so that some land after the save is complete; each
// save is stopped before its kill to see whether the kill lands while it writes. Should the
// spread miss the writing, saves run in short slices until one is caught in it; should every
// save outlast the spread, as on a crowded machine, one is killed once it tells it is complete.
TEST_F(CrashSafety, aKilledSaveLeavesTheOldOrTheNewProject)
{
    QElapsedTimer clock;
    QProcess measured;
    ASSERT_TRUE(startSave(measured, project, 1));
    clock.start();
    ASSERT_TRUE(measured.waitForFinished(60000));
    ASSERT_EQ(measured.exitCode(), 0);
    long long const saveMicroseconds = clock.nsecsElapsed() / 1000;
    ASSERT_EQ(SavedGeneration::open(project), 1);
    current = 1;

    int const spreadKills = 24;
    for (int kill = 0; kill < spreadKills; ++kill) {
        killOneSave([&](QProcess& child) {
            std::this_thread::sleep_for(std::chrono::microseconds(saveMicroseconds * 5 * kill / (4 * spreadKills)));
            return killNow(child, folderPath(), project);
        });
    }
    for (int attempt = 0; attempt < 20 && keptOldWhileWriting == 0; ++attempt)
        killOneSave([&](QProcess& child) { return killWhileWriting(child, folderPath(), project); });
    if (leftNew == 0)
        killOneSave([&](QProcess& child) { return killOnceSaved(child, folderPath(), project); });

    std::cout << "kills: " << kills << ", killed while writing and left the old project: " << keptOldWhileWriting
              << ", left the new project: " << leftNew
              << ", left it linked under its temporary name: " << killedBeforeRename << "\n";
    EXPECT_GT(keptOldWhileWriting, 0) << "no kill landed while the save was writing";
    EXPECT_GT(leftNew, 0) << "no save got as far as replacing the project";
}

} // namespace
