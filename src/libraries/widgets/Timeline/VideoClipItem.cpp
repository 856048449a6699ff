/*
 * Shows a video clip with its preview picture, its transition and a column of marks for effects,
 * speed and stabilization. updateContent chooses the picture, then refreshes transition and marks,
 * whose child items are made when first needed and afterwards hidden or shown again. The item is
 * also the sticky area for its own linked sound, so it keeps an origin point below itself and
 * passes depth and opacity on. Most looks depend on the timeline style and on whether the clip
 * lies on the overlay track.
 */
#include "Timeline/VideoClipItem.h"

#include "Timeline/EffectsIndicator.h"
#include "Timeline/IndicationItem.h"
#include "Timeline/PlainToolTip.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineItemGeometry.h"
#include "Timeline/TransitionItem.h"

#include "EditorCollection/Translator.h"
#include "Media/File.h"
#include "Timeline/Object.h"
#include "Transition/Object.h"
#include "Types/Image.h"
#include "Types/String.h"

#include <QCoreApplication>
#include <QPainter>

#include <cmath>

namespace {

QString videoItemText(char const* text)
{
    // The context is part of the lookup key: if it differs from the one in the translation files,
    // the text comes back untranslated.
    return QCoreApplication::translate("TimelineScene::VideoClipItem", text);
}

// The clip's own source length over its timing's: 1 where either is not a length.
double clipSpeed(Timeline::Clip const& clip, Timeline::ClipTiming const& timing)
{
    // Avoids a division by zero and a negative speed. A source of 10000 over a timing of 4000
    // gives 2.5.
    if (clip.sourceDuration <= 0 || timing.sourceDuration <= 0)
        return 1.0;
    return static_cast<double>(clip.sourceDuration) / static_cast<double>(timing.sourceDuration);
}

} // namespace

using TimelineItemGeometry::pixelRect;
using TimelineItemGeometry::toItem;

TimelineScene::VideoClipItem::VideoClipItem(StickyLinksSynchronizer* synchronizer, Timeline::Clip const* clip)
    : ClipItem(synchronizer, clip)
{
    // The item serves as its own sticky area; itemChange and findStickyPoint rely on the same
    // identity.
    area = this;
}

TimelineScene::VideoClipItem::~VideoClipItem() = default;

void TimelineScene::VideoClipItem::updateContent()
{
    TimelineStyle const* const look = style();
    // A broken clip shows the style's placeholder even if it has a preview, but without a style it
    // falls back to the preview. When neither branch applies, the previous picture stays.
    if (clip && look && clip->broken)
        contentPixmap = look->videoBrokenPreview();
    else if (clip && clip->preview)
        contentPixmap = *clip->preview;
    // Both updates read the style without checking it, so they must not run while it is null.
    if (look)
    {
        updateTransition();
        updateIndications();
    }
    alignStickyArea();
}

bool TimelineScene::VideoClipItem::measuresInPixels() const
{
    // Asks whether the items exist, not whether they are visible. Since they are hidden rather
    // than deleted, the answer remains true once a mark or transition has been made.
    return transitionItem || speedIndication || stabilizationIndication || effectsIndicator;
}

void TimelineScene::VideoClipItem::updateTransition()
{
    // The item is kept for reuse when the transition goes away. A transition of length zero counts
    // as none.
    if (!clip || !clip->transition || storedTiming.transitionDuration == 0)
    {
        if (transitionItem)
            transitionItem->hide();
        return;
    }
    if (!transitionItem)
        transitionItem = new TransitionItem(style()->transitionIcon(), this);
    transitionItem->show();
    transitionItem->setToolTip(plainToolTip(Translator::translate(clip->transition->description)));
    QRectF const painted = paintedRect();
    QSizeF const inset = toItem(this, QSizeF(3, 1));
    QSizeF const frame = toItem(this, QSizeF(3, 2));
    qreal const duration = static_cast<qreal>(storedTiming.transitionDuration);
    // The area ends at the clip's right edge and gives up the inset on its left. With the right
    // edge at 10000, a duration of 1000 and an inset width of 300, it starts at 9300 and is 700
    // wide.
    transitionItem->setRect(QRectF(painted.right() - duration + inset.width(), painted.top() + inset.height(),
                                   duration - frame.width(), painted.height() - frame.height()));
    transitionItem->setZValue(zValue() + 1);
}

// Most clips show no mark: they measure nothing.
void TimelineScene::VideoClipItem::updateIndications()
{
    // Made with the first effect and kept even if the effects are removed later, so the early
    // return below no longer applies to this clip.
    if (!effectsIndicator && clip && !clip->effects.empty())
        effectsIndicator = new EffectsIndicator(clip, this);
    double const speed = clip ? clipSpeed(*clip, storedTiming) : 1.0;
    // qFuzzyCompare absorbs floating-point rounding, so a clip at normal speed gets no mark.
    bool const atSpeed = !qFuzzyCompare(speed, 1.0);
    // Includes the check for a file because the comparison further down reads clip->file->path.
    bool const stabilized = clip && clip->pathStabilized && !clip->pathStabilized->isEmpty() && clip->file;
    auto const hide = [](IndicationItem* indication) {
        if (indication)
            indication->hide();
    };
    if (!effectsIndicator && !atSpeed && !stabilized)
    {
        hide(speedIndication);
        hide(stabilizationIndication);
        return;
    }

    TimelineStyle const* const look = style();
    int const pictureWidth = static_cast<int>(imageContentRect().width());
    // The left shift is a duration, so it is turned into pixels, added to the style's indents and
    // converted back to item units. This starts the marks to the right of the part shared with the
    // previous clip.
    QSizeF const indent = toItem(this, QSizeF(pixels(static_cast<qreal>(leftShiftDuration)) + look->leftContentIndent() + 0.5,
                                              look->topContentIndent() + 1));
    QPointF const column = paintedRect().topLeft() + QPointF(indent.width(), indent.height());
    qreal offset = 0;
    // Visibility and height are read after position, width and text have been set. A hidden
    // indicator takes no room, so the marks below move up.
    if (effectsIndicator)
    {
        effectsIndicator->setPos(column);
        effectsIndicator->setMaxWidth(pictureWidth);
        effectsIndicator->retranslate();
        offset = effectsIndicator->isVisible() ? effectsIndicator->boundingRect().height() + 1 : 0;
    }
    // Takes the pointer by reference so that a new item is stored in the member passed in. Each
    // call moves offset down by the mark's height and 1: after an effects mark 16 high, a speed
    // mark 16 high sits at 17 and the next one at 34.
    auto const place = [&](IndicationItem*& indication, QPixmap const& picture, QString const& text) {
        if (!indication)
            indication = new IndicationItem(this);
        indication->setPixmap(picture);
        indication->maxWidth = pictureWidth;
        indication->setPos(column + QPointF(0, offset));
        indication->setToolTip(plainToolTip(text));
        indication->show();
        offset += indication->boundingRect().height() + 1;
    };

    // The order of these two blocks is the order of the marks from the top; a hidden speed mark
    // leaves its place to the stabilization mark.
    if (!atSpeed)
        hide(speedIndication);
    else
        place(speedIndication, look->speedIndicatorPixmap(),
              videoItemText("Speed: %1").arg(QString::number(speed, 'f', 2)));

    // The mark is the normal one if the clip's file is the stabilized copy itself; a different
    // path, or none, gives the mark for a missing copy.
    if (!stabilized)
        hide(stabilizationIndication);
    else if (clip->file->path && *clip->file->path == *clip->pathStabilized)
        place(stabilizationIndication, look->stabilizationIndicatorPixmap(), videoItemText("Stabilized file"));
    else
        place(stabilizationIndication, look->lostStabFileIndicatorPixmap(),
              videoItemText("Stabilized copy missing. Apply stabilization again to remove camera shake."));
}

QPixmap TimelineScene::VideoClipItem::leftResizeHandler() const
{
    TimelineStyle const* const look = style();
    // The style is tested first, as the later branches use it. The colour methods below follow the
    // same pattern and return an invalid QColor without a style.
    return !look ? QPixmap() : onOverlayTrack() ? look->leftResizeHandlePip() : look->leftResizeHandle();
}

QPixmap TimelineScene::VideoClipItem::rightResizeHandler() const
{
    TimelineStyle const* const look = style();
    return !look ? QPixmap() : onOverlayTrack() ? look->rightResizeHandlePip() : look->rightResizeHandle();
}

QColor TimelineScene::VideoClipItem::normalBgColor() const
{
    TimelineStyle const* const look = style();
    return !look ? QColor() : onOverlayTrack() ? look->pipClipNormalBg() : look->videoClipNormalBg();
}

QColor TimelineScene::VideoClipItem::hoverBgColor() const
{
    TimelineStyle const* const look = style();
    return !look ? QColor() : onOverlayTrack() ? look->pipClipHoverBg() : look->videoClipHoverBg();
}

QColor TimelineScene::VideoClipItem::pressedBgColor() const
{
    TimelineStyle const* const look = style();
    return !look ? QColor() : onOverlayTrack() ? look->pipClipPressedBg() : look->videoClipPressedBg();
}

QColor TimelineScene::VideoClipItem::selectedBgColor() const
{
    TimelineStyle const* const look = style();
    return !look ? QColor() : onOverlayTrack() ? look->pipClipSelectedBg() : look->videoClipSelectedBg();
}

int TimelineScene::VideoClipItem::height() const
{
    return onOverlayTrack() ? PipHeight : VideoHeight;
}

StickyArea::StickyPoint TimelineScene::VideoClipItem::findStickyPoint(QPointF const&, QGraphicsItem*)
{
    // Both arguments are ignored: whatever is dragged and wherever it is, the one sticky point is
    // the origin set by alignStickyArea.
    return {this, originPoint(), 0, -1};
}

bool TimelineScene::VideoClipItem::isAcceptable(QList<QGraphicsItem*> const& candidates) const
{
    // Accepts a single item, and just the sound that belongs here: it must lie on the video sound
    // track and be linked to this very clip as its master. Sound of another video is refused even
    // if it is dropped on this one.
    if (candidates.size() != 1 || !clip || !clip->timeline)
        return false;
    auto const* const sound = dynamic_cast<ClipItem const*>(candidates.first());
    if (!sound || !sound->clip)
        return false;
    Timeline::ClipTiming const* const timing = clip->timeline->timingOf(sound->clip);
    Timeline::Link const* const link = clip->timeline->linkOf(sound->clip);
    return timing && timing->track == Timeline::VideoSoundTrack && link && link->master == clip;
}

void TimelineScene::VideoClipItem::alignStickyArea()
{
    TimelineStyle const* const look = style();
    QPointF const corner = scenePos();
    // The origin lies below the clip: with the corner at y 100, a margin area 96 high and a style
    // offset of 4, it is at y 200.
    setOrigin(QPointF(corner.x(), corner.y() + marginArea().height() + (look ? look->nativeAudioVertOffset() : 0)));
}

// The sound under the clip takes its depth and transparency and goes where it goes.
QVariant TimelineScene::VideoClipItem::itemChange(GraphicsItemChange change, QVariant const& value)
{
    // These notifications arrive after the change, so zValue() and opacity() already return the
    // new values.
    if (change == ItemZValueHasChanged || change == ItemOpacityHasChanged)
    {
        for (QGraphicsItem* sound : *static_cast<StickyArea*>(this))
        {
            if (change == ItemZValueHasChanged)
                sound->setZValue(zValue());
            else
                sound->setOpacity(opacity());
        }
    }
    else if (change == ItemScenePositionHasChanged)
    {
        // Qt sends this change to items with the ItemSendsScenePositionChanges flag; without it,
        // the origin would be refreshed by updateContent alone.
        alignStickyArea();
    }
    return ClipItem::itemChange(change, value);
}

// The part under the previous clip's transition is left to that transition.
void TimelineScene::VideoClipItem::drawBackground(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget*)
{
    qreal inset = 0;
    // A shift of 40.6 pixels gives an inset of 39, so the background reaches slightly under the
    // transition and no gap shows. A clip being dragged is filled from its own left edge.
    if (!dragging && leftShiftDuration != 0)
        inset = std::trunc(pixels(static_cast<qreal>(leftShiftDuration)) - 1);
    qreal const cut = pixels(static_cast<qreal>(spacing));
    // While the left border is the active one, a positive spacing moves the fill's edge to the
    // left: an inset of 39 with a cut of 5 becomes 34, and an inset of 0 becomes -5, outside the
    // painted rectangle.
    if (currentContext().border == LeftBorder && cut > 0)
        inset -= cut;
    QRectF const painted = pixelRect(this, paintedRect());
    painter->fillRect(painted.adjusted(inset, 0, 0, 0), backgroundBrush(option));
}

void TimelineScene::VideoClipItem::drawImageContent(QPainter* painter, QStyleOptionGraphicsItem const* option,
                                                    QWidget* widget)
{
    ClipItem::drawImageContent(painter, option, widget);
    QRectF const picture = imageContentRect();
    // The outline goes on after the base class has drawn the picture, or it would be covered. A
    // clip too narrow to leave the picture any width gets none.
    if ((picture.width() == 0 && picture.height() == 0) || picture.width() <= 0)
        return;
    painter->setPen(QPen(style()->videoPreviewOutline(), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(picture);
}

bool TimelineScene::VideoClipItem::onOverlayTrack() const
{
    return track() == Timeline::OverlayTrack;
}
