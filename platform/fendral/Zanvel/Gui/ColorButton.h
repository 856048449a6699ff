#pragma once

#include <QColor>
#include <QPointer>
#include <QToolButton>

class QColorDialog;

namespace Zanvel {
namespace Gui {

// A tool button that shows a colour as a swatch in place of its icon, at the icon size, framed
// in the theme's `swatchFrameColor` (no frame when the theme gives none), and offers the colour
// dialog. The common part of the colour pickers.
class ColorButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QColor swatchFrameColor READ swatchFrameColor WRITE setSwatchFrameColor)

public:
    QColor color() const { return color_; }
    // Shows `color`; announces nothing.
    void setColor(QColor const& color);

    QColor swatchFrameColor() const { return swatchFrameColor_; }
    void setSwatchFrameColor(QColor const& color);

protected:
    explicit ColorButton(QWidget* parent);

    // Opens the colour dialog on the shown colour, window-modal and only once at a time; the
    // colour the user accepts is shown and handed to `colorChosen`, made opaque unless
    // `withAlpha`.
    void chooseColor(bool withAlpha);
    virtual void colorChosen(QColor const& color) = 0;

    // The translated tool tip the button has when its form gives it none.
    virtual QString defaultToolTip() const = 0;
    // Shows the default tool tip unless the form gave the button one of its own; the tool tip
    // is also the button's accessible name.
    void showDefaultToolTip();

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon swatch(QSize size) const;

    QColor color_;
    QColor swatchFrameColor_;
    QString shownDefaultToolTip_;
    QPointer<QColorDialog> dialog_;
};

} // namespace Gui
} // namespace Zanvel
