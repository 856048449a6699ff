/*
 * Keeps the slide sorter's look in plain members with two ways in. The theme writes them by
 * property name through the setters, and the sorter's parts read them through the virtual getters
 * of the style interface, without having to know the view. A further value needs an entry in each
 * place: the pure virtual getter in the interface, the property, the getter and setter here, and
 * the member with its default. Renaming a property also means renaming its qproperty- entry in the
 * theme.
 */
#pragma once

#include "SlideCollectionStyle.h"

#include <QGraphicsView>

// The view of the slide sorter, and its style: every value is a property that the theme sets
// (qproperty- entries), with the defaults below when it sets none. A new value is only stored;
// it shows at the next resize or paint. Left-button drags keep reaching the view when the
// pointer leaves the viewport.
class SlideCollectionView
    : public QGraphicsView
    , public SlideCollectionStyle
{
    Q_OBJECT
    Q_PROPERTY(QPixmap invitationPixmap READ invitationPixmap WRITE setInvitationPixmap)
    Q_PROPERTY(QPixmap slidePreviewStub READ slidePreviewStub WRITE setSlidePreviewStub)
    Q_PROPERTY(QPixmap brokenStatusPixmap READ brokenStatusPixmap WRITE setBrokenStatusPixmap)
    Q_PROPERTY(QPixmap loadingStatusPixmap READ loadingStatusPixmap WRITE setLoadingStatusPixmap)
    Q_PROPERTY(QColor slideFooterColor READ slideFooterColor WRITE setSlideFooterColor)
    Q_PROPERTY(QColor slideSelectedColor READ slideSelectedColor WRITE setSlideSelectedColor)
    Q_PROPERTY(int slideSpacing READ slideSpacing WRITE setSlideSpacing)
    Q_PROPERTY(int slidePreviewWidth READ slidePreviewWidth WRITE setSlidePreviewWidth)
    Q_PROPERTY(int slidePreviewHeight READ slidePreviewHeight WRITE setSlidePreviewHeight)
    Q_PROPERTY(int slideFooterHeight READ slideFooterHeight WRITE setSlideFooterHeight)
    Q_PROPERTY(QColor rectangleSelectionAreaColor READ rectangleSelectionAreaColor WRITE setRectangleSelectionAreaColor)
    Q_PROPERTY(QPixmap rotatePixmap READ rotatePixmap WRITE setRotatePixmap)
    Q_PROPERTY(QPixmap removePixmap READ removePixmap WRITE setRemovePixmap)
    Q_PROPERTY(int buttonSpacing READ buttonSpacing WRITE setButtonSpacing)
    Q_PROPERTY(QColor placeholderColor READ placeholderColor WRITE setPlaceholderColor)
    Q_PROPERTY(int autoscrollMargin READ autoscrollMargin WRITE setAutoscrollMargin)
    Q_PROPERTY(int autoscrollDropMargin READ autoscrollDropMargin WRITE setAutoscrollDropMargin)
    Q_PROPERTY(int autoscrollSpeed READ autoscrollSpeed WRITE setAutoscrollSpeed)

public:
    explicit SlideCollectionView(QWidget* parent = nullptr);

    // The getters compute nothing and return by value. Copying a pixmap is cheap, as Qt shares its
    // data until one copy is changed, so they can be called on each paint.
    QPixmap invitationPixmap() const override { return m_invitationPixmap; }
    QPixmap slidePreviewStub() const override { return m_slidePreviewStub; }
    QPixmap brokenStatusPixmap() const override { return m_brokenStatusPixmap; }
    QPixmap loadingStatusPixmap() const override { return m_loadingStatusPixmap; }
    QColor slideFooterColor() const override { return m_slideFooterColor; }
    QColor slideSelectedColor() const override { return m_slideSelectedColor; }
    int slideSpacing() const override { return m_slideSpacing; }
    int slidePreviewWidth() const override { return m_slidePreviewWidth; }
    int slidePreviewHeight() const override { return m_slidePreviewHeight; }
    int slideFooterHeight() const override { return m_slideFooterHeight; }
    QColor rectangleSelectionAreaColor() const override { return m_rectangleSelectionAreaColor; }
    QPixmap rotatePixmap() const override { return m_rotatePixmap; }
    QPixmap removePixmap() const override { return m_removePixmap; }
    int buttonSpacing() const override { return m_buttonSpacing; }
    QColor placeholderColor() const override { return m_placeholderColor; }
    int autoscrollMargin() const override { return m_autoscrollMargin; }
    int autoscrollDropMargin() const override { return m_autoscrollDropMargin; }
    int autoscrollSpeed() const override { return m_autoscrollSpeed; }

    // The setters store what they are given, without a range check, a repaint or a signal. Code
    // that changes a value at run time has to bring about the new layout or paint itself.
    void setInvitationPixmap(QPixmap const& value) { m_invitationPixmap = value; }
    void setSlidePreviewStub(QPixmap const& value) { m_slidePreviewStub = value; }
    void setBrokenStatusPixmap(QPixmap const& value) { m_brokenStatusPixmap = value; }
    void setLoadingStatusPixmap(QPixmap const& value) { m_loadingStatusPixmap = value; }
    void setSlideFooterColor(QColor const& value) { m_slideFooterColor = value; }
    void setSlideSelectedColor(QColor const& value) { m_slideSelectedColor = value; }
    void setSlideSpacing(int value) { m_slideSpacing = value; }
    void setSlidePreviewWidth(int value) { m_slidePreviewWidth = value; }
    void setSlidePreviewHeight(int value) { m_slidePreviewHeight = value; }
    void setSlideFooterHeight(int value) { m_slideFooterHeight = value; }
    void setRectangleSelectionAreaColor(QColor const& value) { m_rectangleSelectionAreaColor = value; }
    void setRotatePixmap(QPixmap const& value) { m_rotatePixmap = value; }
    void setRemovePixmap(QPixmap const& value) { m_removePixmap = value; }
    void setButtonSpacing(int value) { m_buttonSpacing = value; }
    void setPlaceholderColor(QColor const& value) { m_placeholderColor = value; }
    void setAutoscrollMargin(int value) { m_autoscrollMargin = value; }
    void setAutoscrollDropMargin(int value) { m_autoscrollDropMargin = value; }
    void setAutoscrollSpeed(int value) { m_autoscrollSpeed = value; }

signals:
    // Sent from resizeEvent only, so a changed slide size or spacing does not raise it.
    void sizeChanged();

protected:
    // Lets the base class handle the resize before sizeChanged goes out, so that listeners find
    // the view already adjusted.
    void resizeEvent(QResizeEvent* event) override;

private:
    // Null until set, as are the other pictures.
    QPixmap m_invitationPixmap;
    // Stretched over the whole slide area, whatever its own proportions.
    QPixmap m_slidePreviewStub;
    QPixmap m_brokenStatusPixmap;
    QPixmap m_loadingStatusPixmap;
    // The colours and pictures come from the theme.
    QColor m_slideFooterColor;
    // Used for the outline of a slide that is selected or under the pointer.
    QColor m_slideSelectedColor;
    // The numbers below hold from construction until the theme's entries are applied, which Qt
    // does when it polishes the widget.
    int m_slideSpacing = 10;
    int m_slidePreviewWidth = 160;
    int m_slidePreviewHeight = 90;
    // Part of the preview height, not added to it: with these defaults the footer covers 70 to 90
    // of a slide 90 high.
    int m_slideFooterHeight = 20;
    QColor m_rectangleSelectionAreaColor;
    QPixmap m_rotatePixmap;
    QPixmap m_removePixmap;
    // The gap between the facing edges of the two buttons, not between their centres.
    int m_buttonSpacing = 24;
    QColor m_placeholderColor;
    // Used while a rubber band is drawn.
    int m_autoscrollMargin = 5;
    // Used while slides are dragged within the sorter and while files are dragged in from outside.
    int m_autoscrollDropMargin = 5;
    // Applied once per mouse or drag event, not per unit of time, and added to the margin: with
    // both at 5, a step at the top or bottom edge is 10.
    int m_autoscrollSpeed = 5;
};
