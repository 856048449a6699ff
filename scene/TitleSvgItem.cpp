/*
 * Shows an SVG title at the item's current time, which is first mapped to a time in the document.
 * The opening plays, the full view is held, and the closing runs at the end of the item's
 * duration. If the document has clipping, a second document of the clip shapes is painted at the
 * same time and erased from an offscreen image; otherwise drawing goes straight to the painter.
 */
#include "TitleSvgItem.h"

#include "StylingOutline.h"
#include "SvgDocument.h"
#include "TransformFunctions.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

TitleSvgItem::TitleSvgItem(QString const& text)
    : text_(text)
    , document_(new SvgDocument(text))
    , lineParams_(QBrush(QColor(0, 0, 0, 0)), 50, Qt::DashDotDotLine, Qt::SquareCap, Qt::BevelJoin)
{
    // The base item caches its picture; this one paints a time, so every paint is drawn afresh.
    setCacheMode(NoCache);
    // These are the two attributes that setLineParams() recolours.
    document_->prepareAdjustedAttibutes({"fill", "stroke"});
    if (document_->hasClipping())
        clippingDocument_.reset(document_->makeClippingDocument().release());
}

TitleSvgItem::~TitleSvgItem() = default;

QRectF TitleSvgItem::boundingRect() const
{
    return document_->bounds();
}

int TitleSvgItem::documentDuration() const
{
    return document_->animationDurationTotal();
}

int TitleSvgItem::documentFullViewTime() const
{
    return document_->animationDurationTotal() - document_->animationConclusionDuration();
}

int TitleSvgItem::documentTime() const
{
    // A speed from a project file that is no positive number plays at the document's own pace.
    double const s = animationSpeed_ > 0 && std::isfinite(animationSpeed_) ? animationSpeed_ : 1.0;
    // Up to the return, times are in item milliseconds. A 6000 ms document with a 1000 ms closing
    // at speed 2 gives closing 500 and fullViewEnd 2500.
    int const closing = int(document_->animationConclusionDuration() / s);
    int const fullViewEnd = int(document_->animationDurationTotal() / s) - closing;
    int mapped = currentTime_;
    if (currentTime_ >= fullViewEnd) {
        // Continuing with a duration of 10000, the closing starts at 9500: time 5000 holds at
        // 2500, document time 5000, and 9700 maps to 2700, document time 5400. With a duration of
        // 3000 the lower limit of 3500 wins, so the full view is held for at least a second.
        int const closingStart = std::max(duration_ - closing, fullViewEnd + 1000);
        mapped = currentTime_ <= closingStart ? fullViewEnd : fullViewEnd + (currentTime_ - closingStart);
    }
    return int(mapped * s);
}

void TitleSvgItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    int const time = documentTime();
    painter->save();
    if (clippingDocument_) {
        paintClipped(painter, time);
    } else {
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        document_->paint(painter, time);
    }
    // Restored first, so the outline is not drawn with the composition mode or render hint set
    // above.
    painter->restore();
    paintStylingOutline(painter, stylingObject_, highlighted_, boundingRect().adjusted(1, 1, -1, -1));
}

// The title with the clip shapes erased from it, through an image kept between paints.
void TitleSvgItem::paintClipped(QPainter* painter, int time)
{
    QRectF const bounds = document_->bounds();
    QSize const size(int(bounds.width()), int(bounds.height()));
    if (!offscreen_ || offscreen_->size() != size)
        offscreen_.reset(new QImage(size, QImage::Format_ARGB32_Premultiplied));
    offscreen_->fill(Qt::transparent);
    applyCommonDPI(*offscreen_);
    // Bounds less than a pixel wide or high give a null image, which cannot be painted on.
    if (offscreen_->isNull())
        return;
    {
        // The block ends this painter before the image is drawn below.
        QPainter image(offscreen_.get());
        image.setCompositionMode(QPainter::CompositionMode_SourceOver);
        document_->paint(&image, time);
        image.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        clippingDocument_->paint(&image, time);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QPointF(0, 0), *offscreen_);
}

void TitleSvgItem::setSize(QSizeF size)
{
    QRectF const bounds = document_->bounds();
    // Empty bounds would put infinities into the transform.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    prepareGeometryChange();
    setTransform(transform().scale(size.width() / bounds.width(), size.height() / bounds.height()));
    emit geometryChanged();
}

void TitleSvgItem::setLineParams(QPen const& pen)
{
    bool changed = false;
    if (pen.color() != lineParams_.color()) {
        // name() gives '#rrggbb', so the alpha is not passed on, though a change of alpha alone
        // still counts as a new colour.
        QString const colour = pen.color().name();
        document_->adjustAttribute("stroke", colour);
        document_->adjustAttribute("fill", colour);
        changed = true;
    }
    if (pen.width() != lineParams_.width())
        changed = true;
    // A new style alone stores the pen and signals without touching the document's colours; an
    // unchanged pen does neither.
    if (changed || pen.style() != lineParams_.style()) {
        lineParams_ = pen;
        emit documentChanged();
    }
}
