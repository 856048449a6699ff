#include "SavedGeneration.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace {

using namespace ProjectTest;

// Starts the child that saves `generation` over the path; returns once its save has begun.
bool startSave(QProcess& child, QString const& path, int generation)
{
    child.start(QStringLiteral(PROJECT_SAVE_CHILD), {path, QString::number(generation)});
    return child.waitForStarted() && child.waitForReadyRead() && child.readLine() == "saving\n";
}

// A save killed at any moment leaves the path holding either the complete previous project or
// the complete new one. The kills are spread over a little more than the time a whole save
// takes, so that some land after the save is complete.
TEST(CrashSafety, aKilledSaveLeavesTheOldOrTheNewProject)
{
    QTemporaryDir folder;
    QString const path = folder.filePath("project.pelproj");
    ASSERT_TRUE(SavedGeneration::save(path, 0));

    QElapsedTimer clock;
    QProcess measured;
    ASSERT_TRUE(startSave(measured, path, 1));
    clock.start();
    ASSERT_TRUE(measured.waitForFinished(60000));
    ASSERT_EQ(measured.exitCode(), 0);
    long long const saveMicroseconds = clock.nsecsElapsed() / 1000;
    ASSERT_EQ(SavedGeneration::open(path), 1);

    int const kills = 24;
    int current = 1;
    int keptOld = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int const next = current + 1;
        QProcess child;
        ASSERT_TRUE(startSave(child, path, next));
        std::this_thread::sleep_for(std::chrono::microseconds(saveMicroseconds * 5 * kill / (4 * kills)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(60000));

        int const found = SavedGeneration::open(path);
        EXPECT_TRUE(found == current || found == next)
            << "after a kill at " << kill << "/" << kills << " of the save the path holds " << found;
        keptOld += found == current;
        current = found == next ? next : current;
    }
    std::cout << "kills that left the old project: " << keptOld << " of " << kills << "; leftover files: "
              << QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString() << "\n";
}

} // namespace
