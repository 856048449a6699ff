/*
 * Drives the timeline scene's editing commands through its methods, keys, mouse and menus, and
 * checks what reaches the document, the shared selection and the play head. A test builds a draft
 * document, shows it in the scene, acts, and then calls settle() before it reads results.
 * Selection is read and set through modelSelection rather than the items, so both directions
 * between scene and model are covered. Clip positions and lengths are milliseconds, and the scaled
 * scene uses the same numbers as x coordinates.
 */
#include "SceneEditFixture.h"

#include "Edit/EditPanel.h"

namespace {

using namespace SceneEditTest;

// The clipboard commands go to the document state: copy and cut without a position, paste at
// the play head, or at 0 without one.
TEST_F(SceneEdit, SendsCopyCutAndPasteWithThePlayHead)
{
    // Declared before the first paste, since all four requests have to be collected, that one
    // included.
    Heard<State::CopyPaste<Timeline::Object>> heard;
    Timeline::Object const* const shown = showThreePhotos();
    // No play head is attached yet, so this request is the one expected at position 0.
    scene->paste();
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    playHead.moveTo(7300);
    settle();
    scene->copy();
    scene->cut();
    scene->paste();

    using Request = State::CopyPaste<Timeline::Object>;
    // Stops the test on a wrong count, because the loop below indexes the four expected rows by
    // message number.
    ASSERT_EQ(heard.messages.size(), 4U);
    struct Expected
    {
        std::uint32_t action;
        long long position;
    };
    // Rows stand in call order. Copy and cut keep position 0 although the play head is already at
    // 7300 by then; only the second paste takes it over.
    Expected const expected[] = {{Request::Paste, 0}, {Request::Copy, 0}, {Request::Cut, 0}, {Request::Paste, 7300}};
    for (std::size_t i = 0; i < heard.messages.size(); ++i)
    {
        EXPECT_EQ(heard.messages[i].target, shown);
        EXPECT_EQ(heard.messages[i].action, expected[i].action) << i;
        EXPECT_EQ(heard.messages[i].position, expected[i].position) << i;
    }
}

// Delete removes the selected clips in one change; with a lone transition selected, only the
// transition goes, its clip's transition and duration in one undo step.
TEST_F(SceneEdit, DeletesTheSelectedClipsOrTheSelectedTransitionAlone)
{
    Heard<State::Transaction<Timeline::Object>> transactions;
    Timeline::Object* const document = draft();
    Clip* const first = photo();
    first->transition = new Transition::Object;
    // The last argument is the transition's duration: 1500 here, which has to be 0 once the
    // transition is deleted.
    place(*document, first, Timeline::VideoTrack, 0, 5000, 1500);
    Clip const* const second = place(*document, photo(), Timeline::VideoTrack, 5000, 5000);
    Clip const* const third = place(*document, photo(), Timeline::VideoTrack, 10000, 5000);
    Timeline::Object const* const shown = showScaled(document);

    QList<TimelineScene::TransitionItem*> const transitions = itemsOfKind<TimelineScene::TransitionItem>();
    ASSERT_EQ(transitions.size(), 1);
    // The transition has to be the only selected item, or remove() would be asked to take clips as
    // well.
    scene->clearSelection();
    transitions.first()->setSelected(true);
    settle();
    scene->remove();
    settle();
    // All three clips stay, the transition's own clip among them.
    EXPECT_EQ(shown->clips.size(), 3U);
    EXPECT_EQ(first->transition, nullptr);
    EXPECT_EQ(shown->clips.at(first).transitionDuration, 0);
    // One Start and one Commit around both edits, the cleared pointer and the zeroed duration,
    // make them a single undo step.
    ASSERT_EQ(transactions.messages.size(), 2U);
    EXPECT_EQ(transactions.messages[0].action, State::Transaction<Timeline::Object>::Start);
    EXPECT_EQ(transactions.messages[1].action, State::Transaction<Timeline::Object>::Commit);

    modelSelection.select({second, third});
    settle();
    // Counted just before the removal, so the difference covers this command alone: two clips go,
    // yet one request is made.
    int const requests = owner.changeRequests();
    scene->remove();
    settle();
    EXPECT_EQ(owner.changeRequests(), requests + 1);
    EXPECT_EQ(trackOrder(shown, Timeline::VideoTrack), (std::vector<Clip const*>{first}));
}

// Selecting a video clip in the model shows its sound selected too, and the widened selection
// goes back to the model once.
TEST_F(SceneEdit, SelectsTheSoundOfASelectedVideoClip)
{
    Timeline::Object* const document = draft();
    Clip const* const clip = place(*document, video(6000), Timeline::VideoTrack, 0, 6000);
    Clip const* const clipSound = place(*document, sound(6000), Timeline::VideoSoundTrack, 0, 6000);
    // The link is what tells the two sounds apart. The music has the same start and length as the
    // video but no link, so it has to stay unselected.
    link(*document, clipSound, clip);
    Clip const* const music = place(*document, sound(6000), Timeline::MusicTrack, 0, 6000);
    Timeline::Object const* const shown = showScaled(document);

    modelSelection.select({clip});
    settle();
    EXPECT_TRUE(itemOf(clipSound)->isSelected());
    EXPECT_FALSE(itemOf(music)->isSelected());
    EXPECT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{clip, clipSound}));
}

// The new clips of a change become the selection, and the play head goes to the earliest.
TEST_F(SceneEdit, SelectsAddedClipsAndMovesThePlayHeadToTheEarliest)
{
    Timeline::Object const* const shown = showThreePhotos();
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    settle();
    Clip* const late = photo();
    Clip* const early = photo();
    // The later clip is placed first, so a play head that merely followed the first added clip
    // would end at 9000 instead of 2000.
    owner.change(shown, [&](Timeline::Object& copy) {
        place(copy, late, Timeline::OverlayTrack, 9000, 2000);
        place(copy, early, Timeline::OverlayTrack, 2000, 2000);
        // The callback edits a copy of the document, so the clips are given the shown document as
        // their timeline, not the copy.
        late->timeline = shown;
        early->timeline = shown;
    });
    settle();
    EXPECT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{late, early}));
    EXPECT_EQ(playHead.marker().position, 2000);
}

// The arrow keys step from clip to clip; with nothing selected the first step takes the
// topmost, then leftmost visible clip.
TEST_F(SceneEdit, StepsFromClipToClipWithTheArrowKeys)
{
    Timeline::Object const* const shown = showThreePhotos();
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    scene->clearSelection();
    settle();
    view->setFocus();

    // With no clip to step from, the first key press has to land on the first photo rather than
    // pass over it to the second.
    QTest::keyClick(view, Qt::Key_Right);
    settle();
    EXPECT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{a}));
    QTest::keyClick(view, Qt::Key_Right);
    settle();
    EXPECT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{b}));
    // The play head follows the step to the start of the second photo, 5000.
    EXPECT_EQ(playHead.marker().position, 5000);
    QTest::keyClick(view, Qt::Key_Left);
    settle();
    EXPECT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{a}));
}

// A press on empty space and a drag over two clips select them by a rubber band.
TEST_F(SceneEdit, SelectsClipsByARubberBand)
{
    Timeline::Object const* const shown = showThreePhotos();
    scene->clearSelection();
    settle();
    double const below = itemOf(a)->sceneBoundingRect().bottom() + 30;
    // The start point must hit no item, since a press on a clip would begin dragging that clip
    // instead of a band.
    ASSERT_EQ(scene->itemAt(QPointF(1000, below), view->transform()), nullptr);

    // The band spans 1000 to 7000, so it meets the photos starting at 0 and 5000 but not the one
    // at 10000. It reaches only up to the clips' centre line, so touching a clip is enough to
    // select it.
    drag(QPointF(1000, below), QPointF(7000, centreOf(a).y()));
    settle();
    EXPECT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{a, b}));
}

// "Delete all transitions" takes every transition in one undo step.
TEST_F(SceneEdit, DeletesAllTransitionsInOneStep)
{
    Heard<State::Transaction<Timeline::Object>> transactions;
    Timeline::Object* const document = draft();
    Clip* const first = photo();
    first->transition = new Transition::Object;
    Clip* const second = photo();
    second->transition = new Transition::Object;
    // Each following clip starts where the one before ends less the transition: 0 + 5000 - 1000 =
    // 4000, then 4000 + 5000 - 1000 = 8000.
    place(*document, first, Timeline::VideoTrack, 0, 5000, 1000);
    place(*document, second, Timeline::VideoTrack, 4000, 5000, 1000);
    place(*document, photo(), Timeline::VideoTrack, 8000, 5000);
    Timeline::Object const* const shown = showScaled(document);

    // value() returns null for an index outside the list, hence the check before the action is
    // used.
    QAction* const removeAll = scene->menuActions().value(TimelineScene::ActionRemoveAllTransitions);
    ASSERT_NE(removeAll, nullptr);
    EXPECT_EQ(removeAll->text(), QStringLiteral("Delete all transitions"));
    removeAll->trigger();
    settle();

    EXPECT_EQ(first->transition, nullptr);
    EXPECT_EQ(second->transition, nullptr);
    EXPECT_EQ(shown->clips.at(first).transitionDuration, 0);
    EXPECT_EQ(shown->clips.at(second).transitionDuration, 0);
    // Two transitions are removed, but there is still just one Start and one Commit.
    ASSERT_EQ(transactions.messages.size(), 2U);
    EXPECT_EQ(transactions.messages[0].action, State::Transaction<Timeline::Object>::Start);
    EXPECT_EQ(transactions.messages[1].action, State::Transaction<Timeline::Object>::Commit);
}

// The fifteen actions carry their availability and hotkey tags for the window.
TEST_F(SceneEdit, GivesItsActionsTheirTagsAndTexts)
{
    struct Row
    {
        // Used as an index into menuActions(), so the order of that list has to match the enum.
        TimelineScene::MenuAction key;
        char const* text;
        // Null means the property must not be set at all.
        char const* hotkeyTag;
        char const* condition;
    };
    Row const rows[] = {
        {TimelineScene::ActionProperties, "Properties", nullptr, "inspector"},
        {TimelineScene::ActionTogglePlaying, "Play / Pause", nullptr, "composition"},
        {TimelineScene::ActionSplit, "Split", "split", "split"},
        {TimelineScene::ActionPaste, "Paste", "paste", "paste"},
        {TimelineScene::ActionRemove, "Delete", "delete", "selection"},
        {TimelineScene::ActionRemoveTransition, "Delete transition", "delete", nullptr},
        {TimelineScene::ActionTransitionProperties, "Transition properties", nullptr, nullptr},
        {TimelineScene::ActionRemoveBeats, "Remove Beats", nullptr, "beatdetection"},
    };
    QList<QAction*> const actions = scene->menuActions();
    // Checked before the loop, which dereferences what value() returns.
    ASSERT_EQ(actions.size(), 15);
    for (Row const& row : rows)
    {
        QAction const* const action = actions.value(row.key);
        EXPECT_EQ(action->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(action->property("hotkeyTag").toString(), QString::fromLatin1(row.hotkeyTag)) << row.text;
        // A missing property and a null text both compare as an empty string above, so presence is
        // compared separately.
        EXPECT_EQ(action->property("hotkeyTag").isValid(), row.hotkeyTag != nullptr) << row.text;
        EXPECT_EQ(action->property("condition").isValid(), row.condition != nullptr) << row.text;
    }
}

// The menu fits what is under the pointer: a transition, a clip (which becomes the only
// selected one), or empty space.
TEST_F(SceneEdit, OffersTheActionsOfWhatIsUnderTheContextMenu)
{
    Timeline::Object* const document = draft();
    Clip* const first = photo();
    first->transition = new Transition::Object;
    place(*document, first, Timeline::VideoTrack, 0, 5000, 1500);
    Clip const* const second = place(*document, photo(), Timeline::VideoTrack, 3500, 5000);
    Clip const* const music = place(*document, sound(6000), Timeline::MusicTrack, 0, 6000);
    Timeline::Object const* const shown = showScaled(document);

    // Another clip is selected first, to show that the context menu replaces the selection instead
    // of adding to it.
    modelSelection.select({music});
    settle();
    EXPECT_EQ(contextMenuAt(centreOf(second)),
              (QStringList{"-", "Play / Pause", "-", "Split", "-", "Copy", "Cut", "Paste", "Delete"}));
    EXPECT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{second}));

    QList<TimelineScene::TransitionItem*> const transitions = itemsOfKind<TimelineScene::TransitionItem>();
    ASSERT_EQ(transitions.size(), 1);
    EXPECT_EQ(contextMenuAt(transitions.first()->sceneBoundingRect().center()),
              (QStringList{"Transition properties", "-", "Play / Pause", "-", "Delete transition",
                           "Delete all transitions"}));

    // Empty in both directions: below the music, and at 12000, past the last clip's end at 3500 +
    // 5000 = 8500.
    double const below = itemOf(music)->sceneBoundingRect().bottom() + 40;
    EXPECT_EQ(contextMenuAt(QPointF(12000, below)), (QStringList{"Play / Pause", "Play All", "-", "Paste"}));
}

// The toolbar's split cuts the clip the scene selected at the play head the scene moved.
TEST_F(SceneEdit, SplitsTheClipClickedAtThePlayHead)
{
    Timeline::Object* const document = draft();
    a = place(*document, photo(QStringLiteral("A")), Timeline::VideoTrack, 0, 4000);
    b = place(*document, video(6000, QStringLiteral("B")), Timeline::VideoTrack, 4000, 6000);
    Timeline::Object const* const shown = showScaled(document);
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    // The panel is given the document and nothing of the scene, so the split can work only from
    // the selection and play head they share.
    EditPanel toolbar;
    toolbar.setTimeline(shown);
    settle();

    // Press and release at one point make a plain click, which both selects the clip and moves the
    // play head. 7000 lies inside B, which runs from 4000 to 10000.
    press(QPointF(7000, centreOf(b).y()));
    release(QPointF(7000, centreOf(b).y()));
    settle();
    ASSERT_EQ(playHead.marker().position, 7000);
    ASSERT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{b}));
    toolbar.splitCurrent();
    settle();
    // A stays whole and B becomes two pieces, which makes three.
    EXPECT_EQ(shown->trackTiming(Timeline::VideoTrack).size(), 3U);
    toolbar.setTimeline(nullptr);
}

// The menu runs its own event loop: a clip that the document lost meanwhile is asked for
// nothing.
TEST_F(SceneEdit, ForgetsTheMenusClipWhenTheDocumentLosesItMeanwhile)
{
    // The file record stores a pointer to this string, so the string is declared first and
    // outlives it.
    Types::String const path(QStringLiteral("/videos/a.mp4"));
    Media::File file;
    file.path = &path;
    Timeline::Object* const document = draft();
    Clip* const clip = video(6000, QStringLiteral("A"));
    clip->file = &file;
    place(*document, clip, Timeline::VideoTrack, 0, 6000);
    Timeline::Object const* const shown = showScaled(document);
    QSignalSpy const asked(scene, &TimelineScene::fileInfoRequested);

    // Queued before the event is sent, because sendEvent() does not return while the menu is open.
    // The timer fires inside the menu's own loop, when the clip under the pointer has already been
    // chosen.
    QTimer::singleShot(0, [this, shown, clip] {
        owner.change(shown, [clip](Timeline::Object& copy) { copy.removeClip(clip); });
        scene->menuActions().value(TimelineScene::ActionFileInfo)->trigger();
        // Closing the popup ends the menu's loop; without it the sendEvent() call below would
        // never return.
        if (auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            menu->close();
    });
    QPoint const at = viewPoint(QPointF(3000, centreOf(clip).y()));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    settle();
    EXPECT_EQ(asked.count(), 0);
    // Shows that the timer ran and the clip really left, so the zero count above is not just a
    // menu that did nothing.
    EXPECT_EQ(shown->clips.count(clip), 0U);
}

} // namespace
