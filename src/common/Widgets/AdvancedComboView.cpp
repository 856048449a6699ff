#include "Widgets/AdvancedComboView.h"

#include "Widgets/ZComboBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTimer>

AdvancedComboView::AdvancedComboView(ZComboBox* combo, bool wide)
    : m_combo(combo)
    , m_wide(wide)
{
    if (wide)
        setTextElideMode(Qt::ElideNone);
}

// Where the style draws the list as a menu, the menu's empty area is painted first, so that no
// blank space shows while scrolling.
void AdvancedComboView::paintEvent(QPaintEvent* event)
{
    QStyleOptionComboBox comboOption;
    comboOption.initFrom(m_combo);
    comboOption.editable = m_combo->isEditable();
    if (m_combo->style()->styleHint(QStyle::SH_ComboBox_Popup, &comboOption, m_combo)) {
        QStyleOptionMenuItem menuOption;
        menuOption.initFrom(this);
        menuOption.palette = palette();
        menuOption.state = QStyle::State_None;
        menuOption.checkType = QStyleOptionMenuItem::NotCheckable;
        menuOption.menuRect = event->rect();
        menuOption.maxIconWidth = 0;
        menuOption.tabWidth = 0;
        QPainter painter(viewport());
        m_combo->style()->drawControl(QStyle::CE_MenuEmptyArea, &menuOption, &painter, this);
    }
    QListView::paintEvent(event);
}

void AdvancedComboView::resizeEvent(QResizeEvent* event)
{
    resizeContents(viewport()->width(), contentsSize().height());
    QListView::resizeEvent(event);
    if (!m_wide)
        return;
    QScrollBar const* const bar = verticalScrollBar();
    int const barWidth = bar && bar->maximum() != 0 ? bar->width() : 0;
    setMinimumWidth(sizeHintForColumn(m_combo->modelColumn()) + barWidth);
}

void AdvancedComboView::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LanguageChange:
        if (isVisible()) {
            m_combo->hidePopup();
            m_combo->showPopup();
        }
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // One turn of the event loop later, once the new font or style is in place, the items
        // are laid out again; only while the list still exists.
        QTimer::singleShot(0, this, [this] { setFlow(QListView::TopToBottom); });
        break;
    default:
        break;
    }
    QListView::changeEvent(event);
}

QStyleOptionViewItem AdvancedComboView::viewOptions() const
{
    QStyleOptionViewItem option = QListView::viewOptions();
    option.showDecorationSelected = true;
    option.font = m_combo->font();
    return option;
}
