#include "StateTestRecords.h"
#include "StateTestSupport.h"

#include "BeatDetection/Object.h"
#include "Effect/Object.h"
#include "Transition/Object.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace StateTest;
using Timeline::Clip;

class StateUndo : public DocumentState
{
protected:
    // A media file record the file owner will take.
    Media::File* mediaFile(QString const& path)
    {
        auto* const file = new Media::File;
        strings.push_back(std::make_unique<Types::String>(path));
        file->path = strings.back().get();
        file->length = 20000;
        return file;
    }

    Clip* clipOf(Media::File const* file)
    {
        Clip* const clip = video(20000);
        clip->file = file;
        return clip;
    }

    void undo(Document const* document)
    {
        requests.undoRedo(document, UndoRedo::Undo);
    }

    void redo(Document const* document)
    {
        requests.undoRedo(document, UndoRedo::Redo);
    }

    // The selected clips among those the document holds now.
    std::set<Clip const*> selected(Document const* document)
    {
        std::set<Clip const*> clips;
        for (Clip const* clip : selection.selectedOf(document))
        {
            if (document->clips.count(clip) != 0)
                clips.insert(clip);
        }
        return clips;
    }

    StateWatcher requests{"Requests"};
    EditTest::ClipSelection selection;
    std::vector<std::unique_ptr<Types::String>> strings;
};

// Undo puts the moved clips back and redo moves them again; neither leaves a new step.
TEST_F(StateUndo, MovesAreUndoneAndRedone)
{
    Document const* const document = documentWith({2000, 3000, 4000});
    std::vector<Clip const*> const clips = videoTrack(document);
    std::vector<long long> const before = starts(document, clips);
    move(document, clips[0], 8000);
    nextTurn();
    std::vector<long long> const after = starts(document, clips);
    ASSERT_NE(after, before);

    undo(document);
    EXPECT_EQ(starts(document, clips), before);
    redo(document);
    EXPECT_EQ(starts(document, clips), after);
    EXPECT_EQ(state->undoStack(document)->count(), 1);
    EXPECT_EQ(videoTrack(document).size(), 3u) << "moves make no clips anew";
}

// A change of links alone is a step of its own: undone and redone like any other.
TEST_F(StateUndo, ALinksOnlyChangeIsRecorded)
{
    Document* const content = draft();
    Clip const* const master = place(*content, video(8000), Timeline::VideoTrack, 0, 4000);
    Clip const* const text = place(*content, title(), Timeline::TitleTrack, 1000, 2000);
    link(*content, text, master);
    Document const* const document = offer(content);
    ASSERT_NE(document->linkOf(text), nullptr);
    StateWatcher watcher;
    watcher.follow(document);

    {
        EditTest::TimelineEdit edit(editor, document);
        edit->links.erase(text);
    }
    ASSERT_EQ(document->linkOf(text), nullptr);
    EXPECT_FALSE(watcher.record.isSaved);
    nextTurn();
    EXPECT_EQ(state->undoStack(document)->count(), 1);

    undo(document);
    ASSERT_NE(document->linkOf(text), nullptr);
    EXPECT_EQ(document->linkOf(text)->master, master);
    EXPECT_EQ(document->linkOf(text)->offset, 1000);
    redo(document);
    EXPECT_EQ(document->linkOf(text), nullptr);
}

// A change that leaves clips and links as they were is neither dirty nor recorded; neither is
// a change of the formats recorded, though it is dirty.
TEST_F(StateUndo, ChangesWithoutPlacementAreNotRecorded)
{
    Document const* const document = documentWith({2000});
    StateWatcher watcher;
    watcher.follow(document);
    {
        EditTest::TimelineEdit edit(editor, document);
    }
    EXPECT_TRUE(watcher.record.isSaved);
    {
        EditTest::TimelineEdit edit(editor, document);
        edit->width = 1920;
    }
    EXPECT_FALSE(watcher.record.isSaved);
    nextTurn();
    EXPECT_EQ(state->undoStack(document)->count(), 0);
}

// Deleted clips come back at their places, playing one file made anew for both, and join the
// selection; redo deletes them again and a second undo brings them back once more.
TEST_F(StateUndo, DeletedClipsAndTheirFileComeBackOnce)
{
    Media::File* const file = mediaFile("/media/holiday.mov");
    Document* const content = draft();
    Clip const* const kept = place(*content, video(8000), Timeline::VideoTrack, 0, 2000);
    Clip const* const first = place(*content, clipOf(file), Timeline::VideoTrack, 2000, 3000);
    Clip const* const second = place(*content, clipOf(file), Timeline::VideoTrack, 5000, 1000);
    Document const* const document = offer(content);
    selection.selectionChange().select(kept);
    ASSERT_EQ(selected(document), std::set<Clip const*>{kept});

    {
        EditTest::TimelineEdit edit(editor, document);
        edit->clips.erase(first);
        edit->clips.erase(second);
    }
    nextTurn();
    ASSERT_EQ(videoTrack(document), std::vector<Clip const*>{kept});

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        undo(document);
        std::vector<Clip const*> const clips = videoTrack(document);
        ASSERT_EQ(clips.size(), 3u);
        EXPECT_EQ(clips[0], kept);
        EXPECT_EQ(starts(document, clips), (std::vector<long long>{0, 2000, 5000}));
        ASSERT_NE(clips[1]->file, nullptr);
        EXPECT_EQ(clips[1]->file, clips[2]->file);
        EXPECT_EQ(QString(*clips[1]->file->path), "/media/holiday.mov");
        EXPECT_EQ(selected(document), (std::set<Clip const*>{kept, clips[1], clips[2]}));
        redo(document);
        EXPECT_EQ(videoTrack(document), std::vector<Clip const*>{kept});
    }
}

// Undoing an addition removes the clip; redo brings it back and selects it.
TEST_F(StateUndo, AnUndoneAdditionComesBackSelected)
{
    Document const* const document = documentWith({2000});
    addTo(document, video(8000), Timeline::VideoTrack, 2000, 3000);
    nextTurn();
    undo(document);
    EXPECT_EQ(videoTrack(document).size(), 1u);
    redo(document);
    std::vector<Clip const*> const clips = videoTrack(document);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(document->clips.at(clips[1]).duration, 3000);
    EXPECT_EQ(selected(document).count(clips[1]), 1u);
}

// The records of live clips outlast the history and the clipboard that referred to them: a
// clip edited after both were released is still recorded and undone.
TEST_F(StateUndo, LiveClipsKeepTheirRecordsWhenHistoryAndClipboardLetGo)
{
    Document const* const document = documentWith({2000, 3000});
    std::vector<Clip const*> const clips = videoTrack(document);
    move(document, clips[0], 8000);
    nextTurn();
    selection.selectionChange().select(clips[0]);
    requests.copyPaste(document, CopyPaste::Copy);
    requests.undoRedo(document, UndoRedo::Nodo);
    {
        auto change = selection.selectionChange();
        change.unselect(clips[0]);
        change.select(clips[1]);
    }
    requests.copyPaste(document, CopyPaste::Copy);

    std::vector<long long> const before = starts(document, clips);
    move(document, clips[0], 0);
    nextTurn();
    undo(document);
    EXPECT_EQ(starts(document, clips), before);
    EXPECT_EQ(videoTrack(document).size(), 2u);
}

// A file swapped into a clip that stays is known once met: the clip deleted afterwards comes
// back playing that file, made anew as it was removed with the clip.
TEST_F(StateUndo, AFileSwappedIntoAClipComesBackWithIt)
{
    Media::File* const original = mediaFile("/media/first.mov");
    Document* const content = draft();
    Clip const* const clip = place(*content, clipOf(original), Timeline::VideoTrack, 0, 3000);
    Document const* const document = offer(content);
    // Swapped in behind the timeline's back, so no one else owns it.
    std::unique_ptr<Media::File> const swapped(mediaFile("/media/second.mov"));
    {
        EditTest::ClipEdit edit(clipEditor, clip);
        edit->file = swapped.get();
    }
    ASSERT_EQ(clip->file, swapped.get());
    {
        EditTest::TimelineEdit edit(editor, document);
        edit->clips.erase(clip);
    }
    nextTurn();
    undo(document);
    std::vector<Clip const*> const clips = videoTrack(document);
    ASSERT_EQ(clips.size(), 1u);
    ASSERT_NE(clips[0]->file, nullptr);
    EXPECT_EQ(QString(*clips[0]->file->path), "/media/second.mov");
}

// A change of a clip's volume or attachments is a clip step; undo gives the clip what it had,
// made anew, and marks the document unsaved without adding a step.
TEST_F(StateUndo, VolumeAndAttachmentChangesAreClipSteps)
{
    Document const* const document = documentWith({4000});
    Clip const* const clip = videoTrack(document)[0];
    StateWatcher watcher;
    watcher.follow(document);
    auto* const effect = new Effect::Object;
    effect->tag = "sepia";
    {
        EditTest::ClipEdit edit(clipEditor, clip);
        edit->volume = 40;
        edit->effects.push_back(effect);
        auto* const transition = new Transition::Object;
        transition->tag = "Cross";
        edit->transition = transition;
    }
    nextTurn();
    ASSERT_EQ(state->undoStack(document)->count(), 1);
    Transition::Object const* const transition = clip->transition;
    watcher.save(document, settings.path("trip.pelproj"));

    undo(document);
    EXPECT_EQ(clip->volume, 100);
    EXPECT_EQ(clip->transition, nullptr);
    EXPECT_TRUE(clip->effects.empty());
    EXPECT_FALSE(watcher.record.isSaved);
    redo(document);
    EXPECT_EQ(clip->volume, 40);
    ASSERT_NE(clip->transition, nullptr);
    EXPECT_NE(clip->transition, transition);
    EXPECT_EQ(clip->transition->tag, "Cross");
    ASSERT_EQ(clip->effects.size(), 1u);
    EXPECT_EQ(clip->effects[0]->tag, "sepia");
    nextTurn();
    EXPECT_EQ(state->undoStack(document)->count(), 1);
}

// Which clip changes are clip steps: volume and attachments, also a new order of the same
// effects, but not the clip's name, file, paths or source facts.
TEST_F(StateUndo, OnlyVolumeAndAttachmentsMakeClipSteps)
{
    Document const* const document = documentWith({4000});
    Clip const* const clip = videoTrack(document)[0];
    {
        // Of two effects of one group a clip keeps the last, so they are of two groups.
        auto* const first = new Effect::Object;
        first->uniqueId = 1;
        auto* const second = new Effect::Object;
        second->uniqueId = 2;
        EditTest::ClipEdit edit(clipEditor, clip);
        edit->effects = {first, second};
    }
    nextTurn();
    ASSERT_EQ(clip->effects.size(), 2u);
    requests.undoRedo(document, UndoRedo::Nodo);
    StateWatcher watcher;
    watcher.follow(document);
    Types::String const name("renamed");
    struct Case
    {
        char const* name;
        std::function<void(Clip&)> change;
        bool recorded;
    };
    Case const cases[] = {
        {"name", [&](Clip& c) { c.name = &name; }, false},
        {"paths", [&](Clip& c) { c.pathOriginal = c.pathStabilized = &name; }, false},
        {"source facts", [](Clip& c) { c.sourceDuration = 9000; c.unlimitedDuration = true; c.broken = true; }, false},
        {"the same effects", [](Clip&) {}, false},
        {"effects in another order", [](Clip& c) { std::swap(c.effects[0], c.effects[1]); }, true},
        {"volume", [](Clip& c) { c.volume = 70; }, true},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        watcher.save(document, settings.path("trip.pelproj"));
        {
            EditTest::ClipEdit edit(clipEditor, clip);
            row.change(*edit);
        }
        nextTurn();
        EXPECT_EQ(state->undoStack(document)->count(), row.recorded ? 1 : 0);
        EXPECT_EQ(watcher.record.isSaved, !row.recorded);
        requests.undoRedo(document, UndoRedo::Nodo);
    }
}

// Two changes of one clip in one turn are one step; undo returns to the state before both. A
// rolled-back transaction restores the clip and leaves no step.
TEST_F(StateUndo, ClipStepsOfATurnUndoTogetherAndRollBack)
{
    Document const* const document = documentWith({4000});
    Clip const* const clip = videoTrack(document)[0];
    for (int volume : {50, 20})
    {
        EditTest::ClipEdit edit(clipEditor, clip);
        edit->volume = volume;
    }
    nextTurn();
    EXPECT_EQ(state->undoStack(document)->count(), 1);
    undo(document);
    EXPECT_EQ(clip->volume, 100);

    requests.transaction(document, Transaction::Start);
    {
        EditTest::ClipEdit edit(clipEditor, clip);
        edit->volume = 10;
    }
    nextTurn();
    requests.transaction(document, Transaction::Rollback);
    EXPECT_EQ(clip->volume, 100);
    nextTurn();
    EXPECT_EQ(state->undoStack(document)->count(), 1);
    EXPECT_TRUE(state->undoStack(document)->canRedo());
}

// What undo makes anew of an attachment keeps the strings it points to.
TEST_F(StateUndo, RestoredAttachmentsKeepTheirStrings)
{
    Document const* const document = documentWith({4000});
    Clip const* const clip = videoTrack(document)[0];
    Types::String const label("Summer");
    {
        EditTest::ClipEdit edit(clipEditor, clip);
        auto* const preset = new LabelledPreset;
        preset->label = &label;
        edit->overlay = preset;
    }
    nextTurn();
    {
        EditTest::ClipEdit edit(clipEditor, clip);
        edit->volume = 30;
    }
    nextTurn();
    undo(document);
    nextTurn();
    auto const* const restored = dynamic_cast<LabelledPreset const*>(clip->overlay);
    ASSERT_NE(restored, nullptr);
    ASSERT_NE(restored->label, nullptr);
    EXPECT_NE(restored->label, &label);
    EXPECT_EQ(QString(*restored->label), "Summer");
}

} // namespace
