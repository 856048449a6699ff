#include "Timeline/ClipItem.h"

#include "Timeline/PlainToolTip.h"
#include "Timeline/Sticky/StickyLinksSynchronizer.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"
#include "Timeline/VideoTrackShifts.h"

#include "Format/Format.h"
#include "Timeline/Object.h"
#include "Types/String.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace {

// Tool tips name the clip in at most this many pixels.
int const toolTipNameWidth = 500;

} // namespace

using TimelineItemGeometry::pixelRect;

TimelineScene::ClipItem::ClipItem(StickyLinksSynchronizer* linksSynchronizer, Timeline::Clip const* shownClip)
    : clip(shownClip)
    , synchronizer(linksSynchronizer)
    , name(shownClip && shownClip->name ? QString(*shownClip->name) : QString())
{
    GraphicsItemFlags flags = ItemSendsScenePositionChanges;
    if (clip)
        flags |= ItemIsMovable | ItemIsSelectable;
    setFlags(flags);
    setAcceptHoverEvents(true);
}

TimelineScene::ClipItem::~ClipItem() = default;

int TimelineScene::ClipItem::type() const
{
    return Type;
}

QRectF TimelineScene::ClipItem::boundingRect() const
{
    return bounds;
}

// The previous clip's transition at the start does not catch the mouse.
QPainterPath TimelineScene::ClipItem::shape() const
{
    QPainterPath path;
    path.addRect(bounds.adjusted(leftShiftDuration, 0, 0, 0));
    return path;
}

void TimelineScene::ClipItem::paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget)
{
    if (!style())
        return;
    painter->save();
    TimelineItemGeometry::paintInPixels(painter, this);
    drawSpacer(painter, option, widget);
    drawBackground(painter, option, widget);
    drawImageContent(painter, option, widget);
    drawTextContent(painter, option, widget);
    drawBorder(painter, option, widget);
    painter->restore();
}

Timeline::ClipTiming TimelineScene::ClipItem::timing() const
{
    Timeline::ClipTiming result = storedTiming;
    result.timestamp = static_cast<long long>(scenePos().x());
    result.duration = static_cast<long long>(boundingRect().width());
    return result;
}

// Telling the scene of a change of geometry takes the item out of the scene's index until the
// next update, which costs a search of the index: only a change of width does, and a timing
// that changes nothing else only repaints the item.
void TimelineScene::ClipItem::setTiming(Timeline::ClipTiming const& value)
{
    placeByTiming(value);
    updateContent();
}

void TimelineScene::ClipItem::placeByTiming(Timeline::ClipTiming const& value)
{
    bool const retimed = !storedTiming.sameTiming(value);
    storedTiming = value;
    disturb();
    if (static_cast<qreal>(value.duration) != bounds.width() || bounds.height() != height())
        prepareGeometryChange();
    else if (retimed)
        update();
    setPos(static_cast<qreal>(value.timestamp), pos().y());
    setDuration(value.duration);
}

void TimelineScene::ClipItem::setDuration(long long duration)
{
    qreal const width = static_cast<qreal>(duration);
    if (width != bounds.width())
    {
        if (synchronizer)
            synchronizer->noteMoved(this);
        if (auto* const timeline = qobject_cast<TimelineScene*>(scene()))
            timeline->clipItemMoved();
    }
    bounds = QRectF(0, bounds.y(), width, height());
}

bool TimelineScene::ClipItem::showsTiming(Timeline::ClipTiming const& value) const
{
    return storedTiming.sameTiming(value) && pos().x() == static_cast<qreal>(value.timestamp)
           && bounds.width() == static_cast<qreal>(value.duration);
}

void TimelineScene::ClipItem::setStickyArea(StickyArea* value)
{
    area = value;
}

StickyArea* TimelineScene::ClipItem::stickyArea()
{
    return area;
}

StickyArea const* TimelineScene::ClipItem::stickyArea() const
{
    return area;
}

void TimelineScene::ClipItem::setHighlight(int bits)
{
    highlight = bits;
    update();
}

int TimelineScene::ClipItem::highlightBits() const
{
    return highlight;
}

QString const& TimelineScene::ClipItem::displayName() const
{
    return name;
}

void TimelineScene::ClipItem::setDisplayName(QString const& text)
{
    name = text;
    update();
}

long long TimelineScene::ClipItem::leftShift() const
{
    return leftShiftDuration;
}

// The video clip before this one (or before the video clip whose sound this is) overlaps its
// start by its transition.
void TimelineScene::ClipItem::updateLeftShift(VideoTrackShifts const& videoTrack, Timeline::ClipTiming const& own)
{
    long long const shift = leftShiftIn(videoTrack, own);
    if (shift == leftShiftDuration)
        return;
    prepareGeometryChange();
    leftShiftDuration = shift;
    disturb();
}

bool TimelineScene::ClipItem::showsTimingIn(VideoTrackShifts const& videoTrack, Timeline::ClipTiming const& own) const
{
    return showsTiming(own) && leftShiftIn(videoTrack, own) == leftShiftDuration;
}

void TimelineScene::ClipItem::noteState()
{
    auto* const timeline = qobject_cast<TimelineScene*>(scene());
    if (clip && timeline)
        timeline->itemStatesDue.insert(clip);
}

void TimelineScene::ClipItem::disturb()
{
    if (!clip)
        return;
    if (auto* const timeline = qobject_cast<TimelineScene*>(scene()))
        timeline->settled.disturb(clip);
}

long long TimelineScene::ClipItem::leftShiftIn(VideoTrackShifts const& videoTrack,
                                               Timeline::ClipTiming const& own) const
{
    Timeline::ClipTiming const* video = &own;
    if (own.track == Timeline::VideoSoundTrack)
    {
        Timeline::Object const* const timeline = document();
        Timeline::Link const* const link = timeline ? timeline->linkOf(clip) : nullptr;
        video = link ? timeline->timingOf(link->master) : nullptr;
        if (!video || video->track != Timeline::VideoTrack)
            return 0;
    }
    else if (own.track != Timeline::VideoTrack)
    {
        return 0;
    }
    return videoTrack.shiftAt(video->timestamp);
}

long long TimelineScene::ClipItem::transitionDuration() const
{
    return storedTiming.transitionDuration;
}

QRectF TimelineScene::ClipItem::marginArea() const
{
    TimelineStyle const* const look = style();
    QSizeF const indent = look ? TimelineItemGeometry::toItem(this, QSizeF(look->paintedRectHorIndent(),
                                                                             look->paintedRectVertIndent()))
                               : QSizeF();
    QRectF area = bounds.adjusted(indent.width(), indent.height(), -indent.width(), -indent.height());
    if (area.width() < 0)
        area.setWidth(0);
    return area;
}

QMarginsF TimelineScene::ClipItem::spacerMargins() const
{
    qreal const value = static_cast<qreal>(spacing);
    return QMarginsF(resizeBorder == LeftBorder ? value : 0, 0, resizeBorder == RightBorder ? value : 0, 0);
}

QRectF TimelineScene::ClipItem::paintedRect() const
{
    QRectF const margin = marginArea();
    QMarginsF const spacer = spacerMargins();
    return QRectF(margin.x() + spacer.left(), margin.y(),
                  std::max<qreal>(0, margin.width() - spacer.left() - spacer.right()), margin.height());
}

QRectF TimelineScene::ClipItem::spacerRect() const
{
    if (resizeBorder == NoBorder)
        return QRectF();
    QRectF const painted = paintedRect();
    qreal const width = static_cast<qreal>(spacing);
    qreal const x = resizeBorder == LeftBorder ? painted.x() - width : painted.right();
    return QRectF(x, painted.y(), width, painted.height()) & marginArea();
}

// The picture starts after the previous clip's transition and stops before the clip's own, at
// most as wide as it is, scaled to the height there is.
QRectF TimelineScene::ClipItem::imageContentRect() const
{
    TimelineStyle const* const look = style();
    if (contentPixmap.isNull() || !look)
        return QRectF();
    QRectF const painted = pixelRect(this, paintedRect());
    qreal const shift = pixels(static_cast<qreal>(leftShiftDuration));
    qreal const left = painted.x() + shift + look->leftContentIndent();
    qreal const top = painted.y() + look->topContentIndent();
    qreal const availableWidth = painted.width() - pixels(static_cast<qreal>(storedTiming.transitionDuration)) - shift
                                 - look->leftContentIndent() - look->rightContentIndent();
    qreal const availableHeight = painted.height() - look->topContentIndent() - look->bottomContentIndent();
    int width = std::min(static_cast<int>(availableWidth), contentPixmap.width());
    if (contentPixmap.height() != 0)
        width = static_cast<int>(width * std::min<qreal>(contentPixmap.height(), availableHeight) / contentPixmap.height());
    return QRectF(left, top, std::max(width, 0), availableHeight);
}

QRectF TimelineScene::ClipItem::textContentRect() const
{
    TimelineStyle const* const look = style();
    if (!look)
        return QRectF();
    QRectF const painted = pixelRect(this, paintedRect());
    qreal const leftInset = 2 * look->leftContentIndent() + imageContentRect().width()
                            + pixels(static_cast<qreal>(leftShiftDuration));
    qreal const rightInset = look->rightContentIndent() + pixels(static_cast<qreal>(storedTiming.transitionDuration));
    return QRectF(painted.x() + leftInset, painted.y(), painted.width() - leftInset - rightInset, painted.height());
}

// Later rules win; selection shows in the border, not here.
QBrush TimelineScene::ClipItem::backgroundBrush(QStyleOptionGraphicsItem const* option) const
{
    QColor color = normalBgColor();
    if (option && (option->state & QStyle::State_MouseOver))
        color = hoverBgColor();
    if (highlight & HighlightPlayback)
        color = hoverBgColor();
    if (highlight & HighlightEdited)
        color = selectedBgColor();
    return QBrush(color, Qt::SolidPattern);
}

void TimelineScene::ClipItem::updateContent()
{
}

bool TimelineScene::ClipItem::measuresInPixels() const
{
    return false;
}

// The tool tip is made again only when its name, its duration or the view's font changed.
void TimelineScene::ClipItem::updateToolTip()
{
    TimelineGraphicsView const* const view = TimelineItemGeometry::viewOf(this);
    ToolTipSource const source{displayName(), static_cast<long long>(boundingRect().width()),
                               view ? view->font() : QFont()};
    if (source.duration == toolTipSource.duration && source.name == toolTipSource.name
        && source.font == toolTipSource.font)
        return;
    toolTipSource = source;
    QString const shownName = QFontMetrics(source.font).elidedText(source.name, Qt::ElideRight, toolTipNameWidth);
    setToolTip(plainToolTip(QStringLiteral("%1\n%2").arg(shownName, Format::formatFull(source.duration, true))));
}

// The arrow over a clip, whatever the view shows elsewhere. Given when the pointer first comes:
// a cursor costs each of thousands of items a notification of the scene and its views.
void TimelineScene::ClipItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    if (!hasCursor())
        setCursor(Qt::ArrowCursor);
    QGraphicsItem::hoverEnterEvent(event);
}

void TimelineScene::ClipItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    update();
    QGraphicsItem::mouseReleaseEvent(event);
}

void TimelineScene::ClipItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem::mouseDoubleClickEvent(event);
    auto* const timeline = qobject_cast<TimelineScene*>(scene());
    if (event->button() == Qt::LeftButton && clip && timeline)
        timeline->requestEditClip(clip);
}

// Linked clips follow a moved clip, except while a resize places them itself, and while the
// scene places every item after a change of the document and links them afresh afterwards.
QVariant TimelineScene::ClipItem::itemChange(GraphicsItemChange change, QVariant const& value)
{
    if (change == ItemVisibleHasChanged || change == ItemSelectedHasChanged || change == ItemZValueHasChanged)
        noteState();
    if (change != ItemScenePositionHasChanged)
        return QGraphicsItem::itemChange(change, value);
    disturb();
    auto* const timeline = qobject_cast<TimelineScene*>(scene());
    if (timeline)
        timeline->clipItemMoved();
    if (!synchronizer)
        return QGraphicsItem::itemChange(change, value);
    synchronizer->noteMoved(this);
    if (!(timeline && timeline->placingItems()))
    {
        if (!applyingResize)
            synchronizer->restoreSlaves(this);
        synchronizer->updateIndicator(this);
    }
    return QGraphicsItem::itemChange(change, value);
}

void TimelineScene::ClipItem::drawSpacer(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    QRectF const strip = pixelRect(this, spacerRect());
    if (strip.width() <= 0 || strip.height() <= 0)
        return;
    // A veil over whatever lies under the part that the resize will cut.
    painter->save();
    painter->setOpacity(0.2);
    painter->fillRect(strip, Qt::white);
    painter->restore();
}

void TimelineScene::ClipItem::drawBackground(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget*)
{
    painter->fillRect(pixelRect(this, paintedRect()), backgroundBrush(option));
}

// The picture is scaled to the rectangle's height and cut at its right.
void TimelineScene::ClipItem::drawImageContent(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    QRectF const target = imageContentRect();
    if (contentPixmap.isNull() || (target.width() == 0 && target.height() == 0))
        return;
    qreal const scale = contentPixmap.height() != 0 ? target.height() / contentPixmap.height() : 1;
    painter->drawPixmap(target, contentPixmap, QRectF(0, 0, target.width() / scale, contentPixmap.height()));
}

// Names are text, never markup; a line break in one is shown as a space. A clip zoomed out to
// a sliver has no room for text, and laying it out would cost more than the rest of its paint.
void TimelineScene::ClipItem::drawTextContent(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    QRectF const target = textContentRect();
    if (target.width() <= 0 || target.height() <= 0)
        return;
    QString const& text = displayName();
    if (text.isEmpty())
        return;
    TimelineStyle const* const look = style();
    painter->save();
    painter->setClipRect(target, Qt::IntersectClip);
    painter->setPen(look->fontColor());
    painter->setFont(look->textFont());
    painter->drawText(target, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

// An edited clip shows two lines at its top and bottom (its sound, the full outline); a
// selected one its outline.
void TimelineScene::ClipItem::drawBorder(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget*)
{
    QPen pen(style()->clipBorderColor(), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QRectF const painted = pixelRect(this, paintedRect());
    if ((highlight & HighlightEdited) && track() != Timeline::VideoSoundTrack)
    {
        painter->drawLine(painted.topLeft(), painted.topRight());
        painter->drawLine(painted.bottomLeft(), painted.bottomRight());
    }
    else if (option && (option->state & QStyle::State_Selected))
    {
        painter->drawRect(QRectF(painted.x() + 0.5, painted.y(), painted.width() - 0.5, painted.height()));
    }
}

TimelineStyle const* TimelineScene::ClipItem::style() const
{
    return TimelineItemGeometry::viewOf(this);
}

Timeline::Object const* TimelineScene::ClipItem::document() const
{
    return clip ? clip->timeline : nullptr;
}

qreal TimelineScene::ClipItem::pixels(qreal duration) const
{
    return TimelineItemGeometry::pixels(this, duration);
}

int TimelineScene::ClipItem::track() const
{
    return storedTiming.track;
}
