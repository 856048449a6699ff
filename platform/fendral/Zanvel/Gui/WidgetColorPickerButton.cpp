/*
 * Picks a colour from a pixel of the target widget, or from the colour dialog when there is no
 * target. Picking is a mode: startPicking installs an application-wide event filter and an
 * override cursor, and the next mouse press or Escape ends it. A press that the filter keeps must
 * have its release kept as well, so the filter can outlive the mode by one release; picking_,
 * swallowRelease_ and watching_ track this.
 */
#include "Zanvel/Gui/WidgetColorPickerButton.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace Zanvel {
namespace Gui {

WidgetColorPickerButton::WidgetColorPickerButton(QWidget* parent)
    : ColorButton(parent)
    , chooseAction_(new QAction(this))
{
    setCheckable(true);
    setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(this);
    menu->addAction(chooseAction_);
    setMenu(menu);
    connect(chooseAction_, &QAction::triggered, this, [this] { chooseColor(false); });
    connect(this, &QToolButton::clicked, this, [this] {
        if (target_)
            startPicking();
        else
            chooseColor(false);
        // The click itself toggled the checkable button, so its state is set back to whether
        // picking is on.
        setChecked(picking_);
    });
    retranslate();
    showDefaultToolTip();
}

WidgetColorPickerButton::~WidgetColorPickerButton()
{
    // Ends the mode without emitting pickingFinished. The filter is then removed explicitly,
    // because leavePicking leaves it in place while a release is awaited.
    leavePicking();
    watchEvents(false);
}

void WidgetColorPickerButton::setTargetWidget(QWidget* target)
{
    // The former target's destruction must no longer end picking.
    disconnect(targetGone_);
    target_ = target;
    if (target)
        targetGone_ = connect(target, &QObject::destroyed, this, &WidgetColorPickerButton::stopPicking);
    else
        stopPicking();
}

void WidgetColorPickerButton::startPicking()
{
    if (picking_ || !target_)
        return;
    picking_ = true;
    setChecked(true);
    watchEvents(true);
    if (pickingCursor_.isNull())
        QApplication::setOverrideCursor(Qt::CrossCursor);
    else
        QApplication::setOverrideCursor(QCursor(pickingCursor_, 0, pickingCursor_.height() - 1));
    emit pickingStarted();
}

void WidgetColorPickerButton::stopPicking()
{
    if (!picking_)
        return;
    leavePicking();
    emit pickingFinished();
}

void WidgetColorPickerButton::leavePicking()
{
    if (!picking_)
        return;
    picking_ = false;
    // Override cursors form a stack, so each start needs exactly one restore; the check of
    // picking_ ensures that.
    QApplication::restoreOverrideCursor();
    setChecked(false);
    if (!swallowRelease_)
        watchEvents(false);
}

void WidgetColorPickerButton::watchEvents(bool watch)
{
    if (watch == watching_)
        return;
    watching_ = watch;
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// Sees every event of the application while picking, and the release after a kept press.
// Mouse and key events reach the window before its widgets: only widgets' are looked at.
bool WidgetColorPickerButton::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return picking_ && takePress(receiver, static_cast<QMouseEvent*>(event));
    case QEvent::ContextMenu:
        return swallowRelease_; // the menu that a kept right press brings up
    case QEvent::MouseButtonRelease:
        if (!swallowRelease_)
            return false;
        swallowRelease_ = false;
        if (!picking_)
            watchEvents(false);
        return true;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (!picking_ || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        // Accepting the ShortcutOverride makes Escape arrive as a key press instead of triggering
        // a shortcut. Picking ends only at that key press, so that it is still kept from the
        // widgets.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            stopPicking();
        return true;
    default:
        return false;
    }
}

bool WidgetColorPickerButton::takePress(QWidget* receiver, QMouseEvent const* press)
{
    bool const onTarget = target_ && (receiver == target_ || target_->isAncestorOf(receiver));
    bool const onButton = receiver == this || isAncestorOf(receiver);
    // A left press elsewhere in the application ends picking and still reaches its widget. A press
    // on this button is kept, since its click would start picking again.
    bool const kept = onTarget || onButton || press->button() == Qt::RightButton;
    // Must be set before stopPicking, which reads it to decide whether the filter stays.
    swallowRelease_ = kept;
    if (onTarget && press->button() == Qt::LeftButton) {
        QColor const picked = colorAt(receiver, press->pos());
        setColor(picked);
        emit colorChanged(picked);
    }
    stopPicking();
    return kept;
}

QColor WidgetColorPickerButton::colorAt(QWidget* receiver, QPoint position) const
{
    QPoint const point = receiver->mapTo(target_, position);
    // Renders the target with its children, so the pixel is right when a child received the press;
    // if nothing can be grabbed, the shown colour is kept.
    QImage const pixel = target_->grab(QRect(point, QSize(1, 1))).toImage();
    return pixel.isNull() ? color() : pixel.pixelColor(0, 0);
}

void WidgetColorPickerButton::colorChosen(QColor const& color)
{
    emit colorChanged(color);
}

QString WidgetColorPickerButton::defaultToolTip() const
{
    return tr("Pick a color from the picture");
}

void WidgetColorPickerButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    ColorButton::changeEvent(event);
}

void WidgetColorPickerButton::retranslate()
{
    chooseAction_->setText(tr("Choose color..."));
}

} // namespace Gui
} // namespace Zanvel
