/*
 * Keeps a filtered copy of the clip's effects and draws the mark that stands for them.
 * Construction and each change of the clip's effect list run fillEffects, which copies the list,
 * has the picture-in-picture kinds taken out, then sets the visibility and the tool tip. The
 * picture comes from the view's style until a hover stores one. boundingRect and paint cut it to
 * the same maxWidth, so a new width or picture is announced with prepareGeometryChange first. A
 * click passes the filtered list to the effects popup.
 */
#include "Timeline/EffectsIndicator.h"

#include "Edit/EffectsEditor.h"
#include "Timeline/PlainToolTip.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"

#include "EditorCollection/Translator.h"
#include "Effect/Details/RemoveAllPiPEffectsRequest.h"
#include "Effect/Object.h"
#include "Timeline/Clip.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace {

// The tool tip lists the effects in at most this many pixels.
int const toolTipWidth = 400;

} // namespace

TimelineScene::EffectsIndicator::EffectsIndicator(Timeline::Clip const* clip, QGraphicsItem* parent)
    : Message::Details::Agent("TimelineScene::EffectsIndicator")
    , QGraphicsItem(parent)
{
    setFlag(ItemIgnoresTransformations);
    setAcceptHoverEvents(true);
    // The clip must be observed before fillEffects runs, which asks observedClip for it. With a
    // null clip the list stays empty and the mark hidden.
    if (clip)
        clipObserve(clip);
    fillEffects();
}

TimelineScene::EffectsIndicator::~EffectsIndicator() = default;

void TimelineScene::EffectsIndicator::fillEffects()
{
    prepareGeometryChange();
    Timeline::Clip const* const clip = observedClip();
    effects = clip ? clip->effects : std::deque<Effect::Object const*>();
    Effect::Details::RemoveAllPiPEffectsRequest request;
    // The request points at the member, so the kinds are removed from this copy and not from the
    // clip's own list. The lines below rely on that being done when publish returns.
    request.list = &effects;
    publish(request);
    setVisible(!effects.empty());
    retranslate();
}

// The clip's layout runs at every zoom step: the tool tip is made again only when its names or
// the font change.
void TimelineScene::EffectsIndicator::retranslate()
{
    QStringList names;
    for (Effect::Object const* effect : effects)
        names.append(Translator::translate(effect->tag));
    QString const joined = names.join(QStringLiteral(", "));
    QFont const font;
    // Without the flag, a first call with no names could equal the default members and return
    // early.
    if (toolTipMade && joined == toolTipNames && font == toolTipFont)
        return;
    toolTipMade = true;
    toolTipNames = joined;
    toolTipFont = font;
    setToolTip(plainToolTip(QFontMetrics(font).elidedText(joined, Qt::ElideRight, toolTipWidth)));
}

void TimelineScene::EffectsIndicator::setMaxWidth(int pixels)
{
    prepareGeometryChange();
    maxWidth = pixels;
}

QRectF TimelineScene::EffectsIndicator::boundingRect() const
{
    QRectF bounds(shownPixmap().rect());
    // A 24 pixel picture with a limit of 10 gives 10; a limit of -3 gives 0, never a negative
    // width.
    bounds.setWidth(std::min<qreal>(bounds.width(), std::max(maxWidth, 0)));
    return bounds;
}

void TimelineScene::EffectsIndicator::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    QPixmap const picture = shownPixmap();
    int const width = std::min(picture.width(), maxWidth);
    if (width > 0)
        painter->drawPixmap(QPointF(), picture, QRectF(0, 0, width, picture.height()));
}

void TimelineScene::EffectsIndicator::clipChanged(Timeline::Clip const* clip, Timeline::Clip const* old)
{
    // This compares the pointers in order, so a mere reordering also refills the list.
    if (clip->effects != old->effects)
        fillEffects();
}

void TimelineScene::EffectsIndicator::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    if (TimelineStyle const* const style = TimelineItemGeometry::viewOf(this))
        showPixmap(style->effectsPixmapHover());
}

void TimelineScene::EffectsIndicator::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    if (TimelineStyle const* const style = TimelineItemGeometry::viewOf(this))
        showPixmap(style->effectsPixmapNormal());
}

// Taking the press keeps it from the clip underneath and brings the release here.
void TimelineScene::EffectsIndicator::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
}

void TimelineScene::EffectsIndicator::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem::mouseReleaseEvent(event);
    if (Timeline::Clip const* const clip = observedClip())
        EffectsEditor::showEditor(clip, effects, QCursor::pos());
}

Timeline::Clip const* TimelineScene::EffectsIndicator::observedClip() const
{
    // The constructor observes at most one clip, so the first key is that clip.
    return records.empty() ? nullptr : records.begin()->first;
}

QPixmap TimelineScene::EffectsIndicator::shownPixmap() const
{
    // A null pixmap means that no hover has stored a picture yet.
    if (!pixmap.isNull())
        return pixmap;
    TimelineStyle const* const style = TimelineItemGeometry::viewOf(this);
    return style ? style->effectsPixmapNormal() : QPixmap();
}

void TimelineScene::EffectsIndicator::showPixmap(QPixmap const& picture)
{
    // The hover picture may differ in size from the normal one, and boundingRect depends on it.
    prepareGeometryChange();
    pixmap = picture;
}
