#include "TimelineSceneTestSupport.h"

#include "Timeline/TimelineRuler.h"
#include "Timeline/TimelineWidget.h"

#include "Composition/Range.h"
#include "Ruler/Object.h"
#include "Ruler/View.h"
#include "Selection/View.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <vector>

namespace {

using Timeline::Clip;

// Owns a ruler record with beats, as the ruler controller would.
class RulerOwner : public Ruler::View
{
public:
    RulerOwner()
        : Message::Details::Agent("RulerOwner")
    {
        doAdd(&record, true);
    }

    ~RulerOwner() override
    {
        doRemove(&record);
    }

    void setBeats(std::map<long long, bool> const& beats)
    {
        SetterChain chain(*this, &record);
        chain->beats = beats;
    }

    Ruler::Object record;
};

// The timeline panel on a shown window with the controllers of a running program; the test
// applies a zoom level as the window does.
class TimelinePanel : public TimelineSceneTest
{
protected:
    TimelinePanel()
        : widget(new TimelineWidget)
    {
        auto* const layout = new QVBoxLayout(&panelWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
        panelWindow.resize(1000, 400);
        panelWindow.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panelWindow));
    }

    ~TimelinePanel() override
    {
        widget->setTimeline(nullptr);
        playHead.reset();
        settle();
        delete widget;
        settle();
    }

    TimelineRuler* ruler() const
    {
        return widget->findChild<TimelineRuler*>(QStringLiteral("ruler"));
    }

    TimelineGraphicsView* timelineView() const
    {
        return widget->findChild<TimelineGraphicsView*>(QStringLiteral("timelineView"));
    }

    // A document of two photos, 5 s each, shown in the panel with a play head at 0.
    Timeline::Object const* showTwoPhotos()
    {
        Timeline::Object* const content = draft();
        document = content;
        first = place(*content, photo(QStringLiteral("First")), Timeline::VideoTrack, 0, 5000);
        second = place(*content, photo(QStringLiteral("Second")), Timeline::VideoTrack, 5000, 5000);
        show(content);
        widget->setTimeline(content);
        settle();
        playHead = std::make_unique<PlayHeadProbe>();
        playHead->attach(content->composition, 0);
        widget->setScale(5);
        settle();
        return document;
    }

    QWidget panelWindow;
    TimelineWidget* widget;
    std::unique_ptr<PlayHeadProbe> playHead;
    Timeline::Object const* document = nullptr;
    Clip const* first = nullptr;
    Clip const* second = nullptr;
};

// The zoom table's ends hold the index, and every level shows its interval as text.
TEST_F(TimelinePanel, ClampsTheZoomLevelAndNamesItsInterval)
{
    EXPECT_EQ(widget->scalesCount(), 28);
    EXPECT_EQ(widget->defaultScale(), 17);
    QSignalSpy const indexes(widget, qOverload<int>(&TimelineWidget::scaleChanged));
    QSignalSpy const texts(widget, qOverload<QString const&>(&TimelineWidget::scaleChanged));
    struct Row
    {
        int requested;
        int index;
        long long interval;
        char const* text;
    };
    Row const rows[] = {
        {-5, 0, 40, "40ms"}, {4, 4, 750, "750ms"}, {6, 6, 1500, "1s 500ms"},
        {17, 17, 90000, "1m 30s"}, {100, 27, 3600000, "1h"},
    };
    for (Row const& row : rows)
    {
        widget->setScale(row.requested);
        EXPECT_EQ(indexes.last().first().toInt(), row.index) << row.requested;
        EXPECT_EQ(texts.last().first().toString(), QString::fromLatin1(row.text)) << row.requested;
        EXPECT_EQ(widget->currentScale().first, row.interval);
        EXPECT_DOUBLE_EQ(widget->currentScale().second, static_cast<double>(row.interval) / 100);
    }
    widget->zoomIn();
    EXPECT_EQ(indexes.count(), 6);
    EXPECT_EQ(indexes.last().first().toInt(), 27);
}

// Control and the wheel step the zoom one level per notch; no delta, no step.
TEST_F(TimelinePanel, ZoomsByControlAndTheWheel)
{
    showTwoPhotos();
    QSignalSpy const indexes(widget, qOverload<int>(&TimelineWidget::scaleChanged));
    QPoint const inside = timelineView()->viewport()->rect().center();
    QWheelEvent away(inside, timelineView()->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(timelineView()->viewport(), &away);
    EXPECT_EQ(widget->currentScale().first, 1500);
    emit timelineView()->scaleChanged(0);
    EXPECT_EQ(indexes.count(), 1);
    QWheelEvent towards(inside, timelineView()->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(timelineView()->viewport(), &towards);
    EXPECT_EQ(widget->currentScale().first, 1000);
}

// A click on the ruler moves the play head to the time under it, a drag takes it along, and
// a click past the composition's end stops at the end.
TEST_F(TimelinePanel, MovesThePlayHeadByAClickAndADragOnTheRuler)
{
    Timeline::Object const* const shown = showTwoPhotos();
    TimelineRuler* const bar = ruler();
    ASSERT_NE(shown->composition->range, nullptr);
    long long const end = shown->composition->range->to;
    ASSERT_EQ(end, 10000);
    // At 10 ms a pixel, time t stands at t / 10 - leftOffset.
    auto const xOf = [bar](long long time) { return static_cast<int>(time / 10) - bar->leftOffset(); };

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(xOf(3000), 10));
    settle();
    EXPECT_EQ(playHead->marker().position, 3000);
    EXPECT_TRUE(playHead->marker().user);

    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(xOf(3000), 10));
    for (int time = 3200; time <= 6000; time += 200)
    {
        QMouseEvent drag(QEvent::MouseMove, QPoint(xOf(time), 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &drag);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(xOf(6000), 10));
    settle();
    EXPECT_EQ(playHead->marker().position, 6000);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(xOf(9900) + 1, 10));
    widget->setScale(12);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, 10));
    settle();
    EXPECT_EQ(playHead->marker().position, end);
}

// The ruler gives back only the cursor it set: one that somebody else set stays.
TEST_F(TimelinePanel, RestoresOnlyItsOwnCursor)
{
    showTwoPhotos();
    TimelineRuler* const bar = ruler();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QMouseEvent away(QEvent::MouseMove, QPoint(bar->width() - 5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &away);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Tick settings that come to no step, or to a huge number of steps, still draw in bounded time.
TEST_F(TimelinePanel, DrawsTheRulerWhateverTheTickSettings)
{
    showTwoPhotos();
    TimelineRuler* const bar = ruler();
    for (int count : {0, -3, 7, 100000000})
    {
        bar->setProperty("ticksCount", count);
        widget->setScale(27);
        EXPECT_FALSE(bar->grab().isNull()) << count;
    }
}

// Beat marks stand on the bottom row at their times, the marks of selected clips in their own
// picture.
TEST_F(TimelinePanel, DrawsTheBeatsOfTheRulerRecord)
{
    showTwoPhotos();
    TimelineRuler* const bar = ruler();
    RulerOwner beats;
    bar->setRuler(&beats.record);
    QImage const before = bar->grab().toImage();
    beats.setBeats({{2000, false}, {4000, true}});
    settle();
    QImage const after = bar->grab().toImage();
    qreal const ratio = bar->devicePixelRatioF();
    for (long long time : {2000LL, 4000LL})
    {
        int const x = static_cast<int>((time / 10 - bar->leftOffset()) * ratio);
        int const y = static_cast<int>((bar->height() - 3) * ratio);
        EXPECT_NE(before.pixel(x, y), after.pixel(x, y)) << time;
    }
    QPixmap const plain = bar->property("beatIndicator").value<QPixmap>();
    QPixmap const chosen = bar->property("beatSelectedIndicator").value<QPixmap>();
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(chosen.isNull());
    int const y = static_cast<int>((bar->height() - 3) * ratio);
    EXPECT_NE(after.pixel(static_cast<int>((200 - bar->leftOffset()) * ratio), y),
              after.pixel(static_cast<int>((400 - bar->leftOffset()) * ratio), y));
}

// The delete key removes the selected clips while the view has the focus after a click.
TEST_F(TimelinePanel, DeletesTheSelectionByTheKeyWhileTheViewHasTheFocus)
{
    Timeline::Object const* const shown = showTwoPhotos();
    TimelineGraphicsView* const view = timelineView();
    TimelineScene::ClipItem* target = nullptr;
    for (QGraphicsItem* item : view->scene()->items())
    {
        auto* const clipItem = dynamic_cast<TimelineScene::ClipItem*>(item);
        if (clipItem && clipItem->clip == first && clipItem->isVisible())
            target = clipItem;
    }
    ASSERT_NE(target, nullptr);
    QPoint const click = view->mapFromScene(target->sceneBoundingRect().center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, click);
    settle();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    settle();
    EXPECT_EQ(shown->clips.count(first), 0U);
    EXPECT_EQ(shown->clips.count(second), 1U);
}

} // namespace

#include "BeatDetection/Object.h"
#include "State/Transaction.h"

#include <QMenu>
#include <QTimer>

namespace {

// "Clear beats" takes the beats of every clip that has them, in one undo step.
TEST_F(TimelinePanel, ClearsTheBeatsOfEveryClipInOneStep)
{
    Heard<State::Transaction<Timeline::Object>> transactions;
    Timeline::Object* const content = draft();
    Clip* const song = sound(8000, QStringLiteral("Song.mp3"));
    song->rhythm = new BeatDetection::Object;
    Clip* const chorus = sound(8000, QStringLiteral("Chorus.mp3"));
    chorus->rhythm = new BeatDetection::Object;
    place(*content, song, Timeline::MusicTrack, 0, 8000);
    place(*content, chorus, Timeline::MusicTrack, 8000, 8000);
    place(*content, photo(), Timeline::VideoTrack, 0, 5000);
    show(content);
    widget->setTimeline(content);
    settle();

    QTimer::singleShot(0, [] {
        if (auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        {
            ASSERT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Clear beats"));
            menu->actions().first()->trigger();
            menu->close();
        }
    });
    QPoint const at(50, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, ruler()->mapToGlobal(at));
    QApplication::sendEvent(ruler(), &event);
    settle();

    EXPECT_EQ(song->rhythm, nullptr);
    EXPECT_EQ(chorus->rhythm, nullptr);
    ASSERT_EQ(transactions.messages.size(), 2U);
    EXPECT_EQ(transactions.messages[0].action, State::Transaction<Timeline::Object>::Start);
    EXPECT_EQ(transactions.messages[1].action, State::Transaction<Timeline::Object>::Commit);
}

} // namespace
