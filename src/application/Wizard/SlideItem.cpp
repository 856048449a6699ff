/*
 * Draws one slide as a thumbnail and offers its rotate and remove buttons under the pointer. The
 * item keeps its own copy of the slide's name and picture, renewed by readSlide when the slide
 * reports a change, and paints from that copy. Its sizes and colours come from the style of the
 * scene it is in, so it has no extent and paints nothing until it is added to one. Button clicks
 * only emit requests that carry the slide; the item changes nothing in the slide itself.
 */
#include "SlideItem.h"

#include "ButtonItem.h"
#include "SlideCollectionStyle.h"

#include "Slideshow/Slide.h"
#include "Types/Image.h"
#include "Types/String.h"
#include "Widgets/PlainToolTip.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

SlideCollectionScene::SlideItem::SlideItem(Slideshow::Slide const* slide)
    : Message::Details::Agent("SlideItem")
    , observed(slide)
{
    // Observation has to begin before readSlide, which reads nothing from a slide that is not
    // observed.
    slideObserve(slide);
    setAcceptHoverEvents(true);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsScenePositionChanges);
    readSlide();
}

SlideCollectionScene::SlideItem::~SlideItem() = default;

void SlideCollectionScene::SlideItem::makeButtons()
{
    // The buttons are made together, so rotate alone tells whether both exist.
    if (rotate)
        return;
    rotate = new ButtonItem(this);
    remove = new ButtonItem(this);
    connect(rotate, &ButtonItem::clicked, this, [this] { emit rotateRequested(observed); });
    connect(remove, &ButtonItem::clicked, this, [this] { emit removeRequested(observed); });
    rotate->hide();
    remove->hide();
    retranslate();
}

void SlideCollectionScene::SlideItem::retranslate()
{
    if (!rotate)
        return;
    rotate->setToolTip(QCoreApplication::translate("SlideCollectionScene::SlideItem", "Rotate"));
    remove->setToolTip(QCoreApplication::translate("SlideCollectionScene::SlideItem", "Remove"));
}

Slideshow::Slide const* SlideCollectionScene::SlideItem::slide() const
{
    return observed;
}

ButtonItem* SlideCollectionScene::SlideItem::rotateButton() const
{
    return rotate;
}

ButtonItem* SlideCollectionScene::SlideItem::removeButton() const
{
    return remove;
}

// The slide's name is outside text (a file name): its tooltip shows it literally.
bool SlideCollectionScene::SlideItem::readSlide()
{
    // Returns whether anything shown has changed. A missing name or picture leaves the last known
    // one in place.
    if (!slideIsObserved(observed))
        return false;
    bool changed = false;
    if (observed->name && *observed->name != name)
    {
        name = *observed->name;
        changed = true;
    }
    // Compares cache keys, not pixels: copies of one picture share a key, so an unchanged picture
    // costs no repaint.
    if (observed->preview && observed->preview->cacheKey() != preview.cacheKey())
    {
        preview = *observed->preview;
        changed = true;
    }
    return changed;
}

void SlideCollectionScene::SlideItem::slideChanged()
{
    if (readSlide())
        update();
}

SlideCollectionStyle const* SlideCollectionScene::SlideItem::style() const
{
    return sorterStyle;
}

QRectF SlideCollectionScene::SlideItem::boundingRect() const
{
    SlideCollectionStyle const* const look = style();
    return look ? QRectF(0, 0, look->slidePreviewWidth(), look->slidePreviewHeight()) : QRectF();
}

void SlideCollectionScene::SlideItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget* widget)
{
    SlideCollectionStyle const* const look = style();
    if (!look)
        return;
    QRectF const bounds = boundingRect();
    painter->save();
    QPixmap const picture = preview.isNull() ? look->slidePreviewStub() : preview;
    // The picture is stretched to fill the slide's area; its proportions are not kept here.
    painter->drawPixmap(bounds, picture, QRectF(picture.rect()));
    if (hovered)
        paintFooter(painter, widget);
    // Drawn after the footer, so that the outline is not covered by it.
    if (isSelected() || hovered)
    {
        painter->save();
        painter->setPen(QPen(look->slideSelectedColor()));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bounds);
        painter->restore();
    }
    // The status picture lies on the stub at its own size, from the top left corner.
    if (preview.isNull())
    {
        QPixmap const status = observed->isBroken ? look->brokenStatusPixmap() : look->loadingStatusPixmap();
        painter->drawPixmap(0, 0, status);
    }
    painter->restore();
}

void SlideCollectionScene::SlideItem::paintFooter(QPainter* painter, QWidget* widget)
{
    SlideCollectionStyle const* const look = style();
    int const footerHeight = look->slideFooterHeight();
    QRectF const footer(0, look->slidePreviewHeight() - footerHeight, look->slidePreviewWidth(), footerHeight);
    painter->fillRect(footer, look->slideFooterColor());
    // The painter's font stands in when paint is called without a widget.
    QFontMetrics const metrics(widget ? widget->font() : painter->font());
    QString const shown = metrics.elidedText(name, Qt::ElideRight, static_cast<int>(footer.width()));
    painter->drawText(footer, Qt::AlignCenter | Qt::TextSingleLine, shown);
    setToolTip(shown != name ? plainToolTip(name) : QString());
}

// The tooltip matters only under the pointer: the full name until the footer shows whether it
// had to be elided.
void SlideCollectionScene::SlideItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    setToolTip(plainToolTip(name));
    // Set before updateButtons, which reads it to decide what to show.
    hovered = true;
    updateButtons();
    update();
    QGraphicsObject::hoverEnterEvent(event);
}

void SlideCollectionScene::SlideItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    hovered = false;
    updateButtons();
    update();
    QGraphicsObject::hoverLeaveEvent(event);
}

QVariant SlideCollectionScene::SlideItem::itemChange(GraphicsItemChange change, QVariant const& value)
{
    if (change == ItemSelectedHasChanged)
        updateButtons();
    // The style is taken anew whenever the item changes scene. It becomes null when the item
    // leaves its scene or enters one of another kind, and the methods that use it test for that.
    if (change == ItemSceneHasChanged)
    {
        auto const* const sorter = qobject_cast<SlideCollectionScene const*>(value.value<QGraphicsScene*>());
        sorterStyle = sorter ? sorter->style() : nullptr;
    }
    return QGraphicsObject::itemChange(change, value);
}

void SlideCollectionScene::SlideItem::updateButtons()
{
    SlideCollectionStyle const* const look = style();
    // Buttons are first made when the pointer enters, so selecting a slide that was never hovered
    // creates none.
    if (!look || (!rotate && !hovered))
        return;
    makeButtons();
    rotate->setPixmap(look->rotatePixmap());
    remove->setPixmap(look->removePixmap());
    // The middle of the area above the footer: for a slide of 160 by 90 with a footer of 20, the
    // point (80, 35).
    QPointF const centre(look->slidePreviewWidth() / 2.0,
                         (look->slidePreviewHeight() - look->slideFooterHeight()) / 2.0);
    // Measured on the remove button after its picture is set, and used for both, so the two are
    // expected to be equal in size.
    QPointF const topLeft = centre - remove->boundingRect().center();
    rotate->setPos(topLeft);
    remove->setPos(topLeft);
    bool const broken = observed->isBroken;
    if (!broken)
    {
        // With buttons 20 wide and a spacing of 24 the shift is 22. From a common left edge at 70,
        // rotate goes to 48 and remove to 92, which leaves 24 between 68 and 92.
        qreal const shift = (remove->boundingRect().width() + look->buttonSpacing()) / 2.0;
        remove->moveBy(shift, 0);
        rotate->moveBy(-shift, 0);
    }
    // A broken slide can only be removed, so its one button stays in the centre.
    remove->setVisible(hovered);
    rotate->setVisible(hovered && !broken);
}
