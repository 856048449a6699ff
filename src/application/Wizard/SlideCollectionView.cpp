/*
 * Installs the mouse guard on the viewport and reports the view's resizes to listeners through
 * sizeChanged.
 */
#include "SlideCollectionView.h"

#include "GraphicsViewportMouseGuard.h"

SlideCollectionView::SlideCollectionView(QWidget* parent)
    : QGraphicsView(parent)
{
    viewport()->installEventFilter(new GraphicsViewportMouseGuard(this));
}

void SlideCollectionView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    emit sizeChanged();
}
