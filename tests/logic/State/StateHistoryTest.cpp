#include "StateTestRecords.h"
#include "StateTestSupport.h"

#include "Effect/Object.h"
#include "Transition/Object.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <malloc.h>

#include <optional>
#include <vector>

namespace {

using namespace StateTest;
using Timeline::Clip;

// Small blocks in use plus the large ones malloc maps on their own.
double heapInUse()
{
    struct mallinfo2 const info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

Types::Image picture(QColor const& colour)
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(colour);
    return Types::Image(QPixmap::fromImage(image));
}

class StateHistory : public DocumentState
{
protected:
    // A video clip with a long name, playing the file when there is one. Every clip shares
    // the text of the name, and so do the copies its engine keeps; the copies of it that the
    // controller reads do not.
    Clip* namedClip(Media::File const* file)
    {
        Clip* const clip = video(20000);
        clip->name = &longName;
        clip->file = file;
        return clip;
    }

    // A media file of a long path.
    Media::File* mediaFile()
    {
        auto* const file = new Media::File;
        file->path = &longPath;
        file->length = 20000;
        return file;
    }

    // A document with one sound clip free to move on the music track.
    Document const* musicDocument()
    {
        Document* const content = draft();
        music = place(*content, sound(8000), Timeline::MusicTrack, 0, 4000);
        return offer(content);
    }

    // Undoes until nothing is left to undo; the number of steps undone.
    int undoAll(Document const* document)
    {
        int undone = 0;
        while (state->undoStack(document)->canUndo() && undone < 100)
        {
            requests.undoRedo(document, UndoRedo::Undo);
            ++undone;
        }
        return undone;
    }

    void deleteAll(Document const* document)
    {
        EditTest::TimelineEdit edit(editor, document);
        edit->clips.clear();
        edit->links.clear();
    }

    // 40 kB each.
    Types::String const longName{QString(20000, QLatin1Char('n'))};
    Types::String const longPath{QString(20000, QLatin1Char('p'))};
    Clip const* music = nullptr;
    StateWatcher requests{"Requests"};
};

// The history keeps as many steps as the settings say, 10 unless set; a setting out of range
// keeps at least one step. The oldest steps go: undoing all leaves the later moves done.
TEST_F(StateHistory, KeepsTheStepsTheSettingsAllow)
{
    struct Case
    {
        char const* name;
        std::optional<int> setting;
        int kept;
    };
    Case const cases[] = {
        {"unset", std::nullopt, 10},
        {"three", 3, 3},
        {"one", 1, 1},
        {"none", 0, 1},
        {"negative", -4, 1},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        if (row.setting)
            Settings::setHistory(*row.setting);
        Document const* const document = musicDocument();
        int const moves = row.kept + 2;
        for (int step = 1; step <= moves; ++step)
        {
            move(document, music, 100 * step);
            nextTurn();
        }
        EXPECT_EQ(undoAll(document), row.kept);
        EXPECT_EQ(document->clips.at(music).timestamp, 100 * (moves - row.kept)) << "the oldest steps went";
        remove(document);
    }
}

// A changed setting counts from the next new project on.
TEST_F(StateHistory, ANewProjectTakesTheChangedSetting)
{
    Document const* const document = musicDocument();
    Settings::setHistory(2);
    for (int step = 1; step <= 4; ++step)
    {
        move(document, music, 100 * step);
        nextTurn();
    }
    EXPECT_EQ(undoAll(document), 4) << "the document's history started with the old setting";
    requests.saveLoad(document, SaveLoad::Prepare);
    requests.saveLoad(document, SaveLoad::Ready);
    for (int step = 1; step <= 4; ++step)
    {
        addTo(document, sound(8000), Timeline::MusicTrack, 1000 * step, 500);
        nextTurn();
    }
    EXPECT_EQ(undoAll(document), 2);
    EXPECT_EQ(document->clips.size(), 2u);
}

// Steps that fall out of the history let go of the clips only they could bring back: adding
// and deleting a clip with a long name again and again keeps the heap flat.
TEST_F(StateHistory, StepsBeyondTheHistoryLetTheirClipsGo)
{
    Settings::setHistory(4);
    Document const* const document = documentWith({2000});
    auto const addAndDelete = [&] {
        Clip const* const clip = addTo(document, namedClip(nullptr), Timeline::VideoTrack, 2000, 3000);
        nextTurn();
        {
            EditTest::TimelineEdit edit(editor, document);
            edit->clips.erase(clip);
        }
        nextTurn();
    };
    for (int round = 0; round < 4; ++round)
        addAndDelete();
    double const settled = heapInUse();
    for (int round = 0; round < 12; ++round)
        addAndDelete();
    // Each pair keeps a snapshot of the name of 40 kB while its steps are in the history.
    EXPECT_LT(heapInUse() - settled, 40000.0 * 3) << "the snapshots of dropped steps stay";
}

// Undoing and redoing a step of many clips leaves the heap where it was: what each undo reads
// goes once its clips and files leave again.
TEST_F(StateHistory, UndoAndRedoOfManyClipsKeepNoMemory)
{
    Document* const content = draft();
    for (int index = 0; index < 40; ++index)
    {
        Media::File* const file = index % 4 == 0 ? mediaFile() : nullptr;
        place(*content, namedClip(file), Timeline::VideoTrack, index * 2000, 2000);
    }
    Document const* const document = offer(content);
    deleteAll(document);
    nextTurn();
    auto const round = [&] {
        requests.undoRedo(document, UndoRedo::Undo);
        requests.undoRedo(document, UndoRedo::Redo);
        nextTurn();
    };
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        round();
    ASSERT_TRUE(document->clips.empty());
    double const settled = heapInUse();
    for (int again = 0; again < 10; ++again)
        round();
    // One round reads 40 names and 10 paths of 40 kB each, 2 MB in all.
    EXPECT_LT(heapInUse() - settled, 500000.0) << "what the undos read is kept";
}

// A deleted clip comes back from its snapshot with its picture, its parts and their strings;
// those strings stay after the steps that made the clip anew are gone.
TEST_F(StateHistory, ClipsMadeAnewKeepTheirPicturesPartsAndStrings)
{
    Types::Image const preview = picture(Qt::darkCyan);
    Types::String const label(QStringLiteral("Summer"));
    Document* const content = draft();
    Clip* const clip = video(8000);
    clip->preview = &preview;
    clip->name = &label;
    auto* const preset = new LabelledPreset;
    preset->label = &label;
    clip->overlay = preset;
    auto* const transition = new Transition::Object;
    transition->tag = "Cross";
    clip->transition = transition;
    auto* const effect = new Effect::Object;
    effect->tag = "sepia";
    clip->effects.push_back(effect);
    place(*content, video(4000), Timeline::VideoTrack, 0, 2000);
    place(*content, clip, Timeline::VideoTrack, 2000, 3000);
    Document const* const document = offer(content);
    {
        EditTest::TimelineEdit edit(editor, document);
        edit->clips.erase(clip);
    }
    nextTurn();

    requests.undoRedo(document, UndoRedo::Undo);
    // A new edit drops the deletion step, which the undo read the clip for.
    addTo(document, sound(8000), Timeline::MusicTrack, 0, 1000);
    nextTurn();
    EXPECT_FALSE(state->undoStack(document)->canRedo());
    std::vector<Clip const*> const clips = videoTrack(document);
    ASSERT_EQ(clips.size(), 2u);
    Clip const* const restored = clips[1];
    ASSERT_NE(restored->preview, nullptr);
    EXPECT_EQ(restored->preview->toImage(), preview.toImage());
    ASSERT_NE(restored->name, nullptr);
    EXPECT_EQ(QString(*restored->name), "Summer");
    auto const* const restoredPreset = dynamic_cast<LabelledPreset const*>(restored->overlay);
    ASSERT_NE(restoredPreset, nullptr);
    ASSERT_NE(restoredPreset->label, nullptr);
    EXPECT_EQ(QString(*restoredPreset->label), "Summer");
    ASSERT_NE(restored->transition, nullptr);
    EXPECT_EQ(restored->transition->tag, "Cross");
    ASSERT_EQ(restored->effects.size(), 1u);
    EXPECT_EQ(restored->effects[0]->tag, "sepia");
}

// A clip that came back from its snapshot and changed afterwards leaves with its changes: its
// next removal takes a snapshot anew.
TEST_F(StateHistory, AClipChangedAfterItCameBackLeavesWithItsChanges)
{
    Document* const content = draft();
    place(*content, video(4000), Timeline::VideoTrack, 0, 2000);
    Clip const* const clip = place(*content, video(8000), Timeline::VideoTrack, 2000, 3000);
    Document const* const document = offer(content);
    auto const deleteClip = [&](Clip const* gone) {
        EditTest::TimelineEdit edit(editor, document);
        edit->clips.erase(gone);
        nextTurn();
    };
    deleteClip(clip);
    requests.undoRedo(document, UndoRedo::Undo);
    Clip const* const back = videoTrack(document)[1];
    {
        EditTest::ClipEdit edit(clipEditor, back);
        edit->volume = 35;
    }
    nextTurn();
    deleteClip(back);
    requests.undoRedo(document, UndoRedo::Undo);
    std::vector<Clip const*> const clips = videoTrack(document);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1]->volume, 35);
}

} // namespace
