/*
 * Draws a strip of ticks, labels, beat pictures and a picker, and turns presses and drags on it
 * into marker positions. Times become widget x by dividing by scaleFactor and subtracting
 * leftOffset(); changePosition runs the same sum backwards, so painting and picking must share one
 * offset. The observed records are looked up afresh at each use. A drag writes to the marker's
 * record, and markerChanged copies the record's position back.
 */
#include "Timeline/TimelineRuler.h"

#include "Timeline/TimelineStyle.h"

#include "Composition/Marker.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Format/Format.h"
#include "Ruler/Object.h"
#include "Timeline/Object.h"
#include "Zanvel/Util/QtRAII/CursorGuard.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Milliseconds to a pixel at the scale, to the nearest pixel.
long long nearestPixel(long long time, double msPerPixel)
{
    // The cast cuts off the fraction, so 0.5 is added first: 1240 ms at 50 ms per pixel is 24.8,
    // then 25.3, then 25.
    return static_cast<long long>(static_cast<double>(time) / msPerPixel + 0.5);
}

} // namespace

TimelineRuler::TimelineRuler(QWidget* parent)
    : Message::Details::Agent("TimelineRuler")
    , QFrame(parent)
{
    // Moves must arrive with no button down too, so that mouseMoveEvent can show the cursor over
    // the picker.
    setMouseTracking(true);
}

TimelineRuler::~TimelineRuler() = default;

void TimelineRuler::setScrollBar(QScrollBar* bar)
{
    if (scrollBar)
        disconnect(scrollBar, &QScrollBar::valueChanged, this, nullptr);
    scrollBar = bar;
    if (scrollBar)
        connect(scrollBar, &QScrollBar::valueChanged, this, [this] { update(); });
    update();
}

// The old record is forgotten before the new one is observed: timeline() answers with the first
// record it finds, so with two at once the old one could stay on show.
void TimelineRuler::setObject(Timeline::Object const* document)
{
    if (Timeline::Object const* const shown = timeline())
        timelineForget(shown);
    if (document)
        timelineObserve(document);
    update();
}

void TimelineRuler::setRuler(Ruler::Object const* record)
{
    if (Ruler::Object const* const shown = ruler())
        rulerForget(shown);
    if (record)
        rulerObserve(record);
    update();
}

void TimelineRuler::setTimelineStyle(TimelineStyle const* style)
{
    timelineStyle = style;
    update();
}

void TimelineRuler::setPosition(long long time)
{
    position = time;
    update();
}

void TimelineRuler::setBeginPadding(int pixels)
{
    beginPadding = pixels;
    update();
}

void TimelineRuler::setLeftMargin(int pixels)
{
    leftMargin = pixels;
    update();
}

// A scale that is no positive number is refused.
void TimelineRuler::setScaleFactor(double msPerPixel)
{
    // The scale is a divisor in painting and in pickerRect, so a zero, negative, infinite or NaN
    // value leaves the last good one in force.
    if (std::isfinite(msPerPixel) && msPerPixel > 0)
        scaleFactor = msPerPixel;
    update();
}

void TimelineRuler::setBigIntervalTime(qlonglong milliseconds)
{
    if (milliseconds > 0)
        bigIntervalTime = milliseconds;
    update();
}

// When the bar has no room to scroll, or its value plus leftMargin is 0, time 0 stands
// beginPadding pixels inside the edge. With beginPadding 8 and leftMargin 20, a value of -20 gives
// -8 and a value of 30 gives 50.
int TimelineRuler::leftOffset() const
{
    if (!scrollBar)
        return 0;
    if (scrollBar->minimum() == scrollBar->maximum())
        return -beginPadding;
    int const value = scrollBar->value() + leftMargin;
    return value == 0 ? -beginPadding : value;
}

QRect TimelineRuler::pickerRect() const
{
    int const width = markerIndicator.width();
    // Position 10000 at scale 50 is pixel 200; with an offset of 40 and a picture 11 wide the left
    // edge is 200 - 40 - 5 = 155. The corners are inclusive, hence the - 1 below, and an empty
    // picture gives an empty rectangle.
    int const left = static_cast<int>(static_cast<double>(position) / scaleFactor) - leftOffset() - width / 2;
    return QRect(QPoint(left, 0), QPoint(left + width - 1, height() - 1));
}

void TimelineRuler::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(textFont);
    paintTicks(painter);
    paintBeats(painter);
    QRect const repainted = event->rect();
    painter.setPen(delimiterLineColor);
    painter.drawLine(repainted.topLeft(), QPoint(repainted.left(), repainted.bottom() + 1));
    // The picker comes last, to lie over ticks and beats; without a style its line keeps the
    // delimiter's pen set above.
    paintPicker(painter);
    event->accept();
}

// A tick every step, every ticksCount-th one long and labelled; a step that comes to nothing
// draws none, and no more ticks are drawn than the ruler has pixels twice over.
void TimelineRuler::paintTicks(QPainter& painter) const
{
    if (ticksCount <= 0 || bigIntervalTime / ticksCount <= 0)
        return;
    long long const step = bigIntervalTime / ticksCount;
    long long const offset = leftOffset();
    long long const visibleStart = static_cast<long long>(static_cast<double>(offset) * scaleFactor);
    long long const end = static_cast<long long>(width() * scaleFactor + static_cast<double>(visibleStart));
    int const bottom = height() - 1;
    int const baseline = fontMetrics().height() / 2 + 1;
    long long const maximumTicks = 2LL * (width() + 2) + ticksCount;
    long long count = 0;
    // Starts ticksCount steps before the left edge, so that the label of a long tick already out
    // of sight can still reach in. With offset 130, scale 50 and step 1000 the edge is at 6500 and
    // the loop starts at 1000; the long tick at 5000 falls on x = -30 and its text begins at -28.
    for (long long time = (visibleStart / step - ticksCount) * step; time < end && count < maximumTicks;
         time += step, ++count)
    {
        bool const big = time % bigIntervalTime == 0;
        int const x = static_cast<int>(nearestPixel(time, scaleFactor) - offset);
        painter.setPen(ticksColor);
        painter.drawLine(x, bottom, x, bottom - (big ? bigTickSize : smallTickSize));
        if (!big)
            continue;
        painter.setPen(textColor);
        painter.drawText(QPoint(x + 2, baseline), Format::formatFull(time, bigIntervalTime < 1000));
    }
}

// The plain beats first, then the selected ones over them, each standing on the bottom row.
void TimelineRuler::paintBeats(QPainter& painter) const
{
    Ruler::Object const* const record = ruler();
    if (!record)
        return;
    long long const offset = leftOffset();
    for (bool selected : {false, true})
    {
        QPixmap const& picture = selected ? beatSelectedIndicator : beatIndicator;
        for (auto const& [time, flag] : record->beats)
        {
            if (flag != selected)
                continue;
            // Stays a long long until the range check, so that a beat far away cannot wrap round
            // into view when it is narrowed to int.
            long long const x = nearestPixel(time, scaleFactor) - offset - picture.width() / 2;
            if (x < -picture.width() || x > width())
                continue;
            painter.drawPixmap(QPoint(static_cast<int>(x), height() - 1 - picture.height()), picture);
        }
    }
}

void TimelineRuler::paintPicker(QPainter& painter) const
{
    if (!marker())
        return;
    QRect const picker = pickerRect();
    painter.drawPixmap(picker.topLeft(), markerIndicator);
    if (timelineStyle)
        painter.setPen(timelineStyle->markerBackgroundColor());
    painter.drawLine(picker.center(), QPoint(picker.center().x(), height() - 1));
}

// The scroll comes before the time is worked out, so the head lands by the new offset. With width
// 500, margin 10, speed 30, scale 50, offset 100 and room to scroll, a press at 495 is held to
// 490, the offset becomes 130 and the time is (130 + 490) * 50 = 31000.
void TimelineRuler::changePosition(int x)
{
    Composition::Marker const* const head = marker();
    if (!head)
        return;
    if (x > autoscrollMargin)
    {
        int const right = width() - autoscrollMargin;
        if (x >= right)
        {
            if (scrollBar)
                scrollBar->setValue(scrollBar->value() + autoscrollSpeed);
            x = right;
        }
    }
    else
    {
        // Close to the start x stays as it is, so that the pointer can still reach the first few
        // pixels. The offset is tested before the bar moves.
        if (leftOffset() >= autoscrollMargin)
            x = autoscrollMargin;
        if (scrollBar)
            scrollBar->setValue(scrollBar->value() - autoscrollSpeed);
    }
    long long time = static_cast<long long>((leftOffset() + x) * scaleFactor);
    Composition::Object const* const composition = head->parent;
    Composition::Range const* const range = composition ? composition->range : nullptr;
    // The time is held to the composition's range, whose start wins should it lie past its end;
    // without a range only times below 0 are cut off.
    time = range ? std::max(range->from, std::min(range->to, time)) : std::max(0LL, time);
    position = time;
    Message::View<Composition::Marker>::SetterChain chain(*this, head);
    chain->position = time;
    chain->user = true;
    update();
}

void TimelineRuler::mousePressEvent(QMouseEvent* event)
{
    changePosition(event->pos().x());
    dragging = true;
    holdCursor();
}

void TimelineRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging && !pickerRect().contains(event->pos()))
        restoreCursor();
    else
        holdCursor();
    if (event->buttons() & Qt::LeftButton)
        changePosition(event->pos().x());
}

void TimelineRuler::mouseReleaseEvent(QMouseEvent*)
{
    emit focusRequested();
    dragging = false;
    restoreCursor();
}

bool TimelineRuler::event(QEvent* event)
{
    if (event->type() == QEvent::Leave && !dragging)
        restoreCursor();
    return QFrame::event(event);
}

void TimelineRuler::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu;
    connect(menu.addAction(tr("Clear beats")), &QAction::triggered, this, &TimelineRuler::clearBeats);
    menu.exec(event->globalPos());
    // The menu runs its own event loop and may take the release of the press that opened it, so
    // the drag begun in mousePressEvent is ended here.
    restoreCursor();
    dragging = false;
    QWidget::contextMenuEvent(event);
}

void TimelineRuler::clearBeats()
{
    Timeline::Object const* const document = timeline();
    if (!document)
        return;
    // Collected first, so that the edits below cannot disturb the walk over clips, and so that a
    // document without beats gets no empty step.
    std::vector<Timeline::Clip const*> withBeats;
    for (auto const& entry : document->clips)
    {
        if (entry.first->rhythm)
            withBeats.push_back(entry.first);
    }
    if (withBeats.empty())
        return;
    State::Transaction<Timeline::Object> step;
    step.target = document;
    step.action = State::Transaction<Timeline::Object>::Start;
    Message::Publisher<State::Transaction<Timeline::Object>>::publish(step);
    for (Timeline::Clip const* clip : withBeats)
        clipChange(clip)->rhythm = nullptr;
    step.action = State::Transaction<Timeline::Object>::Commit;
    Message::Publisher<State::Transaction<Timeline::Object>>::publish(step);
}

void TimelineRuler::holdCursor()
{
    if (!cursor)
        cursor = std::make_unique<Zanvel::Util::QtRAII::CursorGuard>(QCursor(Qt::SizeHorCursor));
}

void TimelineRuler::restoreCursor()
{
    cursor.reset();
}

void TimelineRuler::timelineChanged(Timeline::Object const* document, Timeline::Object const* old,
                                    Timeline::Object const* now)
{
    Timeline::View::timelineChanged(document, old, now);
    Composition::CompositionView& compositions = *this;
    Composition::Object const* const followed =
        compositions.records.empty() ? nullptr : compositions.records.begin()->first;
    // An edit that leaves the composition alone must not drop and renew what is observed. On a
    // real change the old composition is forgotten first, as this code looks only at the first
    // record.
    if (followed == now->composition)
        return;
    if (followed)
        compositionForget(followed);
    if (now->composition)
        compositionObserve(now->composition);
}

void TimelineRuler::rulerChanged(Ruler::Object const*)
{
    update();
}

void TimelineRuler::markerAdded(Composition::Marker const*)
{
    update();
}

void TimelineRuler::markerChanged(Composition::Marker const*)
{
    if (Composition::Marker const* const head = marker())
        position = head->position;
    update();
}

void TimelineRuler::markerRemoved(Composition::Marker const*)
{
    update();
}

// Several base views each have a records member; the reference to one base says which is meant.
// The same goes for timeline() and ruler().
Composition::Marker const* TimelineRuler::marker() const
{
    Composition::MarkerView const& markers = *this;
    return markers.records.empty() ? nullptr : markers.records.begin()->first;
}

Timeline::Object const* TimelineRuler::timeline() const
{
    Timeline::Details::ObjectViewBase const& documents = *this;
    return documents.records.empty() ? nullptr : documents.records.begin()->first;
}

Ruler::Object const* TimelineRuler::ruler() const
{
    Ruler::Details::ObjectViewBase const& rulers = *this;
    return rulers.records.empty() ? nullptr : rulers.records.begin()->first;
}
