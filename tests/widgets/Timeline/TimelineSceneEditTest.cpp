#include "TimelineSceneTestSupport.h"

#include "Timeline/ClipLinksSynchronizer.h"
#include "Timeline/FakeAudioClipItem.h"
#include "Timeline/PlaceholderLineItem.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/SnapAnchors.h"
#include "Timeline/Sticky/StickyArea.h"
#include "Timeline/TrackHeaderItem.h"
#include "Timeline/TransitionItem.h"

#include "Capture/Audio.h"
#include "Selection/View.h"
#include "State/CopyPaste.h"
#include "State/Transaction.h"
#include "Transition/Object.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QScrollBar>
#include <QtTest/QTest>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Timeline::Clip;

// Clips of a track by start.
std::vector<Clip const*> trackOrder(Timeline::Object const* document, int track)
{
    std::vector<Clip const*> clips;
    for (auto const& entry : document->trackTiming(track))
        clips.push_back(entry.second);
    return clips;
}

// Selects clips in the model, as a tool or the window would.
class ModelSelection : public Selection::View<Clip>
{
public:
    ModelSelection()
        : Message::Details::Agent("ModelSelection")
    {
    }

    // The clips of the document become selectable for this view too.
    void follow(Timeline::Object const* document)
    {
        std::vector<Clip const*> arriving;
        for (auto const& entry : document->clips)
        {
            if (listed.insert(entry.first).second)
                arriving.push_back(entry.first);
        }
        std::vector<Clip const*> none;
        observeChanges(arriving.begin(), arriving.end(), none.begin(), none.end());
    }

    void select(std::set<Clip const*> const& clips)
    {
        auto chain = change();
        for (Clip const* clip : selection().selected)
            chain.unselect(clip);
        for (Clip const* clip : clips)
            chain.select(clip);
    }

    std::set<Clip const*> selected(Timeline::Object const* document)
    {
        follow(document);
        return selection().selected;
    }

private:
    std::set<Clip const*> listed;
};

class SceneEdit : public TimelineSceneTest
{
protected:
    // At 25 ms a pixel, so that some 40 s fit into the view; the clips arrive selected, the
    // tests start with none.
    Timeline::Object const* showScaled(Timeline::Object* document)
    {
        Timeline::Object const* const shown = show(document);
        scene->clearSelection();
        scene->setScaleFactor(25);
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
        settle();
        return shown;
    }

    // Three photos of 5 s end to end on the video track.
    Timeline::Object const* showThreePhotos()
    {
        Timeline::Object* const document = draft();
        a = place(*document, photo(QStringLiteral("A")), Timeline::VideoTrack, 0, 5000);
        b = place(*document, photo(QStringLiteral("B")), Timeline::VideoTrack, 5000, 5000);
        c = place(*document, photo(QStringLiteral("C")), Timeline::VideoTrack, 10000, 5000);
        return showScaled(document);
    }

    QPointF centreOf(Clip const* clip) const
    {
        return itemOf(clip)->sceneBoundingRect().center();
    }

    double headerCentreY(Timeline::TrackType track) const
    {
        return scene->trackInfo(track).header->sceneBoundingRect().center().y();
    }

    void selectOnly(Clip const* clip)
    {
        scene->clearSelection();
        itemOf(clip)->setSelected(true);
        settle();
    }

    // The entries of the context menu that a right click at the scene point opens ("-" for a
    // separator); the menu is closed at once.
    QStringList contextMenuAt(QPointF const& scenePoint)
    {
        auto const texts = std::make_shared<QStringList>();
        QTimer::singleShot(0, [texts] {
            auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction const* action : menu->actions())
                texts->append(action->isSeparator() ? QStringLiteral("-") : action->text());
            menu->close();
        });
        QPoint const at = viewPoint(scenePoint);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        settle();
        return *texts;
    }

    Clip const* a = nullptr;
    Clip const* b = nullptr;
    Clip const* c = nullptr;
    ModelSelection modelSelection;
};

// Anchors as the edge cases name them: a tie keeps the earlier anchor, the video track wins
// a tie between tracks, and an own anchor at the time itself counts as none.
TEST(SnapAnchors, FindsTheNearestAnchorOfTheOwnTrackAgainstTheVideoTrack)
{
    struct Case
    {
        std::vector<long long> own;
        std::vector<long long> video;
        long long time;
        long long expected;
    };
    Case const cases[] = {
        {{1000, 2000}, {}, 1500, 1000},
        {{1100}, {1090}, 1095, 1090},
        {{1500}, {1510}, 1500, 1510},
        {{1000, 2000}, {}, 2500, 2000},
        {{1000, 2000}, {}, 400, 1000},
        {{}, {}, 700, 700},
        {{1000}, {5000}, 1200, 1000},
    };
    for (Case const& entry : cases)
    {
        Timeline::Object document;
        std::vector<std::unique_ptr<Clip>> clips;
        auto const add = [&](int track, long long start) {
            clips.push_back(std::make_unique<Clip>());
            Timeline::ClipTiming timing;
            timing.track = track;
            timing.timestamp = start;
            document.clips[clips.back().get()] = timing;
        };
        for (long long time : entry.own)
            add(Timeline::TitleTrack, time);
        for (long long time : entry.video)
            add(Timeline::VideoTrack, time);
        SnapAnchors anchors;
        anchors.rebuild(document, SnapAnchors::Starts, {}, {}, nullptr);
        EXPECT_EQ(anchors.nearest(Timeline::TitleTrack, entry.time), entry.expected) << "at " << entry.time;
    }
}

// Beats go to every track that has clip anchors, and to the video track while a video clip's
// end is resized, though its clips give none then.
TEST(SnapAnchors, AddsBeatsOnlyToAnchoredTracks)
{
    Timeline::Object document;
    Clip title;
    Timeline::ClipTiming timing;
    timing.track = Timeline::TitleTrack;
    timing.timestamp = 100;
    timing.duration = 400;
    document.clips[&title] = timing;
    std::map<long long, bool> const beats{{250, false}, {900, true}};
    SnapAnchors::Exclusion resizing;
    resizing.anchoredTracks.insert(Timeline::VideoTrack);

    SnapAnchors anchors;
    anchors.rebuild(document, SnapAnchors::Ordinary, resizing, {}, &beats);
    EXPECT_EQ(*anchors.anchorsOf(Timeline::TitleTrack), (std::set<long long>{100, 250, 500, 900}));
    EXPECT_EQ(*anchors.anchorsOf(Timeline::VideoTrack), (std::set<long long>{250, 900}));
    EXPECT_EQ(anchors.anchorsOf(Timeline::MusicTrack), nullptr);

    anchors.rebuild(document, SnapAnchors::Ordinary, {}, [&title](Clip const* clip) { return clip == &title; }, &beats);
    EXPECT_EQ(anchors.anchorsOf(Timeline::TitleTrack), nullptr);
}

// A drag on the video tape reorders the clips and leaves no gap; the play head goes to the
// dropped clip's new start, and the clip is dragged as one change.
TEST_F(SceneEdit, ReordersTheVideoTrackByADragWithoutGaps)
{
    Timeline::Object const* const shown = showThreePhotos();
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    settle();
    int const requests = owner.changeRequests();
    QSignalSpy const finished(scene, &TimelineScene::editFinished);

    drag(centreOf(a), QPointF(14000, centreOf(a).y()));
    settle();

    EXPECT_EQ(trackOrder(shown, Timeline::VideoTrack), (std::vector<Clip const*>{b, c, a}));
    EXPECT_EQ(shown->clips.at(b).timestamp, 0);
    EXPECT_EQ(shown->clips.at(c).timestamp, 5000);
    EXPECT_EQ(shown->clips.at(a).timestamp, 10000);
    EXPECT_EQ(owner.changeRequests(), requests + 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(playHead.marker().position, 10000);
}

// A clip dragged up over the overlay header leaves the video track for the overlay track, at
// level 0, and the video clips close up behind it.
TEST_F(SceneEdit, MovesAVideoClipToTheOverlayTrackByADragUpward)
{
    Timeline::Object const* const shown = showThreePhotos();
    drag(centreOf(c), QPointF(centreOf(c).x() - 7000, headerCentreY(Timeline::OverlayTrack)));
    settle();

    EXPECT_EQ(shown->clips.at(c).track, Timeline::OverlayTrack);
    EXPECT_EQ(shown->clips.at(c).trackLevel, 0);
    EXPECT_EQ(trackOrder(shown, Timeline::VideoTrack), (std::vector<Clip const*>{a, b}));
}

// A title dragged near a video clip's end lands on it; far from any anchor it stays where it
// was dropped.
TEST_F(SceneEdit, SnapsADraggedTitleToTheEdgeOfAVideoClip)
{
    Timeline::Object* const document = draft();
    place(*document, photo(), Timeline::VideoTrack, 0, 5000);
    Clip const* const second = place(*document, photo(), Timeline::VideoTrack, 5000, 10000);
    Clip const* const heading = place(*document, title("<p>Hello</p>"), Timeline::TitleTrack, 8000, 2000);
    link(*document, heading, second);
    Timeline::Object const* const shown = showScaled(document);
    QPointF const grip = itemOf(heading)->sceneBoundingRect().topLeft() + QPointF(250, 5);
    long long const area = view->mouseAnchorArea() * 25;
    ASSERT_GT(area, 100);

    // The title's start is pulled to 5000 + area / 2: within reach of the clip's end.
    drag(grip, grip + QPointF(5000 + area / 2 - 8000, 0));
    settle();
    EXPECT_EQ(shown->clips.at(heading).timestamp, 5000);

    drag(itemOf(heading)->sceneBoundingRect().topLeft() + QPointF(250, 5),
         itemOf(heading)->sceneBoundingRect().topLeft() + QPointF(250 + 2 * area + 2500, 5));
    settle();
    EXPECT_NEAR(static_cast<double>(shown->clips.at(heading).timestamp), 5000 + 2 * area + 2500, 50);
}

// A linked sound that lies past the end of the video track is hidden by the document, not by
// an edit: a drag of another clip keeps it in the document as it was.
TEST_F(SceneEdit, KeepsAClipTheDocumentHidWhenAnotherClipIsDragged)
{
    Timeline::Object* const document = draft();
    Clip const* const first = place(*document, photo(), Timeline::VideoTrack, 0, 5000);
    place(*document, photo(), Timeline::VideoTrack, 5000, 5000);
    Clip const* const voice = place(*document, sound(3000), Timeline::LinkedAudioTrack, 12000, 3000);
    document->links[voice] = Timeline::Link(first, 12000);
    Clip const* const music = place(*document, sound(8000), Timeline::MusicTrack, 0, 8000);
    Timeline::Object const* const shown = showScaled(document);
    ASSERT_EQ(itemOf(voice), nullptr);

    drag(centreOf(music), centreOf(music) + QPointF(4000, 0));
    settle();

    EXPECT_EQ(shown->clips.at(music).timestamp, 4000);
    ASSERT_EQ(shown->clips.count(voice), 1U);
    EXPECT_EQ(shown->clips.at(voice).timestamp, 12000);
}

// Nothing on the timeline moves while a voice-over is recorded, and the recording item, which
// has no clip, takes part in no drag and no export.
TEST_F(SceneEdit, TakesNoDragWhileAVoiceOverIsRecorded)
{
    Timeline::Object const* const shown = showThreePhotos();
    Capture::Audio record;
    // Plays the capture controller: it owns the record and moves its state.
    struct Recorder : Message::View<Capture::Audio>
    {
        Recorder()
            : Message::Details::Agent("Recorder")
        {
        }
        void start(Capture::Audio* audio)
        {
            doAdd(audio, true);
            SetterChain chain(*this, audio);
            chain->state = Capture::Audio::Recording;
        }
        void stop(Capture::Audio const* audio)
        {
            SetterChain chain(*this, audio);
            chain->state = 0;
            chain->duration = 0;
        }
        void forget(Capture::Audio const* audio)
        {
            doRemove(audio);
        }
    } recorder;
    recorder.start(&record);
    settle();
    ASSERT_FALSE(itemsOfKind<TimelineScene::FakeAudioClipItem>().isEmpty());
    int const requests = owner.changeRequests();

    drag(centreOf(a), QPointF(14000, centreOf(a).y()));
    settle();
    scene->selectAll();
    scene->remove();
    settle();

    EXPECT_EQ(trackOrder(shown, Timeline::VideoTrack), (std::vector<Clip const*>{a, b, c}));
    EXPECT_EQ(owner.changeRequests(), requests);
    recorder.stop(&record);
    settle();
    EXPECT_TRUE(itemsOfKind<TimelineScene::FakeAudioClipItem>().isEmpty());
    recorder.forget(&record);
}

// The clipboard commands go to the document state: copy and cut without a position, paste at
// the play head, or at 0 without one.
TEST_F(SceneEdit, SendsCopyCutAndPasteWithThePlayHead)
{
    Heard<State::CopyPaste<Timeline::Object>> heard;
    Timeline::Object const* const shown = showThreePhotos();
    scene->paste();
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    playHead.moveTo(7300);
    settle();
    scene->copy();
    scene->cut();
    scene->paste();

    using Request = State::CopyPaste<Timeline::Object>;
    ASSERT_EQ(heard.messages.size(), 4U);
    struct Expected
    {
        std::uint32_t action;
        long long position;
    };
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
    place(*document, first, Timeline::VideoTrack, 0, 5000, 1500);
    Clip const* const second = place(*document, photo(), Timeline::VideoTrack, 5000, 5000);
    Clip const* const third = place(*document, photo(), Timeline::VideoTrack, 10000, 5000);
    Timeline::Object const* const shown = showScaled(document);

    QList<TimelineScene::TransitionItem*> const transitions = itemsOfKind<TimelineScene::TransitionItem>();
    ASSERT_EQ(transitions.size(), 1);
    scene->clearSelection();
    transitions.first()->setSelected(true);
    settle();
    scene->remove();
    settle();
    EXPECT_EQ(shown->clips.size(), 3U);
    EXPECT_EQ(first->transition, nullptr);
    EXPECT_EQ(shown->clips.at(first).transitionDuration, 0);
    ASSERT_EQ(transactions.messages.size(), 2U);
    EXPECT_EQ(transactions.messages[0].action, State::Transaction<Timeline::Object>::Start);
    EXPECT_EQ(transactions.messages[1].action, State::Transaction<Timeline::Object>::Commit);

    modelSelection.select({second, third});
    settle();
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
    owner.change(shown, [&](Timeline::Object& copy) {
        place(copy, late, Timeline::OverlayTrack, 9000, 2000);
        place(copy, early, Timeline::OverlayTrack, 2000, 2000);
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

    QTest::keyClick(view, Qt::Key_Right);
    settle();
    EXPECT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{a}));
    QTest::keyClick(view, Qt::Key_Right);
    settle();
    EXPECT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{b}));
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
    ASSERT_EQ(scene->itemAt(QPointF(1000, below), view->transform()), nullptr);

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
    place(*document, first, Timeline::VideoTrack, 0, 5000, 1000);
    place(*document, second, Timeline::VideoTrack, 4000, 5000, 1000);
    place(*document, photo(), Timeline::VideoTrack, 8000, 5000);
    Timeline::Object const* const shown = showScaled(document);

    QAction* const removeAll = scene->menuActions().value(TimelineScene::ActionRemoveAllTransitions);
    ASSERT_NE(removeAll, nullptr);
    EXPECT_EQ(removeAll->text(), QStringLiteral("Delete all transitions"));
    removeAll->trigger();
    settle();

    EXPECT_EQ(first->transition, nullptr);
    EXPECT_EQ(second->transition, nullptr);
    EXPECT_EQ(shown->clips.at(first).transitionDuration, 0);
    EXPECT_EQ(shown->clips.at(second).transitionDuration, 0);
    ASSERT_EQ(transactions.messages.size(), 2U);
    EXPECT_EQ(transactions.messages[0].action, State::Transaction<Timeline::Object>::Start);
    EXPECT_EQ(transactions.messages[1].action, State::Transaction<Timeline::Object>::Commit);
}

// The fifteen actions carry their availability and hotkey tags for the window.
TEST_F(SceneEdit, GivesItsActionsTheirTagsAndTexts)
{
    struct Row
    {
        TimelineScene::MenuAction key;
        char const* text;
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
    ASSERT_EQ(actions.size(), 15);
    for (Row const& row : rows)
    {
        QAction const* const action = actions.value(row.key);
        EXPECT_EQ(action->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(action->property("hotkeyTag").toString(), QString::fromLatin1(row.hotkeyTag)) << row.text;
        EXPECT_EQ(action->property("hotkeyTag").isValid(), row.hotkeyTag != nullptr) << row.text;
        EXPECT_EQ(action->property("condition").isValid(), row.condition != nullptr) << row.text;
    }
}

} // namespace

namespace {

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

    double const below = itemOf(music)->sceneBoundingRect().bottom() + 40;
    EXPECT_EQ(contextMenuAt(QPointF(12000, below)), (QStringList{"Play / Pause", "Play All", "-", "Paste"}));
}

} // namespace

#include "Edit/EditPanel.h"

namespace {

// The toolbar's split cuts the clip the scene selected at the play head the scene moved.
TEST_F(SceneEdit, SplitsTheClipClickedAtThePlayHead)
{
    Timeline::Object* const document = draft();
    a = place(*document, photo(QStringLiteral("A")), Timeline::VideoTrack, 0, 4000);
    b = place(*document, video(6000, QStringLiteral("B")), Timeline::VideoTrack, 4000, 6000);
    Timeline::Object const* const shown = showScaled(document);
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    EditPanel toolbar;
    toolbar.setTimeline(shown);
    settle();

    press(QPointF(7000, centreOf(b).y()));
    release(QPointF(7000, centreOf(b).y()));
    settle();
    ASSERT_EQ(playHead.marker().position, 7000);
    ASSERT_EQ(modelSelection.selected(shown), (std::set<Clip const*>{b}));
    toolbar.splitCurrent();
    settle();
    EXPECT_EQ(shown->trackTiming(Timeline::VideoTrack).size(), 3U);
    toolbar.setTimeline(nullptr);
}

} // namespace

namespace {

// While a dragged clip is near the right edge of the view, every move scrolls the view further;
// inside the view nothing scrolls.
TEST_F(SceneEdit, ScrollsTheViewWhileADragIsNearItsEdge)
{
    Timeline::Object* const document = draft();
    std::vector<Clip const*> clips;
    for (int index = 0; index < 20; ++index)
        clips.push_back(place(*document, photo(), Timeline::VideoTrack, index * 5000LL, 5000));
    showScaled(document);
    QScrollBar* const bar = view->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), bar->minimum());
    QPointF const grip = centreOf(clips[1]);
    press(grip);
    for (int step = 1; step <= 10; ++step)
        move(grip + QPointF(step * 250, 0));
    int const inside = bar->value();
    EXPECT_EQ(inside, bar->minimum());
    QPoint const edge(view->viewport()->width() - 5, viewPoint(grip).y());
    for (int step = 0; step < 5; ++step)
        move(view->mapToScene(edge + QPoint(step % 2, 0)));
    EXPECT_GT(bar->value(), inside);
    release(view->mapToScene(edge));
    settle();
}

} // namespace

namespace {

// The menu runs its own event loop: a clip that the document lost meanwhile is asked for
// nothing.
TEST_F(SceneEdit, ForgetsTheMenusClipWhenTheDocumentLosesItMeanwhile)
{
    Types::String const path(QStringLiteral("/videos/a.mp4"));
    Media::File file;
    file.path = &path;
    Timeline::Object* const document = draft();
    Clip* const clip = video(6000, QStringLiteral("A"));
    clip->file = &file;
    place(*document, clip, Timeline::VideoTrack, 0, 6000);
    Timeline::Object const* const shown = showScaled(document);
    QSignalSpy const asked(scene, &TimelineScene::fileInfoRequested);

    QTimer::singleShot(0, [this, shown, clip] {
        owner.change(shown, [clip](Timeline::Object& copy) { copy.removeClip(clip); });
        scene->menuActions().value(TimelineScene::ActionFileInfo)->trigger();
        if (auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            menu->close();
    });
    QPoint const at = viewPoint(QPointF(3000, centreOf(clip).y()));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    settle();
    EXPECT_EQ(asked.count(), 0);
    EXPECT_EQ(shown->clips.count(clip), 0U);
}

} // namespace
