/*
 * Lets a slider stand for a span of time in milliseconds. setTime converts a time to a position,
 * and a changed position comes back through onValueChanged, which stores the matching time and
 * emits timeChanged. A new start or end places the stored time again within the new span. Mouse
 * moves also show the time under the pointer as a tool tip.
 */
#include "Widgets/ZTimelineSlider.h"

#include <QMouseEvent>
#include <QTime>
#include <QToolTip>

#include <cmath>

ZTimelineSlider::ZTimelineSlider(QWidget* parent)
    : ZSlider(parent)
{
    connect(this, &ZTimelineSlider::valueChanged, this, &ZTimelineSlider::onValueChanged);
    setMinimum(0);
    setMaximum(1000);
    // Needed for the hover text, which should appear without a button held down.
    setMouseTracking(true);
}

void ZTimelineSlider::setStartTime(long long start)
{
    if (start == m_startTime)
        return;
    m_startTime = start;
    placeStoredTime();
}

void ZTimelineSlider::setEndTime(long long end)
{
    if (end == m_endTime)
        return;
    m_endTime = end;
    placeStoredTime();
}

void ZTimelineSlider::setTimeRange(long long start, long long end)
{
    setStartTime(start);
    setEndTime(end);
}

void ZTimelineSlider::placeStoredTime()
{
    setValue(time2position(m_time));
}

void ZTimelineSlider::setTime(long long time)
{
    // The time snaps to a position: in a span of 0..100000 with positions 0..1000, 12345 goes to
    // 123, and onValueChanged then stores 12300.
    setValue(time2position(time));
}

int ZTimelineSlider::time2position(long long time) const
{
    double const span = double(m_endTime) - m_startTime;
    // An empty or reversed span has no positions to spread; past this test qBound also gets its
    // bounds in order.
    if (span <= 0)
        return minimum();
    double const offset = double(qBound(m_startTime, time, m_endTime) - m_startTime);
    return minimum() + int(offset / span * (double(maximum()) - minimum()) + 0.5);
}

long long ZTimelineSlider::position2time(int position) const
{
    double const positions = double(maximum()) - minimum();
    if (positions <= 0)
        return m_startTime;
    double const fraction = (qBound(minimum(), position, maximum()) - double(minimum())) / positions;
    return m_startTime + static_cast<long long>((double(m_endTime) - m_startTime) * fraction + 0.5);
}

void ZTimelineSlider::onValueChanged(int value)
{
    long long const time = position2time(value);
    // ZSlider emits valueChanged twice for a move of the default thumb; this test lets timeChanged
    // out once.
    if (time == m_time)
        return;
    m_time = time;
    emit timeChanged(time);
}

void ZTimelineSlider::reset()
{
    {
        QSignalBlocker const blocker(this);
        setValue(minimum());
    }
    // onValueChanged did not run while signals were blocked, so the time is brought in line by
    // hand and timeChanged stays silent.
    m_time = position2time(value());
}

void ZTimelineSlider::setStyleTag(QString const& tag)
{
    m_styleTag = tag;
}

void ZTimelineSlider::setDisplayFormatList(QStringList const& formats)
{
    m_displayFormatList = formats;
}

// The time under x, from the start of the span, written in the format that reads back closest
// to it; earlier formats win ties.
QString ZTimelineSlider::hoverText(int x) const
{
    int length = width() - 2 * grooveOffset();
    if (length <= 0)
        length = 1;
    int const along = x - grooveOffset();
    double const fraction = along > length ? 1.0 : along < 0 ? 0.0 : double(along) / length;
    // Halfway along a span of 7200000 this gives 3600 seconds, shown as 01:00:00.
    int const seconds = int(fraction * (double(m_endTime) - m_startTime) / 1000);
    QTime const hover = QTime(0, 0, 0, 0).addSecs(seconds);

    // Used when the format list is empty.
    QString chosen = QStringLiteral("hh:mm:ss");
    double leastLoss = 1e300;
    for (QString const& format : m_displayFormatList) {
        QTime const readBack = QTime::fromString(hover.toString(format), format);
        // For 01:02:30, "hh:mm" reads back as 01:02:00 and loses 30000, while "hh:mm:ss" loses 0
        // and is chosen.
        double const loss = std::abs(double(hover.msecsTo(readBack)));
        if (loss < leastLoss) {
            leastLoss = loss;
            chosen = format;
        }
    }
    return hover.toString(chosen);
}

void ZTimelineSlider::mouseMoveEvent(QMouseEvent* event)
{
    QToolTip::showText(event->globalPos(), hoverText(qRound(event->localPos().x())), this, rect());
    // The base class still has to move the thumb during a drag on the body.
    ZSlider::mouseMoveEvent(event);
}
