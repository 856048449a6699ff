/*
 * Runs a scan of dropped folders against a real temporary tree and checks its signals, its running
 * state and the progress dialog it opens and closes. The fixture builds the tree, a task
 * controller and a progress view first; the scan's progress objects then reach that view, which
 * counts them, keeps their labels and can mark them cancelled. Results arrive through the event
 * loop, so each signal spy is attached before the scan starts and the tests then wait on it.
 */
#include "Timeline/DroppedFilesScan.h"

#include "Timeline/MimeUtils.h"

#include "Progress/Object.h"
#include "Task/Controller.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the window's progress dialogs: keeps what is shown, and can press Cancel as
// soon as a dialog appears.
class ProgressOwner : public Message::View<Progress::Object>
{
public:
    ProgressOwner()
        : Message::Details::Agent("ProgressOwner")
    {
        // The null pointer names no particular progress object; the cast gives the argument its
        // type.
        owner.adder.subscribe(static_cast<Progress::Object const*>(nullptr));
    }

    ~ProgressOwner() override
    {
        owner.adder.unsubscribe(static_cast<Progress::Object const*>(nullptr));
    }

    bool cancelAtOnce = false;
    int shown = 0;
    int open = 0;
    std::vector<std::string> labels;

protected:
    void addRequested(Progress::Object* progress) override
    {
        // The first counter only grows while the second falls again on removal, so shown 1 with
        // open 0 means that one dialog came and went.
        ++shown;
        ++open;
        labels.push_back(QString(*progress->label).toStdString());
        // Set before the base class handles the request, so the object is already cancelled when
        // the request goes on.
        progress->isCanceled = cancelAtOnce;
        Message::View<Progress::Object>::addRequested(progress);
    }

    void changeRequested(Progress::Object* progress, Progress::Object* requested) override
    {
        labels.push_back(QString(*requested->label).toStdString());
        Message::View<Progress::Object>::changeRequested(progress, requested);
    }

    void removeRequested(Progress::Object* progress) override
    {
        --open;
        Message::View<Progress::Object>::removeRequested(progress);
        // Deleted last, because the base class is still handed the pointer on the line before.
        delete progress;
    }
};

// A dropped folder of 3000 pictures in three subfolders beside a text file, and the controllers
// the scan talks to.
class DroppedFilesScanFixture : public ::testing::Test
{
protected:
    DroppedFilesScanFixture()
    {
        for (int f = 0; f < 3; ++f)
        {
            QString const folder = root.filePath(QString::number(f));
            QDir().mkpath(folder);
            for (int i = 0; i < 1000; ++i)
                QFile(folder + QStringLiteral("/%1.jpg").arg(i)).open(QIODevice::WriteOnly);
        }
        // Matches no pattern, so a result of exactly 3000 also shows that the name filter works.
        QFile(root.filePath("notes.txt")).open(QIODevice::WriteOnly);
    }

    // Members are destroyed in reverse order, so the folder is removed after the progress view and
    // the task controller are gone.
    QTemporaryDir root;
    Task::Controller tasks;
    ProgressOwner progress;
    QSet<QString> const patterns{QStringLiteral("*.jpg")};
};

} // namespace

TEST_F(DroppedFilesScanFixture, AFolderIsWalkedOffTheGuiThreadUnderAProgressDialog)
{
    DroppedFilesScan scan;
    QSignalSpy finished(&scan, &DroppedFilesScan::finished);
    QSignalSpy cancelled(&scan, &DroppedFilesScan::cancelled);
    scan.start({root.path()}, patterns);
    // Checked before the event loop turns again: the running state and the dialog must be there as
    // soon as start returns.
    EXPECT_TRUE(scan.isRunning());
    EXPECT_EQ(progress.open, 1);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(scan.isRunning());
    EXPECT_EQ(finished.at(0).at(0).toStringList().size(), 3000);
    EXPECT_TRUE(finished.at(0).at(1).toString().isEmpty());
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_EQ(progress.shown, 1);
    EXPECT_EQ(progress.open, 0);
    EXPECT_EQ(progress.labels.front(), "Looking for files in the dropped folders.");
}

TEST_F(DroppedFilesScanFixture, CancellingInTheDialogStopsTheWalk)
{
    progress.cancelAtOnce = true;
    DroppedFilesScan scan;
    QSignalSpy finished(&scan, &DroppedFilesScan::finished);
    QSignalSpy cancelled(&scan, &DroppedFilesScan::cancelled);
    scan.start({root.path()}, patterns);
    ASSERT_TRUE(cancelled.wait(10000));
    EXPECT_FALSE(scan.isRunning());
    EXPECT_EQ(progress.open, 0);
    // Delivers what is still queued, so that a late finished signal would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(DroppedFilesScanFixture, ABoundMetIsReportedWithTheFiles)
{
    QString deep = root.path();
    // Runs maximumFolderDepth + 1 times, which puts the innermost folder one level beyond the
    // bound.
    for (int depth = 0; depth <= MimeUtils::maximumFolderDepth; ++depth)
        deep += QStringLiteral("/d");
    QDir().mkpath(deep);
    DroppedFilesScan scan;
    QSignalSpy finished(&scan, &DroppedFilesScan::finished);
    scan.start({root.filePath("0/1.jpg"), root.path()}, patterns);
    ASSERT_TRUE(finished.wait(10000));
    // The picture named directly is found again in the walk of the root, and duplicates are kept:
    // 1 + 3000.
    EXPECT_EQ(finished.at(0).at(0).toStringList().size(), 3001);
    EXPECT_FALSE(finished.at(0).at(1).toString().isEmpty());
}

// A new drop replaces the scan that runs; a scan dropped by its owner says nothing more.
TEST_F(DroppedFilesScanFixture, ANewScanReplacesTheRunningOne)
{
    auto scan = std::make_unique<DroppedFilesScan>();
    QSignalSpy finished(scan.get(), &DroppedFilesScan::finished);
    scan->start({root.path()}, patterns);
    scan->start({root.filePath("1")}, patterns);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.count(), 1);
    // Folder "1" alone holds 1000 pictures; the replaced scan would have given 3000.
    EXPECT_EQ(finished.at(0).at(0).toStringList().size(), 1000);
    EXPECT_EQ(progress.open, 0);
    scan->start({root.path()}, patterns);
    scan.reset();
    EXPECT_EQ(progress.open, 0);
    // Gives anything the destroyed scan left behind time to arrive while the fixture still exists.
    QTest::qWait(50);
}
