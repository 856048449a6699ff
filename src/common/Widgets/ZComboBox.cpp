/*
 * Extends the standard combo box with switchable wheel, list width and text display. Setters
 * return early on an unchanged value, so their signals report real changes. Painting falls back to
 * the base class unless the text must be replaced or elided, and opening and closing go to the
 * custom popup while one is set.
 */
#include "Widgets/ZComboBox.h"

#include "Widgets/AdvancedComboView.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

ZComboBox::ZComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // Focus comes by Tab or click, not by turning the wheel over the box.
    setFocusPolicy(Qt::StrongFocus);
    installPopupList();
}

void ZComboBox::installPopupList()
{
    setView(new AdvancedComboView(this, m_widePopupEnabled));
}

void ZComboBox::setMouseWheelEnabled(bool enabled)
{
    if (enabled == m_mouseWheelEnabled)
        return;
    m_mouseWheelEnabled = enabled;
    emit mouseWheelEnabledChanged();
}

void ZComboBox::setWidePopupEnabled(bool enabled)
{
    if (enabled == m_widePopupEnabled)
        return;
    // Must be set before the list is rebuilt, because installPopupList passes this flag to the new
    // view.
    m_widePopupEnabled = enabled;
    installPopupList(); // the combo box deletes the list it replaces
    emit widePopupEnabledChanged();
}

void ZComboBox::setEliding(bool eliding)
{
    if (eliding == m_eliding)
        return;
    m_eliding = eliding;
    emit elidingChanged();
}

void ZComboBox::setDisplayText(QString const& text)
{
    if (text == m_displayText)
        return;
    m_displayText = text;
    emit displayTextChanged();
    update();
}

void ZComboBox::setCustomPopup(QWidget* popup)
{
    m_customPopup = popup;
}

QRect ZComboBox::editFieldRect() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QSize ZComboBox::minimumSizeHint() const
{
    QSize hint = QComboBox::minimumSizeHint();
    if (m_displayText.isEmpty())
        return hint;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QRect const frame = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxFrame, this);
    // Everything in the frame that is not text, such as the arrow. With a frame of 120, an edit
    // field of 90 and a text of 80, the hint is 80 + 30 + 10 = 120.
    int const decoration = frame.width() - editFieldRect().width();
    hint.setWidth(fontMetrics().horizontalAdvance(m_displayText) + decoration + 10);
    return hint;
}

void ZComboBox::showPopup()
{
    // The guarded pointer turns null when the popup is deleted, and the normal list opens again.
    if (!m_customPopup) {
        QComboBox::showPopup();
        return;
    }
    // Shown before it is measured, since a widget may get its final size only on its first show.
    m_customPopup->show();
    QPoint const corner = mapToGlobal(QPoint(0, 0));
    int const popupHeight = m_customPopup->height();
    // With the box at y = 300, a popup 200 high goes to 100; at y = 150 it does not fit above and
    // opens below.
    int const y = popupHeight < corner.y() ? corner.y() - popupHeight : corner.y() + height();
    m_customPopup->move(corner.x(), y);
}

void ZComboBox::hidePopup()
{
    if (m_customPopup)
        m_customPopup->hide();
    else
        QComboBox::hidePopup();
}

void ZComboBox::wheelEvent(QWheelEvent* event)
{
    if (m_mouseWheelEnabled)
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

void ZComboBox::paintEvent(QPaintEvent* event)
{
    if (!m_eliding && m_displayText.isEmpty()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!m_displayText.isEmpty()) {
        option.currentText = m_displayText;
    } else {
        QString const elided = fontMetrics().elidedText(option.currentText, Qt::ElideRight, editFieldRect().width());
        // Refreshed on each elided paint, so widening the box until the text fits clears the tool
        // tip.
        setToolTip(elided == option.currentText ? QString() : option.currentText);
        option.currentText = elided;
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
