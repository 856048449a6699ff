#include "TimelineSceneTestSupport.h"

#include "Timeline/ResizeDecoration.h"

#include "Transition/Object.h"

#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

using Timeline::Clip;
using Item = TimelineScene::ClipItem;

class ClipResize : public TimelineSceneTest
{
protected:
    // At 25 ms a pixel, so that the clips fit into the view.
    Timeline::Object const* showScaled(Timeline::Object* document)
    {
        Timeline::Object const* const shown = show(document);
        scene->setScaleFactor(25);
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
        settle();
        return shown;
    }

    // Offers the handles on the clip's item, as the scene does for the clip a tool edits.
    TimelineScene::ResizeDecoration* offerHandles(Clip const* clip)
    {
        TimelineScene::ResizeDecoration* const decoration = itemsOfKind<TimelineScene::ResizeDecoration>().value(0);
        decoration->enableResize(itemOf(clip));
        return decoration;
    }

    // Where a handle of the clip is grabbed: on the clip's edge, halfway down.
    QPointF edge(Clip const* clip, Item::ResizeBorder border) const
    {
        QRectF const bounds = itemOf(clip)->sceneBoundingRect();
        return QPointF(border == Item::LeftBorder ? bounds.left() : bounds.right(), bounds.center().y());
    }

    // Grabs a handle and moves it to the scene x step by step, without letting go.
    void pull(Clip const* clip, Item::ResizeBorder border, qreal x)
    {
        QPointF const from = edge(clip, border);
        press(from);
        QPoint const start = viewPoint(from);
        QPoint const end = viewPoint(QPointF(x, from.y()));
        int const steps = std::max(1, std::abs(end.x() - start.x()) / 10);
        for (int i = 1; i <= steps; ++i)
            move(QPointF(from.x() + (x - from.x()) * i / steps, from.y()));
        pulledTo = QPointF(x, from.y());
    }

    // Lets go where the pointer is: a release elsewhere would move the edge there first.
    void letGo()
    {
        release(pulledTo);
        settle();
    }

    QPointF pulledTo;
};

// A clip keeps room for its own transition, the previous one and the shortest clip: a 5000 ms
// video with a 1000 ms transition goes no shorter than 1010 ms, and the document gets that.
TEST_F(ClipResize, StopsAtTheShortestClipItsTransitionsLeave)
{
    Timeline::Object* const document = draft();
    Clip* const first = video(5000, QStringLiteral("First.mp4"));
    first->transition = new Transition::Object;
    place(*document, first, Timeline::VideoTrack, 0, 5000, 1000);
    place(*document, video(5000), Timeline::VideoTrack, 4000, 5000);
    Timeline::Object const* const shown = showScaled(document);
    offerHandles(first);
    int const requests = owner.changeRequests();

    pull(first, Item::RightBorder, 20);
    // Until the release the clip keeps its length and shows what will be cut.
    TimelineScene::ClipItem::ResizeContext const shownNow = offerHandles(first)->clipContext();
    EXPECT_EQ(shownNow.timing.duration, 5000);
    EXPECT_EQ(shownNow.timing.duration - shownNow.spacing, 1010);
    letGo();

    EXPECT_EQ(owner.changeRequests(), requests + 1);
    EXPECT_EQ(shown->clips.at(first).duration, 1010);
}

// A clip with a source stops at its first frame; a photo or a title has none and stretches.
TEST_F(ClipResize, StopsALeftEdgeAtTheFirstFrameOfItsMedia)
{
    Timeline::Object* const document = draft();
    place(*document, video(30000), Timeline::VideoTrack, 0, 30000);
    Clip* const clip = video(8000, QStringLiteral("Trimmed.mp4"));
    place(*document, clip, Timeline::OverlayTrack, 6000, 4000);
    document->clips.at(clip).sourcePosition = 1000;
    Clip const* const still = place(*document, photo(QStringLiteral("Still.jpg")), Timeline::OverlayTrack, 16000, 4000);
    Timeline::Object const* const shown = showScaled(document);
    ASSERT_EQ(shown->clips.at(clip).sourcePosition, 1000);

    struct Row
    {
        Clip const* clip;
        long long start;
        long long duration;
    };
    Row const rows[] = {{clip, 5000, 5000}, {still, 2000, 18000}};
    for (Row const& row : rows)
    {
        offerHandles(row.clip);
        pull(row.clip, Item::LeftBorder, 2000);
        letGo();
        EXPECT_EQ(shown->clips.at(row.clip).timestamp, row.start) << nameOf(row.clip);
        EXPECT_EQ(shown->clips.at(row.clip).duration, row.duration) << nameOf(row.clip);
    }
    EXPECT_EQ(shown->clips.at(clip).sourcePosition, 0);
}

// The handles set the resize cursor while the button is down and give back exactly the cursor
// that was there before: an override cursor of someone else stays.
TEST_F(ClipResize, HoldsTheResizeCursorWhileAHandleIsDown)
{
    Timeline::Object* const document = draft();
    Clip const* const clip = place(*document, video(8000), Timeline::VideoTrack, 0, 6000);
    showScaled(document);
    offerHandles(clip);
    for (bool busyBefore : {false, true})
    {
        if (busyBefore)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        pull(clip, Item::RightBorder, 7000);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
        letGo();
        if (!busyBefore)
        {
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            continue;
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QGuiApplication::restoreOverrideCursor();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// A change of the document under a resize ends it: nothing is exported, neither then nor at the
// release, and the clip shows what the document holds.
TEST_F(ClipResize, EndsWithoutExportWhenTheDocumentChangesUnderIt)
{
    Timeline::Object* const document = draft();
    Clip const* const clip = place(*document, video(8000), Timeline::VideoTrack, 0, 6000);
    Clip const* const music = place(*document, sound(9000), Timeline::MusicTrack, 0, 9000);
    Timeline::Object const* const shown = showScaled(document);
    offerHandles(clip);
    QSignalSpy const finished(scene, &TimelineScene::editFinished);

    pull(clip, Item::RightBorder, 2500);
    ASSERT_TRUE(scene->editInProgress());
    int const requests = owner.changeRequests();
    owner.change(shown, [music](Timeline::Object& copy) { copy.clips.at(music).timestamp = 1000; });
    settle();
    EXPECT_FALSE(scene->editInProgress());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The button is still down: the pointer goes on and lets go.
    pulledTo = QPointF(1500, pulledTo.y());
    move(pulledTo);
    letGo();

    EXPECT_EQ(owner.changeRequests(), requests + 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(shown->clips.at(clip).duration, 6000);
    EXPECT_EQ(itemOf(clip)->timing().duration, 6000);
}

// A resized end near the play head lands on it; the play head, following the edge meanwhile,
// ends there too.
TEST_F(ClipResize, SnapsAResizedEndToThePlayHead)
{
    Timeline::Object* const document = draft();
    place(*document, video(20000), Timeline::VideoTrack, 0, 20000);
    Clip const* const music = place(*document, sound(9000), Timeline::MusicTrack, 0, 4000);
    Timeline::Object const* const shown = showScaled(document);
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    playHead.moveTo(6300);
    // Selected alone, the clip gets the handles as the user sees them.
    scene->clearSelection();
    itemOf(music)->setSelected(true);
    settle();
    long long const area = view->mouseAnchorArea() * 25;
    ASSERT_GT(area, 100);

    pull(music, Item::RightBorder, 6300 + area / 2);
    letGo();
    EXPECT_EQ(shown->clips.at(music).duration, 6300);
    EXPECT_EQ(playHead.marker().position, 6300);
}

// On the video track a shortening shows as a spacer inside the clip until the release, so the
// clips after it stay put; a lengthening moves them at once. The play head follows the edge.
TEST_F(ClipResize, ShowsAShorteningOfAVideoClipAsASpacerUntilTheRelease)
{
    Timeline::Object* const document = draft();
    Clip const* const clip = place(*document, video(10000), Timeline::VideoTrack, 0, 6000);
    Clip const* const next = place(*document, video(5000), Timeline::VideoTrack, 6000, 5000);
    Timeline::Object const* const shown = showScaled(document);
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    settle();
    offerHandles(clip);

    pull(clip, Item::RightBorder, 4000);
    EXPECT_FALSE(itemOf(clip)->spacerRect().isEmpty());
    EXPECT_EQ(itemOf(next)->scenePos().x(), 6000);
    letGo();
    EXPECT_EQ(shown->clips.at(clip).duration, 4000);
    EXPECT_EQ(shown->clips.at(next).timestamp, shown->clips.at(clip).duration);
    EXPECT_TRUE(itemOf(clip)->spacerRect().isEmpty());
    EXPECT_EQ(playHead.marker().position, shown->clips.at(clip).duration);

    offerHandles(clip);
    pull(clip, Item::RightBorder, 8000);
    EXPECT_TRUE(itemOf(clip)->spacerRect().isEmpty());
    EXPECT_EQ(itemOf(next)->scenePos().x(), 8000);
    letGo();
    EXPECT_EQ(shown->clips.at(clip).duration, 8000);
}

} // namespace
