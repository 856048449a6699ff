#include "SlideCollectionView.h"

#include "GraphicsViewportMouseGuard.h"

SlideCollectionView::SlideCollectionView(QWidget* parent)
    : QGraphicsView(parent)
    , m_slidePreviewStub(160, 90)
{
    m_slidePreviewStub.fill(Qt::gray);
    viewport()->installEventFilter(new GraphicsViewportMouseGuard(this));
}

void SlideCollectionView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    emit sizeChanged();
}
