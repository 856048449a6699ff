/*
 * Checks a slider that spreads a span of milliseconds over the positions 0 to 1000. The tests set
 * times and read back positions, or the reverse, and watch timeChanged with a signal spy; others
 * click or hover at window pixels and read the tip. With the usual span of 60000 ms on 200 pixels,
 * one position is 60 ms and one pixel 300 ms. Times are read back from the position, so they come
 * out rounded to it.
 */
#include "Widgets/ZSliderThumb.h"
#include "Widgets/ZTimelineSlider.h"

#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// A horizontal timeline slider 200 pixels wide over 0..60000 ms in a shown window.
class TimelineWindow
{
public:
    TimelineWindow()
    {
        slider = new ZTimelineSlider(&window);
        slider->setOrientation(Qt::Horizontal);
        slider->setGeometry(0, 0, 200, 20);
        slider->setTimeRange(0, 60000);
        window.resize(200, 20);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The tool tip belongs to the whole application, so it is taken down before another test can
    // read it.
    ~TimelineWindow() { QToolTip::hideText(); }

    // The hover tip at slider x, below the thumbs' row; the mouse arrives from one pixel
    // lower, so that each call moves it.
    QString hoverTipAt(int x)
    {
        QTest::mouseMove(&window, QPoint(x, 18));
        QTest::mouseMove(&window, QPoint(x, 17));
        return QToolTip::text();
    }

    QWidget window;
    ZTimelineSlider* slider;
};

// Returns the first thumb among the slider's children, or null if there is none; callers
// dereference the result unchecked.
ZSliderThumb* defaultThumbOf(ZSlider& slider)
{
    return slider.findChild<ZSliderThumb*>();
}

TEST(ZTimelineSlider, TimesMapToPositionsOfTheSpan)
{
    TimelineWindow view;
    // The class name comes from the meta-object and would be that of a base class if Q_OBJECT were
    // lacking.
    EXPECT_EQ(view.slider->metaObject()->className(), QByteArray("ZTimelineSlider"));
    EXPECT_EQ(view.slider->minimum(), 0);
    EXPECT_EQ(view.slider->maximum(), 1000);
    QSignalSpy times(view.slider, &ZTimelineSlider::timeChanged);

    view.slider->setTime(30000);
    EXPECT_EQ(view.slider->value(), 500);
    ASSERT_EQ(times.count(), 1);
    EXPECT_EQ(times.at(0).at(0).toLongLong(), 30000);
    EXPECT_EQ(defaultThumbOf(*view.slider)->value(), 500);

    // 30010 ms is position 500.17, which becomes 500 again. The position does not change, so no
    // signal follows and the time reads 30000.
    view.slider->setTime(30010);
    EXPECT_EQ(times.count(), 1);
    EXPECT_EQ(view.slider->time(), 30000);

    // Times outside the span are held at its ends.
    view.slider->setTime(-5);
    EXPECT_EQ(view.slider->value(), 0);
    view.slider->setTime(90000);
    EXPECT_EQ(view.slider->value(), 1000);
}

TEST(ZTimelineSlider, AnEmptySpanGivesPositionZero)
{
    ZTimelineSlider slider;
    EXPECT_EQ(slider.time2position(500), 0);
    // Start and end coincide, so the length to divide by is zero; the position must still be 0.
    slider.setTimeRange(5000, 5000);
    EXPECT_EQ(slider.time2position(5000), 0);
}

// Positions count from the start of the span, both ways, so that announced times can be
// handed back as seek positions.
TEST(ZTimelineSlider, ANonzeroStartIsTheTimeOfPositionZero)
{
    struct Case
    {
        long long time;
        int position;
    };
    // 25000 is 15000 ms after the start, a quarter of the 60000 ms span, hence 250. The last two
    // times lie outside the span and land on its ends.
    Case const cases[] = {{10000, 0}, {25000, 250}, {40000, 500}, {70000, 1000}, {5000, 0}, {80000, 1000}};
    TimelineWindow view;
    view.slider->setTimeRange(10000, 70000);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(view.slider->time2position(c.time), c.position);
        // The way back gives the bounded time: 5000 goes to position 0, which returns 10000.
        EXPECT_EQ(view.slider->position2time(c.position), qBound(10000LL, c.time, 70000LL));
    }
    QSignalSpy times(view.slider, &ZTimelineSlider::timeChanged);
    view.slider->setTime(40000);
    ASSERT_EQ(times.count(), 1);
    EXPECT_EQ(times.at(0).at(0).toLongLong(), 40000);

    view.slider->reset();
    EXPECT_EQ(view.slider->time(), 10000);
}

TEST(ZTimelineSlider, DraggingTheBodyAnnouncesTimes)
{
    TimelineWindow view;
    QSignalSpy times(view.slider, &ZTimelineSlider::timeChanged);
    // Pixel 100 of 200 is the middle, position 500. Y is 17 to click below the row of thumbs.
    QTest::mouseClick(&view.window, Qt::LeftButton, {}, QPoint(100, 17));
    EXPECT_EQ(view.slider->value(), 500);
    // Just the last signal is compared, so the number of announcements during a click stays open.
    ASSERT_FALSE(times.isEmpty());
    EXPECT_EQ(times.last().at(0).toLongLong(), 30000);
}

TEST(ZTimelineSlider, HoveringMidGrooveShowsHalfTheSpan)
{
    TimelineWindow view;
    EXPECT_EQ(view.hoverTipAt(100), "00:00:30");
    EXPECT_EQ(view.hoverTipAt(0), "00:00:00");
    // 199 is the last pixel and has to stand for the end of the span. Counted as 199 x 300 = 59700
    // ms and cut to seconds, it would show 00:00:59.
    EXPECT_EQ(view.hoverTipAt(199), "00:01:00");
}

TEST(ZTimelineSlider, TheHoverTipTakesTheFormatThatLosesLeast)
{
    struct Case
    {
        long long end;
        QStringList formats;
        QString tip;
    };
    // Each end is twice the time under the middle pixel: 3900000 ms is 1 h 5 min, 300000 ms is 5
    // min. An empty list falls back to hours, minutes and seconds.
    Case const cases[] = {
        {2 * 3900000LL, {"mm:ss", "hh:mm:ss"}, "01:05:00"}, // "mm:ss" reads back an hour short
        {2 * 300000LL, {"mm:ss", "hh:mm:ss"}, "05:00"},     // no loss: the earlier one
        {2 * 300000LL, {"hh:mm:ss", "mm:ss"}, "00:05:00"},
        {2 * 300000LL, {}, "00:05:00"},
    };
    TimelineWindow view;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.formats.join(',').toStdString());
        view.slider->setTimeRange(0, c.end);
        view.slider->setDisplayFormatList(c.formats);
        EXPECT_EQ(view.hoverTipAt(100), c.tip);
    }
}

TEST(ZTimelineSlider, ResetGoesToZeroSilentlyAndLeavesTheThumb)
{
    TimelineWindow view;
    view.slider->setTime(30000);
    // Attached after setTime so that its signal is not counted.
    QSignalSpy times(view.slider, &ZTimelineSlider::timeChanged);
    view.slider->reset();
    EXPECT_EQ(view.slider->value(), 0);
    EXPECT_EQ(view.slider->time(), 0);
    EXPECT_EQ(times.count(), 0);
    // Slider and thumb differ from here on: the slider is at 0, its thumb still at the 500 set
    // before.
    EXPECT_EQ(defaultThumbOf(*view.slider)->value(), 500);
}

TEST(ZTimelineSlider, PropertiesAreStored)
{
    ZTimelineSlider slider;
    // setProperty returns true for a declared property; an unknown name would become a dynamic
    // property and return false.
    EXPECT_TRUE(slider.setProperty("styleTag", QStringLiteral("audioCut")));
    EXPECT_TRUE(slider.setProperty("endTime", 9000LL));
    EXPECT_EQ(slider.styleTag(), "audioCut");
    EXPECT_EQ(slider.endTime(), 9000);
}

} // namespace
