/*
 * Gives a sound clip its colours, icon, height and background, while ClipItem places it and runs
 * the painting. Setting a timing leads to updateContent, which picks the colours by track, and
 * backgroundBrush later takes them through the getters. paint chooses the icon, then the base
 * calls back into drawBackground. The style is the view showing the item: without one the colours
 * stay as they were and nothing is painted.
 */
#include "Timeline/AudioClipItem.h"

#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"

#include "Timeline/Object.h"

#include <QPainter>
#include <QPainterPath>

// The colours are invalid until updateContent first runs with a style.
TimelineScene::AudioClipItem::AudioClipItem(StickyLinksSynchronizer* synchronizer, Timeline::Clip const* clip)
    : ClipItem(synchronizer, clip)
{
}

// The sound of a video clip takes the colours of its video's track.
void TimelineScene::AudioClipItem::updateContent()
{
    TimelineStyle const* const look = style();
    if (!look)
        return;
    if (track() != Timeline::VideoSoundTrack)
    {
        normalColor = look->audioClipNormalBg();
        hoverColor = look->audioClipHoverBg();
        pressedColor = look->audioClipPressedBg();
        selectedColor = look->audioClipSelectedBg();
        return;
    }
    // Goes from this clip to its link, to the link's master and to that clip's track. If a step
    // finds nothing, the colours are those of a clip outside the overlay track.
    Timeline::Object const* const timeline = document();
    Timeline::Link const* const link = timeline ? timeline->linkOf(clip) : nullptr;
    Timeline::ClipTiming const* const master = link ? timeline->timingOf(link->master) : nullptr;
    bool const overlay = master && master->track == Timeline::OverlayTrack;
    normalColor = overlay ? look->nativePipClipNormalBg() : look->nativeClipNormalBg();
    hoverColor = overlay ? look->nativePipClipHoverBg() : look->nativeClipHoverBg();
    pressedColor = overlay ? look->nativePipClipPressedBg() : look->nativeClipPressedBg();
    selectedColor = overlay ? look->nativePipClipSelectedBg() : look->nativeClipSelectedBg();
}

QPixmap TimelineScene::AudioClipItem::leftResizeHandler() const
{
    TimelineStyle const* const look = style();
    return look ? look->leftResizeHandleSmall() : QPixmap();
}

QPixmap TimelineScene::AudioClipItem::rightResizeHandler() const
{
    TimelineStyle const* const look = style();
    return look ? look->rightResizeHandleSmall() : QPixmap();
}

QColor TimelineScene::AudioClipItem::normalBgColor() const
{
    return normalColor;
}

QColor TimelineScene::AudioClipItem::hoverBgColor() const
{
    return hoverColor;
}

QColor TimelineScene::AudioClipItem::pressedBgColor() const
{
    return pressedColor;
}

QColor TimelineScene::AudioClipItem::selectedBgColor() const
{
    return selectedColor;
}

int TimelineScene::AudioClipItem::height() const
{
    return Height;
}

void TimelineScene::AudioClipItem::paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget)
{
    // Chosen before the base paints, because the base measures this pixmap to place both the
    // picture and the name after it.
    if (TimelineStyle const* const look = style())
        contentPixmap = clip && clip->broken ? look->audioClipBrokenIcon() : look->audioClipIcon();
    ClipItem::paint(painter, option, widget);
}

// The clip's own transition at its end, and the previous clip's at its start unless clips are
// being dragged.
void TimelineScene::AudioClipItem::drawBackground(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget*)
{
    // ClipItem::paint has already set the painter to pixels, so rectangles and durations are
    // converted before drawing. It also returns early without a style, which is why the style is
    // used unchecked here and in markTransition.
    QRectF const painted = TimelineItemGeometry::pixelRect(this, paintedRect());
    painter->fillRect(painted, backgroundBrush(option));
    int const indent = style()->rightContentIndent();
    if (storedTiming.transitionDuration != 0)
    {
        // Measured back from the right edge: a transition 50 pixels long with an indent of 4 is
        // marked over the last 45.
        qreal const width = pixels(static_cast<qreal>(storedTiming.transitionDuration)) - indent - 1;
        markTransition(painter, QRectF(painted.right() - width, painted.y(), width, painted.height()));
    }
    // Starts at the left edge and is shortened by the indent alone: 50 pixels with an indent of 4
    // give 46.
    if (!dragging && leftShiftDuration != 0)
        markTransition(painter, QRectF(painted.x(), painted.y(), pixels(static_cast<qreal>(leftShiftDuration)) - indent,
                                       painted.height()));
}

// A cross-fade: the ground, the fading triangle and a dotted frame.
void TimelineScene::AudioClipItem::markTransition(QPainter* painter, QRectF const& area) const
{
    TimelineStyle const* const look = style();
    painter->save();
    painter->fillRect(area, look->rightSideTransitionAreaColor());
    QPainterPath triangle;
    // In an area 40 wide and 20 high the corners are (0, 0), (0, 20) and (40, 20): full height at
    // the left, falling to nothing at the right.
    triangle.moveTo(area.topLeft());
    triangle.lineTo(area.bottomLeft());
    triangle.lineTo(area.bottomRight());
    triangle.closeSubpath();
    painter->fillPath(triangle, look->leftSideTransitionAreaColor());
    // A pen of width 0 is cosmetic: it draws one pixel wide under any transform.
    QPen pen(look->transitionRectStrokeColor(), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(area);
    painter->restore();
}
