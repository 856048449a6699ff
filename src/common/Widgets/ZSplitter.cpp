#include "ZSplitter.h"

#include <QEvent>

ZSplitter::ZSplitter(QWidget* parent)
    : QSplitter(parent)
{
}

void ZSplitter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange && !isVisible())
    {
        // What QSplitter does for a hidden splitter, without the measure: its show measures
        // the widgets and places the handles.
        QFrame::changeEvent(event);
        updateGeometry();
        return;
    }
    QSplitter::changeEvent(event);
}
