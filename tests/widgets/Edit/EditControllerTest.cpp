#include "EditFixture.h"

#include "Edit/ClipAccess.h"
#include "Edit/EditController.h"
#include "Edit/TimelineAgent.h"

#include <QTest>

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace EditToolTest;
using Calls = std::vector<std::string>;

// An editor as the tools are: one agent, one clip access and one controller, whose commands
// it records with the clips current at the time. A hook runs inside load() when set.
class RecordingEditor
{
public:
    RecordingEditor(std::function<std::string(ClipSet const&)> names, ClipAccess::Predicate predicate)
        : agent("RecordingEditor")
        , access(agent, std::move(predicate))
        , controller(access, false, nullptr)
    {
        auto const record = [this, names](char const* command) {
            return [this, names, command] { calls.push_back(command + ("(" + names(access.currentClips()) + ")")); };
        };
        QObject::connect(&controller, &EditController::load, record("load"));
        QObject::connect(&controller, &EditController::apply, record("apply"));
        QObject::connect(&controller, &EditController::reset, record("reset"));
        QObject::connect(&controller, &EditController::load, [this] {
            if (duringLoad)
                duringLoad();
        });
        QObject::connect(&controller, &EditController::enableChanged,
                         [this](bool on) { calls.push_back(on ? "enabled" : "disabled"); });
    }

    TimelineAgent agent;
    ClipAccess access;
    EditController controller;
    Calls calls;
    std::function<void()> duringLoad;
};

class EditControllerTest : public EditFixture
{
protected:
    EditControllerTest()
    {
        Document* const content = draft();
        a = named(place(*content, video(8000), Timeline::VideoTrack, 0, 4000), "A");
        b = named(place(*content, video(8000), Timeline::VideoTrack, 4000, 4000), "B");
        c = named(place(*content, video(8000), Timeline::VideoTrack, 8000, 4000), "C");
        Clip const* sound = nullptr;
        named(videoWithSound(*content, 12000, 4000, &sound), "D");
        soundOfD = named(sound, "D-sound");
        music = named(place(*content, EditTest::TimelineEditing::sound(9000), Timeline::MusicTrack, 0, 9000), "M");
        document = offer(content);
    }

    // An editor that accepts any set without music, following the document, switched on.
    std::unique_ptr<RecordingEditor> editorOnDocument()
    {
        auto made = std::make_unique<RecordingEditor>([this](ClipSet const& clips) { return namesOf(clips); },
                                                      [this](ClipSet const& clips) { return clips.count(music) == 0; });
        made->agent.setTimeline(document);
        made->controller.enable();
        pumpAWhile();
        made->calls.clear();
        return made;
    }

    Clip const* a = nullptr;
    Clip const* b = nullptr;
    Clip const* c = nullptr;
    Clip const* soundOfD = nullptr;
    Clip const* music = nullptr;
};

TEST_F(EditControllerTest, SelectionChangesLoadTheAcceptedClips)
{
    std::unique_ptr<RecordingEditor> const tool = editorOnDocument();
    struct Row
    {
        char const* name;
        ClipSet selection;
        Calls calls;
    };
    Row const rows[] = {
        {"one clip", {a}, {"load(A)"}},
        {"another clip resets the former first", {b}, {"reset(A)", "load(B)"}},
        {"two clips", {a, b}, {"reset(B)", "load(A,B)"}},
        {"the same clips again", {a, b}, {}},
        {"a refused clip empties the whole set", {a, b, music}, {"reset(A,B)"}},
        {"nothing after nothing", {}, {}},
        {"the sound of a video clip is left out", {soundOfD}, {}},
        {"a video clip with its sound", {soundOfD, c}, {"load(C)"}},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        tool->calls.clear();
        select(row.selection);
        EXPECT_EQ(tool->calls, row.calls);
    }
}

// Without a document the selection passes as it is and the predicate is not asked.
TEST_F(EditControllerTest, WithoutADocumentTheSelectionPassesUnfiltered)
{
    int asked = 0;
    ClipAccess::Predicate const counting = [&asked](ClipSet const&) { ++asked; return false; };
    TimelineAgent agent("Agent");
    ClipAccess access(agent, counting);
    ClipSet set = {a, soundOfD, music};
    access.filterClips(set);
    EXPECT_EQ(set, (ClipSet{a, soundOfD, music}));
    EXPECT_EQ(asked, 0);

    agent.setTimeline(document);
    access.filterClips(set);
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(asked, 1);
}

TEST_F(EditControllerTest, AppliesMergeIntoOneAfterTheFirstRequest)
{
    std::unique_ptr<RecordingEditor> const tool = editorOnDocument();
    select({a});
    pumpAWhile();
    tool->calls.clear();

    tool->controller.scheduleApply();
    QTest::qWait(40);
    tool->controller.scheduleApply();
    waitForApply();
    waitForApply();
    EXPECT_EQ(tool->calls, (Calls{"apply(A)"}));

    tool->calls.clear();
    tool->controller.scheduleApply();
    QTest::qWait(30);
    tool->controller.discardApply();
    waitForApply();
    EXPECT_TRUE(tool->calls.empty());

    // A request made inside the controller's own load is the editor filling its controls.
    tool->duringLoad = [&tool] { tool->controller.scheduleApply(); };
    select({b});
    waitForApply();
    EXPECT_EQ(tool->calls, (Calls{"reset(A)", "load(B)"}));
}

// A change of the selection, the editor switched off, or its clip gone while an apply waits:
// the apply goes to the clips it was made for before the editor is reset.
TEST_F(EditControllerTest, APendingApplyIsCarriedOutBeforeTheReset)
{
    std::unique_ptr<RecordingEditor> const tool = editorOnDocument();
    struct Row
    {
        char const* name;
        std::function<void()> change;
        Calls calls;
    };
    Row const rows[] = {
        {"another clip selected", [this] { select({b}); }, {"apply(A)", "reset(A)", "load(B)"}},
        {"switched off", [&tool] { tool->controller.disable(); }, {"disabled", "apply(A)", "reset(A)"}},
        {"the clip removed", [this] { removeClips({a}); pumpAWhile(); }, {"reset()"}},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        tool->controller.enable();
        select({a});
        pumpAWhile();
        tool->calls.clear();
        tool->controller.scheduleApply();
        row.change();
        waitForApply();
        EXPECT_EQ(tool->calls, row.calls);
        undo();
        pumpAWhile();
    }
}

TEST_F(EditControllerTest, SwitchingLoadsAndResetsOnlyOnAChange)
{
    std::unique_ptr<RecordingEditor> const tool = editorOnDocument();
    select({a});
    tool->calls.clear();

    tool->controller.setEnabled(true);
    EXPECT_TRUE(tool->calls.empty());
    tool->controller.disable();
    EXPECT_EQ(tool->calls, (Calls{"disabled", "reset(A)"}));

    // Switched off, the access still follows the selection; switching on loads what is
    // selected then.
    tool->calls.clear();
    select({c});
    EXPECT_TRUE(tool->calls.empty());
    EXPECT_EQ(tool->access.currentClips(), (ClipSet{c}));
    tool->controller.enable();
    EXPECT_EQ(tool->calls, (Calls{"enabled", "load(C)"}));

    // Switching from inside a load is ignored; with no clips only the switch is told.
    tool->calls.clear();
    tool->duringLoad = [&tool] { tool->controller.disable(); };
    select({b});
    EXPECT_TRUE(tool->controller.isEnabled());
    tool->duringLoad = nullptr;
    selectNone();
    tool->calls.clear();
    tool->controller.disable();
    EXPECT_EQ(tool->calls, (Calls{"disabled"}));
}

// A burst of model changes gives one reload at the next turn of the event loop; a vanished
// clip of an unchanged selection resets the editor, which loads what is left.
TEST_F(EditControllerTest, ModelChangesReloadOnceAfterTheBurst)
{
    std::unique_ptr<RecordingEditor> const tool = editorOnDocument();
    select({a, b});
    tool->calls.clear();
    for (int volume : {80, 60, 40})
    {
        EditTest::ClipEdit edit(clipEditor, a);
        edit->volume = volume;
    }
    EXPECT_TRUE(tool->controller.loadScheduled());
    EXPECT_TRUE(tool->calls.empty());
    pumpAWhile();
    EXPECT_EQ(tool->calls, (Calls{"load(A,B)"}));

    // The selection drops the clip at once; the reload that the removal scheduled follows.
    tool->calls.clear();
    removeClips({a});
    pumpAWhile();
    EXPECT_EQ(tool->calls, (Calls{"reset(B)", "load(B)", "load(B)"}));
}

// A clip's new picture in the timeline (they come one by one for a long timeline after an open)
// reloads no editor; any other change of the clip does, the picture with it included.
TEST_F(EditControllerTest, ANewPictureOfAClipAloneReloadsNothing)
{
    std::unique_ptr<RecordingEditor> const tool = editorOnDocument();
    select({a});
    pumpAWhile();
    Types::Image const first;
    Types::Image const second;
    struct Row
    {
        char const* name;
        Clip const* clip;
        std::function<void(Clip&)> edit;
        Calls calls;
    };
    Row const rows[] = {
        {"a picture", a, [&](Clip& clip) { clip.preview = &first; }, {}},
        {"another picture of the clip", a, [&](Clip& clip) { clip.preview = &second; }, {}},
        {"a picture of another clip", b, [&](Clip& clip) { clip.preview = &first; }, {}},
        {"a picture and a volume", a, [&](Clip& clip) { clip.preview = &second; clip.volume = 50; }, {"load(A)"}},
        {"a volume alone", a, [](Clip& clip) { clip.volume = 70; }, {"load(A)"}},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        tool->calls.clear();
        {
            EditTest::ClipEdit edit(clipEditor, row.clip);
            row.edit(*edit);
        }
        pumpAWhile();
        EXPECT_EQ(tool->calls, row.calls);
    }
}

} // namespace
