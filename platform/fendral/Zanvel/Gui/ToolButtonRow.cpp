/*
 * Lays out the checkable buttons that subclasses add, in the order of the addButton calls, and has
 * the subclass renew their texts when the language changes.
 */
#include "Zanvel/Gui/ToolButtonRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace Zanvel {
namespace Gui {

ToolButtonRow::ToolButtonRow(QWidget* parent)
    : QFrame(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(); // the buttons stay together where the row is wider than they are
}

int ToolButtonRow::buttonSpacing() const
{
    return layout()->spacing();
}

void ToolButtonRow::setButtonSpacing(int spacing)
{
    layout()->setSpacing(spacing);
}

QToolButton* ToolButtonRow::addButton(QString const& objectName)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setCheckable(true);
    // Reachable with the Tab key, while a mouse click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    // The count before appending is the index of the trailing stretch: with two buttons present
    // the third goes in at 2, and the stretch moves to 3.
    static_cast<QHBoxLayout*>(layout())->insertWidget(buttons_.size(), button);
    buttons_.append(button);
    return button;
}

void ToolButtonRow::describe(QToolButton* button, QString const& text)
{
    button->setToolTip(text);
    button->setAccessibleName(text);
}

void ToolButtonRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

} // namespace Gui
} // namespace Zanvel
