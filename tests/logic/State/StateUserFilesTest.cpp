#include "StateTestSupport.h"
#include "ZipFiles.h"

#include "Project/Bundle.h"

#include <gtest/gtest.h>

namespace {

using namespace StateTest;

// A user's project files, whatever their names, are never taken for autosave copies: no copy
// is written or removed where the user saved or opened a project.
class StateUserFiles : public DocumentState
{
protected:
    // A project of its own content at the path; its bytes tell it apart.
    static QByteArray writeProject(QString const& path, int width)
    {
        Document project;
        project.width = width;
        EXPECT_TRUE(State::WriteBundle(path, &project));
        return ProjectTest::readFile(path);
    }

    void autoSaveNow()
    {
        time.advance(10000);
        state->periodic();
    }

    LoadObserver observer;
};

// A project saved as autosave.pelproj in the projects folder outlives the autosaves of a
// document never saved and the flush of its later save.
TEST_F(StateUserFiles, AProjectNamedAutosaveOutlivesTheCopiesOfOtherDocuments)
{
    Document const* const saved = documentWith({1000});
    StateWatcher savedWatcher;
    savedWatcher.follow(saved);
    QString const named = settings.projects() + "/autosave.pelproj";
    savedWatcher.save(saved, named);
    ASSERT_TRUE(savedWatcher.record.isSaved);
    QByteArray const bytes = ProjectTest::readFile(named);

    Document const* const unsaved = emptyTimeline();
    StateWatcher unsavedWatcher;
    unsavedWatcher.follow(unsaved);
    edit(unsaved);
    autoSaveNow();
    ASSERT_TRUE(unsavedWatcher.record.isAutoSaved);
    EXPECT_EQ(ProjectTest::readFile(named), bytes);
    unsavedWatcher.save(unsaved, settings.projects() + "/other.pelproj");
    ASSERT_TRUE(unsavedWatcher.record.isSaved);
    EXPECT_EQ(ProjectTest::readFile(named), bytes);
}

// A project file named like an old autosave copy opens as the project it is: it is the save
// path, it is saved over in place, and the project beside it that the name seems to point at
// stays as it was.
TEST_F(StateUserFiles, AProjectNamedLikeACopyOpensAsAProject)
{
    QString const beside = settings.path("trip.pelproj");
    QString const opened = settings.path("trip.autosave.pelproj");
    QByteArray const besideBytes = writeProject(beside, 640);
    QByteArray const openedBytes = writeProject(opened, 800);
    state->recentProjectPath = Types::String(beside);
    Document const* const document = emptyTimeline();
    StateWatcher watcher;
    watcher.follow(document);

    watcher.load(document, opened);
    observer.finish();
    pumpAWhile();
    EXPECT_EQ(document->width, 800);
    EXPECT_EQ(StateWatcher::text(watcher.record.savePath), opened);
    EXPECT_TRUE(watcher.record.isSaved);

    edit(document);
    autoSaveNow();
    EXPECT_EQ(StateWatcher::text(watcher.record.autoSavePath), settings.path(".trip.autosave.pelproj.autosave"));
    watcher.save(document, StateWatcher::text(watcher.record.savePath));
    EXPECT_TRUE(watcher.record.isSaved);
    EXPECT_NE(ProjectTest::readFile(opened), openedBytes);
    EXPECT_EQ(ProjectTest::readFile(beside), besideBytes);
}

// Where the user saved a project under the very name of another document's copy, by whatever
// path, that document's autosave writes nothing and says why, and no flush removes the project.
TEST_F(StateUserFiles, NoCopyIsWrittenOrRemovedWhereTheUserSaved)
{
    QString const copyName = settings.projects() + "/.autosave";
    Document const* const unsaved = emptyTimeline();
    StateWatcher unsavedWatcher;
    unsavedWatcher.follow(unsaved);
    edit(unsaved);
    autoSaveNow();
    ASSERT_EQ(StateWatcher::text(unsavedWatcher.record.autoSavePath), copyName);

    Document const* const saved = documentWith({1000});
    StateWatcher savedWatcher;
    savedWatcher.follow(saved);
    savedWatcher.save(saved, settings.projects() + "/../projects/./.autosave");
    ASSERT_TRUE(savedWatcher.record.isSaved);
    QByteArray const bytes = ProjectTest::readFile(copyName);

    edit(unsaved);
    autoSaveNow();
    EXPECT_FALSE(unsavedWatcher.record.isAutoSaved);
    EXPECT_NE(unsavedWatcher.record.saveFailure.find("is a project file"), std::string::npos);
    EXPECT_EQ(ProjectTest::readFile(copyName), bytes);
    unsavedWatcher.saveLoad(unsaved, SaveLoad::Flush);
    EXPECT_EQ(ProjectTest::readFile(copyName), bytes);
}

} // namespace
