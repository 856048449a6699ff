/*
 * Holds one colour, paints it as a freshly drawn icon on each paint event, and lets the user
 * replace it through a non-blocking dialog. chooseColor returns at once; an accepted colour
 * arrives later through the dialog's signal, which first updates the button and then calls the
 * subclass's colorChosen.
 */
#include "Zanvel/Gui/ColorButton.h"

#include <QColorDialog>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace Zanvel {
namespace Gui {

ColorButton::ColorButton(QWidget* parent)
    : QToolButton(parent)
{
}

void ColorButton::setColor(QColor const& color)
{
    color_ = color;
    update();
}

void ColorButton::setSwatchFrameColor(QColor const& color)
{
    swatchFrameColor_ = color;
    update();
}

void ColorButton::chooseColor(bool withAlpha)
{
    // A second request while the dialog is open brings it to the front. The pointer clears itself
    // when the closed dialog is deleted.
    if (dialog_ && dialog_->isVisible()) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    auto* dialog = new QColorDialog(this);
    dialog->setObjectName(QStringLiteral("colorDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setOption(QColorDialog::ShowAlphaChannel, withAlpha);
    if (color_.isValid())
        dialog->setCurrentColor(color_);
    connect(dialog, &QColorDialog::colorSelected, this, [this, withAlpha](QColor chosen) {
        if (!withAlpha)
            chosen.setAlpha(255);
        setColor(chosen);
        colorChosen(chosen);
    });
    dialog_ = dialog;
    dialog->open();
}

void ColorButton::showDefaultToolTip()
{
    // A tool tip that differs from the last default shown came from elsewhere and is kept; an
    // empty one, or the old default after a language change, is replaced.
    if (!toolTip().isEmpty() && toolTip() != shownDefaultToolTip_)
        return;
    shownDefaultToolTip_ = defaultToolTip();
    setToolTip(shownDefaultToolTip_);
}

bool ColorButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return QToolButton::event(event);
}

void ColorButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        showDefaultToolTip();
    QToolButton::changeEvent(event);
}

void ColorButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.icon = swatch(option.iconSize);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

QIcon ColorButton::swatch(QSize size) const
{
    if (size.isEmpty())
        return {};
    qreal const ratio = devicePixelRatioF();
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QRectF const area(QPointF(0, 0), QSizeF(size));
    if (color_.isValid())
        painter.fillRect(area, color_);
    if (swatchFrameColor_.isValid()) {
        painter.setPen(QPen(swatchFrameColor_, 0));
        // The half-pixel inset centres the frame's line on the outermost pixels: at ratio 1 a 16
        // by 16 swatch gets a rectangle from 0.5 to 15.5, so no side is clipped.
        painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return QIcon(picture);
}

} // namespace Gui
} // namespace Zanvel
