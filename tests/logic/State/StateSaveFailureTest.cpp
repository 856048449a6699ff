/*
 * Takes a document through a good save, an edit, a refused save, a refused autosave and a retry,
 * once for each row of a table. The row picks the obstacle and the reason expected in the failure.
 * The watcher sends the requests and its record shows the outcome, so it follows the document
 * before the first save.
 */
#include "StateTestSupport.h"
#include "DiskLimits.h"
#include "ZipFiles.h"

#include <QDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

using namespace StateTest;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class StateSaveFailures : public DocumentState
{
protected:
    // Two clips: a project a few kilobytes large.
    Document const* projectWithClips()
    {
        return documentWith({3000, 4000});
    }

    static std::string failureOf(StateWatcher const& watcher)
    {
        return watcher.record.saveFailure;
    }
};

// A save and an autosave onto a full disk, or over the file size limit, tell the window why they
// failed with the system's reason; the project file stays as it was, nothing is left behind,
// and the next save that succeeds clears the failure.
TEST_F(StateSaveFailures, FailedWritesTellTheWindowWhyAndKeepTheProject)
{
    struct Case
    {
        char const* name;
        char const* reason;
        bool fullDisk;
    };
    Case const cases[] = {
        {"over the file size limit", "File too large", false},
        {"on a full disk", "No space left on device", true},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        QString const folder = settings.path(row.fullDisk ? "disk" : "limited");
        std::unique_ptr<ProjectTest::SmallDisk> disk;
        if (row.fullDisk)
        {
            disk = std::make_unique<ProjectTest::SmallDisk>(folder, 256);
            if (!disk->isMounted())
            {
                std::cout << "no file system can be mounted here: the full disk is left out\n";
                continue;
            }
        }
        else
        {
            QDir().mkpath(folder);
        }
        QString const trip = folder + "/trip.pelproj";
        Document const* const document = projectWithClips();
        StateWatcher watcher;
        watcher.follow(document);
        watcher.save(document, trip);
        ASSERT_TRUE(watcher.record.isSaved);
        // The edit below makes the document differ from these bytes, so a write that got through
        // would show in the comparison.
        QByteArray const saved = ProjectTest::readFile(trip);
        edit(document);

        {
            // The limit ends with this block, ahead of the retry; the full disk lasts until free()
            // is called.
            std::unique_ptr<ProjectTest::FileSizeLimit> limit;
            if (row.fullDisk)
                disk->fill();
            else
                limit = std::make_unique<ProjectTest::FileSizeLimit>(512);
            watcher.save(document, trip);
            EXPECT_FALSE(watcher.record.isSaved);
            EXPECT_THAT(failureOf(watcher), AllOf(HasSubstr(trip.toStdString()), HasSubstr(row.reason)));

            // The controller reads the test's clock, so ten seconds pass without waiting: 1000000
            // becomes 1010000 in the first row.
            time.advance(10000);
            state->periodic();
            EXPECT_FALSE(watcher.record.isAutoSaved);
            // The refused save left the same reason in the record; the word autosave proves the
            // message is a new one.
            EXPECT_THAT(failureOf(watcher), AllOf(HasSubstr("autosave"), HasSubstr(row.reason)));
        }
        EXPECT_EQ(ProjectTest::readFile(trip), saved);
        // Hidden files are listed too, so a leftover with a leading dot is caught.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.removeAll("filler");
        EXPECT_EQ(left, QStringList{"trip.pelproj"});

        if (disk)
            disk->free();
        watcher.save(document, trip);
        EXPECT_TRUE(watcher.record.isSaved);
        EXPECT_THAT(failureOf(watcher), IsEmpty());
        // Unfollowed while the document still exists; the watcher's destructor then skips a second
        // doRemove.
        watcher.doRemove(&watcher.record);
        remove(document);
        pumpAWhile();
    }
}

} // namespace
