/*
 * Draws the style's widget primitive in paintEvent, because a QWidget subclass does not otherwise
 * show a style sheet background.
 */
#include "Edit/ToolPanel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ToolPanel::ToolPanel(QWidget* parent)
    : QWidget(parent)
{
    setEnabled(false);
}

ToolPanel::~ToolPanel() = default;

void ToolPanel::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
