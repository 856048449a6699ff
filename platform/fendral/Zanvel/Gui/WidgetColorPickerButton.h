#pragma once

#include "Zanvel/Gui/ColorButton.h"

#include <QPixmap>

class QMouseEvent;

namespace Zanvel {
namespace Gui {

// A colour button that also takes a colour from what another widget shows. A click starts
// picking on the target widget (with no target it opens the colour dialog, which its menu
// offers too). While picking, a left click on the target takes the colour of that point from
// the target's own rendering (never from the screen), shows it, announces `colorChanged` and
// ends the picking. Escape, a right click anywhere, a click on the button or the target with
// another button, or a click elsewhere end the picking and change nothing; only a click
// elsewhere reaches the widget under it. Picking starts and ends with `pickingStarted()` and
// `pickingFinished()`.
class WidgetColorPickerButton : public ColorButton
{
    Q_OBJECT
    // The mouse cursor while picking, its hot spot at the picture's bottom left corner; a cross
    // when the theme gives none.
    Q_PROPERTY(QPixmap pickingCursor READ pickingCursor WRITE setPickingCursor)

public:
    explicit WidgetColorPickerButton(QWidget* parent = nullptr);
    ~WidgetColorPickerButton() override;

    void setTargetWidget(QWidget* target);
    QWidget* targetWidget() const { return target_; }
    bool isPicking() const { return picking_; }

    QPixmap pickingCursor() const { return pickingCursor_; }
    void setPickingCursor(QPixmap const& cursor) { pickingCursor_ = cursor; }

public slots:
    void startPicking();
    void stopPicking();

signals:
    void pickingStarted();
    void pickingFinished();
    void colorChanged(QColor color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void colorChosen(QColor const& color) override;
    QString defaultToolTip() const override;
    void changeEvent(QEvent* event) override;

private:
    // Whether the press is kept from its receiver.
    bool takePress(QWidget* receiver, QMouseEvent const* press);
    QColor colorAt(QWidget* receiver, QPoint position) const;
    // Ends the picking without a word, for the destructor and stopPicking.
    void leavePicking();
    void watchEvents(bool watch);
    void retranslate();

    QPointer<QWidget> target_;
    QMetaObject::Connection targetGone_;
    QPixmap pickingCursor_;
    QAction* chooseAction_;
    bool picking_ = false;
    bool swallowRelease_ = false; // the press of this release ended the picking and was kept
    bool watching_ = false;
};

} // namespace Gui
} // namespace Zanvel
