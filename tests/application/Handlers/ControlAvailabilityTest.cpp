/*
 * Checks which conditions the availability controller turns on or off as the timeline, the
 * selection, the play-head and the special modes change. Tests either ask evaluate for a rule's
 * value, which is up to date at once, or register controls and read their state, which follows a
 * changed document only after the deferred pass that settle runs. Switching editing or single
 * conditions off reaches registered controls without a pass. Clips have to be added before
 * offerTimeline hands them over, and selecting adds to the selection, so the table tests clear it
 * before each row.
 */
#include "AvailabilityTestSupport.h"

#include "ControlConditions.h"
#include "IPCController.h"

#include "Timeline/Object.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace AvailabilityTest;
using Timeline::Clip;
namespace A = Action;

// Adds nothing to the shared fixture; it gives the tests of this file their suite name.
class ControlAvailabilityTest : public AvailabilityFixture
{
};

// Nothing calls offerTimeline here, so the controllers have the shown composition but no project
// timeline.
TEST_F(ControlAvailabilityTest, BeforeTheTimelineTheRulesThatReadItAreOff)
{
    for (QString const& name : {A::COND_EXPORT, A::COND_SELECTION, A::COND_VIDEOSELECTED, A::COND_SPLIT,
                                A::COND_SLIDESHOW, A::COND_VOICEOVER, A::COND_BEATDETECTION, A::COND_INSPECTOR})
        EXPECT_FALSE(availability->evaluate(name)) << name.toStdString();
    // These do not need the timeline: the play-head has room in the 10 s composition, and a name
    // that no rule knows counts as on, so a control with such a condition stays usable.
    for (QString const& name : {A::COND_COMPOSITION, A::COND_FULLSCREEN, A::COND_GOFORWARD, A::COND_EDITABLE,
                                A::COND_PROJECT, A::COND_WORKSPACE, QStringLiteral("noSuchCondition")})
        EXPECT_TRUE(availability->evaluate(name)) << name.toStdString();
}

// A control shows its state once the pass after its registration has run: hidden or disabled
// while the document cannot undo, and back after an edit.
TEST_F(ControlAvailabilityTest, UndoDrivesVisibilityOrEnabledState)
{
    auto const [video, sound] = clips.addVideoWithSound(0);
    offerTimeline();
    // The same condition drives both actions. The flag makes the first one hide; the second one is
    // greyed out and stays visible.
    QAction* const hidden = control(A::COND_UNDO, true);
    QAction* const disabled = control(A::COND_UNDO);
    EXPECT_TRUE(hidden->isVisible() && disabled->isEnabled()) << "untouched until the pass";
    settle();
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_TRUE(disabled->isVisible());

    editor.setVolume(video, 50);
    // The edit reaches the undo history and then the controls through the event loop. One pass
    // sets both actions, so the second needs no wait of its own.
    ASSERT_TRUE(waitUntil([hidden] { return hidden->isVisible(); }));
    EXPECT_TRUE(disabled->isEnabled());
}

// The whole text is the name: no list, no negation.
TEST_F(ControlAvailabilityTest, AConditionWithACommaIsOneUnknownName)
{
    // Undo is off at this point, so a controller that split the text at the comma would disable
    // the action in the first pass.
    QAction* const both = control("undo,redo");
    settle();
    EXPECT_TRUE(both->isEnabled());
    availability->disableConditions({"undo"});
    EXPECT_TRUE(both->isEnabled());
    availability->disableConditions({"undo,redo"});
    EXPECT_FALSE(both->isEnabled());
}

// The three selections ask for an update each, but the pass is deferred and runs once for all of
// them.
TEST_F(ControlAvailabilityTest, ChangesBeforeTheNextTurnCostOnePass)
{
    auto const [video, sound] = clips.addVideoWithSound(0);
    Clip const* const music = clips.add(Clip::AudioClip, Timeline::MusicTrack, 0);
    offerTimeline();
    CountingControl selection(A::COND_SELECTION);
    availability->parseControl(&selection);
    settle();
    // The passes up to here have set the control too, so the test compares with this count and not
    // with zero.
    int const before = selection.sets;
    editor.select({video});
    editor.select({sound});
    editor.select({music});
    settle();
    // A pass for each selection would give before + 3.
    EXPECT_EQ(selection.sets, before + 1);
    EXPECT_TRUE(selection.enabled);
}

// No settle follows the two calls of setEditingEnabled: the controls have to change within the
// call.
TEST_F(ControlAvailabilityTest, TheEditingGroupGoesOffAndComesBackAtOnce)
{
    auto const [video, sound] = clips.addVideoWithSound(0);
    offerTimeline();
    editor.select({video});
    settle();
    QAction* const selection = control(A::COND_SELECTION);
    QAction* const split = control(A::COND_SPLIT);
    QAction* const undo = control(A::COND_UNDO);
    QAction* const exporting = control(A::COND_EXPORT);
    settle();
    ASSERT_TRUE(selection->isEnabled());

    availability->setEditingEnabled(false);
    EXPECT_FALSE(selection->isEnabled());
    EXPECT_FALSE(split->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(availability->conditionEnabled(A::COND_EDITABLE));
    // The composition may or may not have been built by now, so the expected value is taken from
    // the timeline. Either way the editing switch must not change it.
    EXPECT_EQ(exporting->isEnabled(), timeline->composition != nullptr) << "not in the group";

    availability->setEditingEnabled(true);
    EXPECT_TRUE(selection->isEnabled());
    // Nothing has been edited, so undo was off before the switch. Switching editing on again gives
    // each rule its own value back and does not force it on.
    EXPECT_FALSE(undo->isEnabled()) << "its own value again";
}

TEST_F(ControlAvailabilityTest, AVoiceOverTurnsTheProjectAndThePositioningOff)
{
    clips.addVideoWithSound(0);
    offerTimeline();
    // In the middle of the 10 s, stepping is possible both ways, so both step conditions can only
    // go off because of the voice-over.
    shown.moveTo(1000);
    settle();
    QStringList const off = {A::COND_PROJECT,          A::COND_FULLSCREEN, A::COND_GOFORWARD, A::COND_GOBACKWARD,
                             A::COND_PROJECT_SETTINGS, A::COND_TIMELINE,   A::COND_POSITIONING, A::COND_SLIDESHOW,
                             A::COND_UNDO};
    QStringList const unaffected = {A::COND_WORKSPACE, A::COND_COMPOSITION};
    availability->setVoiceOverInProgress(true);
    for (QString const& name : off)
        EXPECT_FALSE(availability->evaluate(name)) << name.toStdString();
    for (QString const& name : unaffected)
        EXPECT_TRUE(availability->evaluate(name)) << name.toStdString();
    availability->setVoiceOverInProgress(false);
    for (QString const& name : {A::COND_PROJECT, A::COND_FULLSCREEN, A::COND_GOFORWARD, A::COND_SLIDESHOW})
        EXPECT_TRUE(availability->evaluate(name)) << name.toStdString();
}

// With a transition selected the inspector is available in every row, even with no clip. Without
// one, clips of different kinds or two titles turn it off, while two video clips with their sound
// leave it on.
TEST_F(ControlAvailabilityTest, TheInspectorFollowsTheSelectionOrTheSelectedTransition)
{
    Clip const* const firstTitle = clips.add(Clip::TitleClip, Timeline::TitleTrack, 0);
    Clip const* const secondTitle = clips.add(Clip::TitleClip, Timeline::TitleTrack, 5000);
    auto const [firstVideo, firstSound] = clips.addVideoWithSound(0);
    // The second pair starts at 4000, exactly where the first one ends, so the clips on a track
    // touch without overlapping.
    auto const [secondVideo, secondSound] = clips.addVideoWithSound(4000);
    offerTimeline();
    struct Case
    {
        char const* what;
        std::vector<Clip const*> selected;
        bool alone;
        bool withTransition;
    };
    Case const cases[] = {
        {"one title", {firstTitle}, true, true},
        {"two titles", {firstTitle, secondTitle}, false, true},
        {"two video clips with their sound", {firstVideo, secondVideo, firstSound, secondSound}, true, true},
        {"a video clip and a title", {firstVideo, firstTitle}, false, true},
        {"nothing", {}, false, true},
    };
    std::vector<Clip const*> const all = {firstTitle, secondTitle, firstVideo, firstSound, secondVideo, secondSound};
    for (Case const& test : cases)
    {
        // Selecting adds to what is selected, so the clips of the row before have to go first.
        editor.unselect(all);
        editor.select(test.selected);
        availability->setTransitonSelected(false);
        EXPECT_EQ(availability->evaluate(A::COND_INSPECTOR), test.alone) << test.what;
        availability->setTransitonSelected(true);
        EXPECT_EQ(availability->evaluate(A::COND_INSPECTOR), test.withTransition) << test.what;
    }
}

// In these rows beat detection is on when exactly one sound clip is selected, with or without a
// video clip beside it. The single video condition is stricter: a video clip and its own sound
// pass, but the music beside a video clip counts as a second item.
TEST_F(ControlAvailabilityTest, SelectionRulesCountAVideoClipWithItsSoundOnce)
{
    auto const [video, sound] = clips.addVideoWithSound(0);
    auto const [other, otherSound] = clips.addVideoWithSound(4000);
    Clip const* const music = clips.add(Clip::AudioClip, Timeline::MusicTrack, 0);
    Clip const* const voice = clips.add(Clip::AudioClip, Timeline::LinkedAudioTrack, 0);
    offerTimeline();
    struct Case
    {
        char const* what;
        std::vector<Clip const*> selected;
        bool videoSelected;
        bool oneVideo;
        bool beats;
    };
    Case const cases[] = {
        {"a video clip with its sound", {video, sound}, true, true, true},
        {"two video clips", {video, other}, true, false, false},
        {"the music", {music}, false, false, true},
        {"the music with a video clip", {music, video}, true, false, true},
        {"two sound clips", {music, voice}, false, false, false},
        {"its sound alone", {otherSound}, false, false, true},
    };
    std::vector<Clip const*> const all = {video, sound, other, otherSound, music, voice};
    for (Case const& test : cases)
    {
        editor.unselect(all);
        editor.select(test.selected);
        // No row is empty, so the plain selection condition holds in each of them.
        EXPECT_TRUE(availability->evaluate(A::COND_SELECTION)) << test.what;
        EXPECT_EQ(availability->evaluate(A::COND_VIDEOSELECTED), test.videoSelected) << test.what;
        EXPECT_EQ(availability->evaluate(A::COND_ONEVIDEOSELECTED), test.oneVideo) << test.what;
        EXPECT_EQ(availability->evaluate(A::COND_BEATDETECTION), test.beats) << test.what;
    }
}

// The shown composition runs from 0 to 10 s; both ends test the same way.
TEST_F(ControlAvailabilityTest, ThePlayHeadAtEitherEndStopsTheStepsThere)
{
    // The voice-over needs a clip on the video track. That clip ends at 4000, yet the voice-over
    // stays on at 5000 and 9999: the rule asks whether the track has a clip, not whether one lies
    // under the play-head.
    clips.addVideoWithSound(0);
    offerTimeline();
    QAction* const forward = control(A::COND_GOFORWARD);
    QAction* const backward = control(A::COND_GOBACKWARD);
    QAction* const voiceOver = control(A::COND_VOICEOVER);
    struct Case
    {
        long long position;
        bool forward;
        bool backward;
    };
    // A play-head past the end (the composition shortened under it) has no room either.
    for (Case const test : {Case{0, true, false}, Case{5000, true, true}, Case{9999, true, true},
                            Case{10000, false, true}, Case{10500, false, true}})
    {
        shown.moveTo(test.position);
        // The test reads the actions and not the rules, so the pass has to run after each move.
        settle();
        EXPECT_EQ(forward->isEnabled(), test.forward) << test.position;
        EXPECT_EQ(voiceOver->isEnabled(), test.forward) << test.position;
        EXPECT_EQ(backward->isEnabled(), test.backward) << test.position;
    }
    // The last move left the play-head at 10500, where stepping back was still possible. It goes
    // off now because there is no composition to step in.
    availability->setComposition(nullptr);
    settle();
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_FALSE(backward->isEnabled());
}

// Titles and music alone give the voice-over nothing to play under.
TEST_F(ControlAvailabilityTest, AVoiceOverNeedsTheVideoTrack)
{
    clips.add(Clip::TitleClip, Timeline::TitleTrack, 0);
    clips.add(Clip::AudioClip, Timeline::MusicTrack, 0);
    offerTimeline();
    // Leaves room on both sides of the play-head, so the position cannot be what turns the
    // voice-over off.
    shown.moveTo(1000);
    EXPECT_FALSE(availability->evaluate(A::COND_VOICEOVER));
    EXPECT_FALSE(availability->evaluate(A::COND_SLIDESHOW));
}

// The play head moves many times between two edits; what the rules read of the clips follows
// each edit and each change of the selection.
TEST_F(ControlAvailabilityTest, TheRulesFollowTheClipsAcrossMovesOfThePlayHead)
{
    auto const [video, sound] = clips.addVideoWithSound(0);
    Clip const* const music = clips.add(Clip::AudioClip, Timeline::MusicTrack, 0);
    offerTimeline();
    // Each evaluate below follows a move of the play-head, so a value kept from before an edit or
    // a selection change would show up as a wrong answer.
    editor.select({video, sound});
    shown.moveTo(1000);
    EXPECT_TRUE(availability->evaluate(A::COND_SELECTION));
    EXPECT_TRUE(availability->evaluate(A::COND_VOICEOVER));
    EXPECT_TRUE(availability->evaluate(A::COND_SLIDESHOW));
    EXPECT_TRUE(availability->evaluate(A::COND_BEATDETECTION)) << "a video clip with its sound";

    shown.moveTo(2000);
    // The sound stays selected, so adding the music makes two sound clips and beat detection goes
    // off.
    editor.unselect({video});
    editor.select({music});
    shown.moveTo(3000);
    EXPECT_FALSE(availability->evaluate(A::COND_BEATDETECTION)) << "two sound clips";
    editor.unselect({sound});
    shown.moveTo(3500);
    EXPECT_TRUE(availability->evaluate(A::COND_BEATDETECTION)) << "the music alone";
    EXPECT_TRUE(availability->evaluate(A::COND_VOICEOVER));

    // Clips that are not selected leave the timeline.
    editor.edit([video = video, sound = sound](Timeline::Object& edited) {
        // Both clips go, since the voice-over and slideshow checks below need the video track
        // empty. The music stays as the one selected clip.
        edited.clips.erase(video);
        edited.clips.erase(sound);
    });
    // The edit reaches the timeline through the event loop. A structured binding cannot be
    // captured by name in C++17, hence the copies in the capture list.
    ASSERT_TRUE(waitUntil([this, video = video] { return timeline->clips.count(video) == 0; }));
    shown.moveTo(4000);
    EXPECT_TRUE(availability->evaluate(A::COND_SELECTION)) << "the music stays selected";
    EXPECT_FALSE(availability->evaluate(A::COND_VOICEOVER)) << "nothing on the video track";
    EXPECT_FALSE(availability->evaluate(A::COND_SLIDESHOW));
}

// The project's play-head on the project's composition decides where a cut falls.
TEST_F(ControlAvailabilityTest, SplitNeedsTheCutInsideASelectedClip)
{
    auto const [video, sound] = clips.addVideoWithSound(0);
    // Runs from 4000 to 8000 with its transition in the last 1000 ms. A cut at 7500 falls into the
    // transition and is refused; one at 5000 lies before it and is allowed.
    Clip const* const withTransition = clips.add(Clip::VideoClip, Timeline::VideoTrack, 4000, 1000);
    Clip const* const title = clips.add(Clip::TitleClip, Timeline::TitleTrack, 0);
    offerTimeline();
    // The project's composition is built after the timeline is offered, and the play-head can only
    // be attached once it exists.
    ASSERT_TRUE(waitUntil([this] { return timeline->composition != nullptr; }));
    // Only the play-head of this object is used. Its own composition has no length and plays no
    // part.
    Shown projectHead(0);
    {
        // The block ends the setter's life before the assertion below reads the marker.
        Composition::CompositionView::SetterChain give(projectHead, timeline->composition);
        give->marker = &projectHead.playHead;
    }
    ASSERT_EQ(timeline->composition->marker, &projectHead.playHead);
    struct Case
    {
        char const* what;
        std::vector<Clip const*> selected;
        long long position;
        bool split;
    };
    // A cut needs room on both sides: 0 lies on the clip's edge, and 3995 leaves only 5 ms before
    // the end at 4000.
    Case const cases[] = {
        {"inside the video clip", {video}, 2000, true},
        {"at its start", {video}, 0, false},
        {"5 ms before its end", {video}, 3995, false},
        {"its sound only (not cut by itself)", {sound}, 2000, false},
        {"in the transition at the clip's end", {withTransition}, 7500, false},
        {"before the transition", {withTransition}, 5000, true},
        {"a title", {title}, 1000, true},
        {"nothing selected", {}, 2000, false},
    };
    std::vector<Clip const*> const all = {video, sound, withTransition, title};
    for (Case const& test : cases)
    {
        editor.unselect(all);
        editor.select(test.selected);
        // Moves the project's play-head; the one of the shown composition stays where it is
        // throughout this test.
        projectHead.moveTo(test.position);
        EXPECT_EQ(availability->evaluate(A::COND_SPLIT), test.split) << test.what;
    }
    {
        // The play-head is a local that dies with this test, while the timeline's composition
        // lives on in the fixture. Left in place, the marker would point to a destroyed object.
        Composition::CompositionView::SetterChain take(projectHead, timeline->composition);
        take->marker = nullptr;
    }
}

TEST_F(ControlAvailabilityTest, TheSiblingApplicationsFollowTheirStartState)
{
    // Whether they can start depends on the machine, so the expected value is asked of the IPC
    // controller and not written down.
    EXPECT_EQ(availability->evaluate(A::COND_OXBRIN), IPC::Controller::instance().canStartOX());
    EXPECT_EQ(availability->evaluate(A::COND_TALDOR), IPC::Controller::instance().canStartTD());
}

// Menus and their actions, and a widget tree, are registered; a destroyed control leaves.
TEST_F(ControlAvailabilityTest, ParsedControlsTakeTheirStateUntilTheyAreDestroyed)
{
    // The menu bar and the panel are locals and die before the fixture's controller, so their
    // controls also have to leave it when the test ends.
    QMenuBar bar;
    QMenu* const file = bar.addMenu("File");
    file->setProperty(A::COND_PROPERTY, A::COND_PROJECT);
    QAction* const paste = file->addAction("Paste");
    paste->setProperty(A::COND_PROPERTY, A::COND_PASTE);
    QWidget panel;
    // The buttons sit two levels below the panel, so parse has to go down the whole tree to find
    // them.
    auto* const frame = new QWidget(&panel);
    auto* button = new QPushButton(frame);
    button->setProperty(A::COND_PROPERTY, A::COND_PASTE);
    auto* const otherButton = new QPushButton(frame);
    otherButton->setProperty(A::COND_PROPERTY, A::COND_PASTE);
    availability->parse(&bar);
    availability->parse(&panel);
    settle();
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(file->isEnabled());

    // The next calls go over the controls of the paste condition, which must no longer include
    // this button.
    delete button;
    availability->disableConditions({A::COND_PASTE});
    availability->enableConditions({A::COND_PASTE});
    availability->disableConditions({A::COND_PROJECT});
    // Enabling the condition again only lifts the block: the paste rule itself was off before, so
    // the button stays disabled.
    EXPECT_FALSE(otherButton->isEnabled());
    EXPECT_FALSE(file->isEnabled());
}

} // namespace
