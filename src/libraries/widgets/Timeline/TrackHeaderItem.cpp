/*
 * Draws the header beside a track and turns a left press on it into a selection of that track. A
 * table maps each track type to a height and a picture; the height is read at construction, the
 * picture at each paint from the current style. The rectangle and the alignment together decide
 * where the indicator line runs, so changing either one places it again.
 */
#include "Timeline/TrackHeaderItem.h"

#include "Timeline/TapeIndicator.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

// Each track's header: its height and the picture of its icon.
struct HeaderKind
{
    Timeline::TrackType track;
    qreal height;
    // A pointer to a style method rather than a pixmap, so the picture always comes from the style
    // in use when painting.
    QPixmap (TimelineStyle::*picture)() const;
};

// The two kinds of linked sound share a picture but not a height, while linked audio and music
// share a height but not a picture. A new track type needs a row here to get a header with any
// height.
HeaderKind const headerKinds[] = {
    {Timeline::VideoTrack, TimelineScene::TrackHeaderItem::VideoHeight, &TimelineStyle::videoHeaderPixmap},
    {Timeline::OverlayTrack, TimelineScene::TrackHeaderItem::PipHeight, &TimelineStyle::pipHeaderPixmap},
    {Timeline::VideoSoundTrack, TimelineScene::TrackHeaderItem::NativeAudioHeight, &TimelineStyle::linkedAudioHeaderPixmap},
    {Timeline::LinkedAudioTrack, TimelineScene::TrackHeaderItem::AudioHeight, &TimelineStyle::linkedAudioHeaderPixmap},
    {Timeline::TitleTrack, TimelineScene::TrackHeaderItem::TitleHeight, &TimelineStyle::titleHeaderPixmap},
    {Timeline::MusicTrack, TimelineScene::TrackHeaderItem::AudioHeight, &TimelineStyle::audioHeaderPixmap},
};

HeaderKind const* headerKind(Timeline::TrackType track)
{
    for (HeaderKind const& kind : headerKinds)
    {
        if (kind.track == track)
            return &kind;
    }
    // Callers must allow for null: heightOf turns it into 0 and trackPixmap into a null pixmap.
    return nullptr;
}

} // namespace

TimelineScene::TrackHeaderItem* TimelineScene::TrackHeaderItem::create(Timeline::TrackType track)
{
    return new TrackHeaderItem(track);
}

qreal TimelineScene::TrackHeaderItem::heightOf(Timeline::TrackType track)
{
    HeaderKind const* const kind = headerKind(track);
    return kind ? kind->height : 0;
}

// The width is 0 until resize is called, so a new header shows nothing before then.
TimelineScene::TrackHeaderItem::TrackHeaderItem(Timeline::TrackType trackType)
    : track(trackType)
    , rect(0, 0, 0, heightOf(trackType))
    , indicator(new TapeIndicator(this))
{
    setFlag(ItemIgnoresTransformations);
    indicator->setFlag(ItemIgnoresTransformations);
    // Qt sets State_MouseOver for items that accept hover events; without this, paint would never
    // show the hovered icon.
    setAcceptHoverEvents(true);
    setZValue(600);
    setCursor(Qt::ArrowCursor);
}

void TimelineScene::TrackHeaderItem::resize(QSizeF const& size)
{
    // Must come before rect changes, so that the scene can still find and repaint the old area.
    prepareGeometryChange();
    rect.setSize(size);
    placeIndicator();
}

void TimelineScene::TrackHeaderItem::enableTrackSelection(bool enabled)
{
    selectionEnabled = enabled;
    // Translated at the time of the call, so after a language change the tooltip stays in the old
    // language until this is called again.
    setToolTip(enabled ? QCoreApplication::translate("TrackHeaderItem", "Select all clips on this track") : QString());
}

void TimelineScene::TrackHeaderItem::setTrackAlignment(TrackAlignment value)
{
    if (value == alignment)
        return;
    // A value equal to the initial BottomAligned never gets here, and the constructor places no
    // line, so it is resize that first places the indicator.
    alignment = value;
    placeIndicator();
}

Timeline::TrackType TimelineScene::TrackHeaderItem::trackType() const
{
    return track;
}

QRectF TimelineScene::TrackHeaderItem::boundingRect() const
{
    return rect;
}

// The picture holds the normal and the hovered icon side by side.
void TimelineScene::TrackHeaderItem::paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget*)
{
    TimelineStyle const* const style = TimelineItemGeometry::viewOf(this);
    if (!style)
        return;
    bool const hovered = selectionEnabled && (option->state & QStyle::State_MouseOver);
    painter->fillRect(rect, hovered ? style->clipBorderColor() : QColor(Qt::transparent));
    QPixmap const picture = trackPixmap();
    if (picture.isNull())
        return;
    // In a picture 48 wide, the normal icon is columns 0 to 23 and the hovered one 24 to 47.
    int const half = picture.width() / 2;
    QRectF const source(hovered ? half : 0, 0, half, picture.height());
    // Centres the icon at its own size: in a header 76 by 96, an icon of 24 by 24 starts at x 26,
    // y 36.
    QPointF const corner(rect.center().x() - half / 2.0, rect.center().y() - picture.height() / 2.0);
    painter->drawPixmap(QRectF(corner, source.size()), picture, source);
}

// Whether or not the header offers it, a left press selects the track.
void TimelineScene::TrackHeaderItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    auto* const timeline = qobject_cast<TimelineScene*>(scene());
    if (event->button() != Qt::LeftButton || !timeline)
    {
        // An ignored press goes on to the items beneath. This also covers a header that is in no
        // TimelineScene, where the cast gives null.
        event->ignore();
        return;
    }
    timeline->selectTrack(track);
}

void TimelineScene::TrackHeaderItem::placeIndicator()
{
    qreal const y = alignment == BottomAligned ? rect.bottom() : rect.top();
    indicator->setLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
}

QPixmap TimelineScene::TrackHeaderItem::trackPixmap() const
{
    TimelineStyle const* const style = TimelineItemGeometry::viewOf(this);
    HeaderKind const* const kind = headerKind(track);
    // The arrow binds tighter than the member-pointer operator, so this calls the method that
    // kind->picture points to on style.
    return style && kind ? (style->*kind->picture)() : QPixmap();
}
