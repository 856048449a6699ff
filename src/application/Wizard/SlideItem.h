#pragma once

#include "SlideCollectionScene.h"

#include "Slideshow/Details/SlideViewBase.h"

#include <QGraphicsObject>
#include <QPixmap>
#include <QString>

class ButtonItem;
class SlideCollectionStyle;

// The thumbnail of one slide: its picture, and while the pointer is over it a footer with the
// slide's name, an outline and the rotate and remove buttons; a status picture stands on the
// stub while the thumbnail is missing. It follows its slide and never edits it: the buttons
// only ask, through the signals. It reads its style from the view of its scene, which must be
// a slide sorter.
class SlideCollectionScene::SlideItem
    : public QGraphicsObject
    , public SlideCollectionScene::BaseItem<SlideCollectionScene::SlideItem>
    , private Slideshow::Details::SlideViewBase
{
    Q_OBJECT

public:
    explicit SlideItem(Slideshow::Slide const* slide);
    ~SlideItem() override;

    void retranslate();
    // Places the buttons and shows them while the pointer is over the item.
    void updateButtons();

    Slideshow::Slide const* slide() const;
    // The buttons, made when the item is first hovered or selected; null before.
    ButtonItem* rotateButton() const;
    ButtonItem* removeButton() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

signals:
    void rotateRequested(Slideshow::Slide const* slide);
    void removeRequested(Slideshow::Slide const* slide);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, QVariant const& value) override;
    // Re-reads the slide after each change of it.
    void slideChanged() override;

private:
    SlideCollectionStyle const* style() const;
    void paintFooter(QPainter* painter, QWidget* widget);
    // Takes the slide's name and picture, each when it has one; true when either changed.
    bool readSlide();

    // The style of the sorter the item stands in, taken when it enters a scene.
    SlideCollectionStyle const* sorterStyle = nullptr;
    bool hovered = false;
    QString name;
    QPixmap preview;
    void makeButtons();

    // Child items; a thousand slides that are never hovered need none.
    ButtonItem* rotate = nullptr;
    ButtonItem* remove = nullptr;
    Slideshow::Slide const* const observed;
};
