/*
 * Drives a state controller through watchers that follow a document, and checks the save flags,
 * the paths, the undo history and the files on disk. Tests edit the document with addClip or move
 * and send saves, transactions and undo requests through the watcher. They read the outcome from
 * watcher.record and state->undoStack. Time and event-loop turns pass only when a test asks:
 * autoSaveNow moves the clock before it calls periodic, and nextTurn ends the group of edits that
 * makes one undo step. A watcher follows its document before the first edit, so that its record
 * sees the change.
 */
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace StateTest;

class StateController : public DocumentState
{
protected:
    // A second clip in the same document is given start 3000, so that it does not share the
    // default start 0 with the first.
    Timeline::Clip const* addClip(Document const* document, long long start = 0)
    {
        return addTo(document, video(8000), Timeline::VideoTrack, start, 3000);
    }

    // Moves the clock by the whole autosave wait of 10000 ms, so one periodic call is enough to
    // write the copy. A step of 9999 would write nothing, and neither does an unchanged document.
    void autoSaveNow()
    {
        time.advance(10000);
        state->periodic();
    }

    QString projectFile(QString const& name) const
    {
        return settings.path(name);
    }
};

// Each row of the save-state table from a new document: the paths and both flags after it.
TEST_F(StateController, SaveFlagsFollowTheTableOfEvents)
{
    struct Row
    {
        char const* name;
        // The document and watcher come in as arguments because the loop makes new ones for each
        // row.
        std::function<void(Document const*, StateWatcher&)> event;
        QString savePath;
        QString autoSavePath;
        bool isSaved;
        bool isAutoSaved;
    };
    QString const trip = projectFile("trip.pelproj");
    // A document without a save path has no project name to build on, so its copy is plain
    // .autosave in the projects folder. The copy of trip.pelproj is .trip.pelproj.autosave, beside
    // the project.
    QString const never = settings.projects() + "/.autosave";
    Row const rows[] = {
        {"a new document", [](Document const*, StateWatcher&) {}, "", "", true, true},
        {"an edit", [this](Document const* d, StateWatcher&) { addClip(d); }, "", "", false, false},
        {"an edit in a transaction",
         [this](Document const* d, StateWatcher& w) {
             // The transaction is still open when the flags are read, so they stay true although a
             // clip was added.
             w.transaction(d, Transaction::Start);
             addClip(d);
         },
         "", "", true, true},
        {"a commit after an edit",
         [this](Document const* d, StateWatcher& w) {
             w.transaction(d, Transaction::Start);
             addClip(d);
             w.transaction(d, Transaction::Commit);
         },
         "", "", false, false},
        {"a commit without an edit",
         [](Document const* d, StateWatcher& w) {
             w.transaction(d, Transaction::Start);
             w.transaction(d, Transaction::Commit);
         },
         "", "", true, true},
        {"an autosave",
         [this](Document const* d, StateWatcher&) {
             addClip(d);
             autoSaveNow();
         },
         "", never, false, true},
        {"a save",
         [this, trip](Document const* d, StateWatcher& w) {
             addClip(d);
             // Sets autoSavePath first, so the empty path expected after the save shows that
             // saving cleared it.
             autoSaveNow();
             w.save(d, trip);
         },
         trip, "", true, true},
        {"a flush",
         [this](Document const* d, StateWatcher& w) {
             addClip(d);
             autoSaveNow();
             // Flush clears the path of the copy but leaves the flags as the autosave set them:
             // the work is still not saved.
             w.saveLoad(d, SaveLoad::Flush);
         },
         "", "", false, true},
        {"ready after a save",
         [this, trip](Document const* d, StateWatcher& w) {
             // With a save path set, the autosave below goes beside the project. Prepare and Ready
             // then bring the record back to that of a new document, with an empty save path and
             // both flags true.
             w.save(d, trip);
             addClip(d);
             autoSaveNow();
             w.saveLoad(d, SaveLoad::Prepare);
             w.saveLoad(d, SaveLoad::Ready);
         },
         "", never, true, true},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        Document const* const document = emptyTimeline();
        StateWatcher watcher;
        watcher.follow(document);
        row.event(document, watcher);
        EXPECT_EQ(StateWatcher::text(watcher.record.savePath), row.savePath);
        EXPECT_EQ(StateWatcher::text(watcher.record.autoSavePath), row.autoSavePath);
        EXPECT_EQ(watcher.record.isSaved, row.isSaved);
        EXPECT_EQ(watcher.record.isAutoSaved, row.isAutoSaved);
        // After ready the name is derived anew; the copy of the saved project is gone.
        if (!row.autoSavePath.isEmpty())
        {
            // For the autosave row isSaved is false and the copy must be a file; for the ready row
            // isSaved is true and the same path must name no file.
            EXPECT_EQ(QFileInfo(row.autoSavePath).isFile(), !row.isSaved);
        }
        EXPECT_FALSE(QFileInfo(projectFile(".trip.pelproj.autosave")).exists());
        remove(document);
        // The rows share one folder. A new document takes up a copy it finds under this name, so
        // one left behind would give the next row a path it does not expect.
        QFile::remove(never);
        QFile::remove(trip);
        QFile::remove(projectFile(".trip.pelproj.autosave"));
    }
}

// The old copy goes when the document is saved, ready or flushed; a save beside it comes back
// under the project's name.
TEST_F(StateController, CopiesAreRemovedBySaveFlushAndReady)
{
    QString const trip = projectFile("trip.pelproj");
    QString const never = settings.projects() + "/.autosave";
    Document const* const document = emptyTimeline();
    StateWatcher watcher;
    watcher.follow(document);
    addClip(document);
    autoSaveNow();
    // Without a copy on disk here, the check after the save would pass with nothing removed.
    ASSERT_TRUE(QFileInfo(never).isFile());

    watcher.save(document, trip);
    EXPECT_FALSE(QFileInfo(never).exists());
    EXPECT_TRUE(QFileInfo(trip).isFile());

    // The save left nothing to write, so a new edit is needed before the next autosave makes a
    // copy.
    addClip(document, 3000);
    autoSaveNow();
    EXPECT_EQ(StateWatcher::text(watcher.record.autoSavePath), projectFile(".trip.pelproj.autosave"));
    EXPECT_TRUE(QFileInfo(projectFile(".trip.pelproj.autosave")).isFile());

    watcher.saveLoad(document, SaveLoad::Flush);
    EXPECT_FALSE(QFileInfo(projectFile(".trip.pelproj.autosave")).exists());
    EXPECT_TRUE(QFileInfo(trip).isFile());
}

// Edits of one event-loop turn are one undo step, edits of two turns two.
TEST_F(StateController, EditsOfOneTurnAreOneStep)
{
    Document const* const document = documentWith({2000, 2000, 2000});
    std::vector<Timeline::Clip const*> const clips = videoTrack(document);
    StateWatcher watcher;
    watcher.follow(document);

    move(document, clips[0], 5000);
    move(document, clips[1], 5000);
    std::vector<Timeline::Clip const*> const moved = videoTrack(document);
    nextTurn();
    EXPECT_TRUE(watcher.record.canUndo);
    EXPECT_EQ(state->undoStack(document)->count(), 1);

    watcher.undoRedo(document, UndoRedo::Undo);
    // The lists hold clip pointers, so undo has to bring back the same clip objects, not equal
    // ones.
    EXPECT_EQ(videoTrack(document), clips);
    EXPECT_FALSE(watcher.record.canUndo);
    EXPECT_TRUE(watcher.record.canRedo);
    watcher.undoRedo(document, UndoRedo::Redo);
    EXPECT_EQ(videoTrack(document), moved);

    move(document, moved[0], 5000);
    nextTurn();
    move(document, videoTrack(document)[0], 5000);
    nextTurn();
    // The redone first step is still on the stack and the two later turns add one each: 1 + 2 = 3.
    EXPECT_EQ(state->undoStack(document)->count(), 3);
}

// A transaction gathers any number of turns into one step and dirties the document only when
// it is committed; a rollback undoes it, also what the turn gathered before it opened.
TEST_F(StateController, TransactionsGatherTurnsIntoOneStepAndRollBack)
{
    Document const* const document = documentWith({2000, 2000, 2000});
    std::vector<Timeline::Clip const*> const clips = videoTrack(document);
    StateWatcher watcher;
    watcher.follow(document);

    watcher.transaction(document, Transaction::Start);
    move(document, clips[0], 5000);
    nextTurn();
    move(document, videoTrack(document)[0], 5000);
    nextTurn();
    // Two turns have ended, which outside a transaction would have made two steps and cleared the
    // flag.
    EXPECT_TRUE(watcher.record.isSaved);
    EXPECT_EQ(state->undoStack(document)->count(), 0);
    watcher.transaction(document, Transaction::Commit);
    EXPECT_FALSE(watcher.record.isSaved);
    EXPECT_FALSE(watcher.record.isAutoSaved);
    EXPECT_EQ(state->undoStack(document)->count(), 1);
    watcher.undoRedo(document, UndoRedo::Undo);
    EXPECT_EQ(videoTrack(document), clips);

    // Starts the rollback part from a saved document, so that a false isSaved below comes from the
    // new edits.
    watcher.save(document, projectFile("trip.pelproj"));
    ASSERT_TRUE(watcher.record.isSaved);
    int const changes = watcher.changes;
    move(document, clips[0], 5000);
    watcher.transaction(document, Transaction::Start);
    move(document, videoTrack(document)[0], 5000);
    watcher.transaction(document, Transaction::Rollback);
    EXPECT_EQ(videoTrack(document), clips);
    nextTurn();
    EXPECT_EQ(state->undoStack(document)->count(), 1) << "the rolled-back edits left no step";
    EXPECT_FALSE(watcher.record.isSaved) << "the edit before the transaction dirtied the document";
    // The one publication is the move before the transaction, which turned the flags false. The
    // move inside it and the rollback add none.
    EXPECT_EQ(watcher.changes, changes + 1);
}

// Clearing the history first pushes what is pending; undo with an empty history changes
// nothing.
TEST_F(StateController, NodoPushesPendingStepsThenDropsTheHistory)
{
    Document const* const document = documentWith({2000, 2000});
    std::vector<Timeline::Clip const*> const clips = videoTrack(document);
    StateWatcher watcher;
    watcher.follow(document);
    // No turn ends before Nodo, so this move is still pending when the history is cleared. Left
    // pending, it could reach the stack afterwards and be undoable again.
    move(document, clips[0], 5000);
    watcher.undoRedo(document, UndoRedo::Nodo);
    EXPECT_EQ(state->undoStack(document)->count(), 0);
    EXPECT_FALSE(watcher.record.canUndo);
    EXPECT_FALSE(watcher.record.canRedo);
    std::vector<Timeline::Clip const*> const moved = videoTrack(document);
    watcher.undoRedo(document, UndoRedo::Undo);
    EXPECT_EQ(videoTrack(document), moved);

    // The clips stay known: a later edit of them is recorded and undone.
    move(document, moved[0], 5000);
    nextTurn();
    watcher.undoRedo(document, UndoRedo::Undo);
    EXPECT_EQ(videoTrack(document), moved);
    // A null document gives a null stack, not an empty one, so callers have to check before using
    // it.
    EXPECT_EQ(state->undoStack(nullptr), nullptr);
}

// Two records of one document both follow its state.
TEST_F(StateController, EveryRecordOfADocumentFollowsItsState)
{
    Document const* const document = emptyTimeline();
    StateWatcher first("First");
    StateWatcher second("Second");
    first.follow(document);
    second.follow(document);
    addClip(document);
    EXPECT_FALSE(first.record.isSaved);
    EXPECT_FALSE(second.record.isSaved);
    int const changes = first.changes;
    // The first edit already made the flags false and no turn has ended since, so this one leaves
    // the record as it is.
    addClip(document, 3000);
    EXPECT_EQ(first.changes, changes) << "an unchanged state is not published again";
}

} // namespace
