#include "Workaround.h"

#include "Zanvel/Util/WidgetLook.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QStyledItemDelegate>
#include <QTimeEdit>

namespace Workaround {
namespace Ui {
namespace {

// One delegate for every combo box, living as long as the application.
QStyledItemDelegate* sharedComboDelegate()
{
    static QStyledItemDelegate* const delegate = new QStyledItemDelegate(qApp);
    return delegate;
}

} // namespace

void apply(QWidget* widget)
{
    QStyledItemDelegate* const delegate = sharedComboDelegate();
    for (QWidget* child : widget->findChildren<QWidget*>())
        Zanvel::Util::RemoveMacFocusBorder(child);
    if (qobject_cast<QMainWindow*>(widget) == nullptr)
    {
        widget->setWindowFlags(widget->windowFlags() | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
        Zanvel::Util::disableWidgetZoomButton(widget->effectiveWinId());
    }
    for (QComboBox* combo : widget->findChildren<QComboBox*>())
    {
        // The box's built-in menu delegate ignores the style sheet; a delegate of its own stays.
        if (combo->itemDelegate() == nullptr || combo->itemDelegate()->inherits("QComboMenuDelegate"))
            combo->setItemDelegate(delegate);
    }
    for (QTimeEdit* edit : widget->findChildren<QTimeEdit*>())
        edit->setCurrentSection(QDateTimeEdit::SecondSection);
    widget->setWindowFlags(widget->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    for (QAbstractSpinBox* spin : widget->findChildren<QAbstractSpinBox*>())
        spin->setContextMenuPolicy(Qt::PreventContextMenu);
}

} // namespace Ui
} // namespace Workaround
