#pragma once

#include <QColor>
#include <QPixmap>

// The sizes, colours and pictures of the slide sorter. The scene, its slide items and its move
// controller read them at the moment of use, so a new value shows at the next layout or paint.
class SlideCollectionStyle
{
public:
    virtual ~SlideCollectionStyle() = default;

    // Shown alone while the sorter holds no slide.
    virtual QPixmap invitationPixmap() const = 0;
    // The picture of a slide whose thumbnail is not there yet.
    virtual QPixmap slidePreviewStub() const = 0;
    // Drawn over the stub of a slide that cannot be shown, and of one still loading.
    virtual QPixmap brokenStatusPixmap() const = 0;
    virtual QPixmap loadingStatusPixmap() const = 0;
    virtual QColor slideFooterColor() const = 0;
    virtual QColor slideSelectedColor() const = 0;
    // The grid's margin and the gap between slides.
    virtual int slideSpacing() const = 0;
    virtual int slidePreviewWidth() const = 0;
    virtual int slidePreviewHeight() const = 0;
    virtual int slideFooterHeight() const = 0;
    virtual QColor rectangleSelectionAreaColor() const = 0;
    // Strips of three equal frames: normal, hovered, pressed.
    virtual QPixmap rotatePixmap() const = 0;
    virtual QPixmap removePixmap() const = 0;
    virtual int buttonSpacing() const = 0;
    virtual QColor placeholderColor() const = 0;
    // How near the viewport's top or bottom edge the pointer scrolls the view, and by how much.
    virtual int autoscrollMargin() const = 0;
    virtual int autoscrollDropMargin() const = 0;
    virtual int autoscrollSpeed() const = 0;
};
