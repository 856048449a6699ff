// The slide sorter's mouse and drag-and-drop handling: the rubber band, autoscroll near the
// viewport's edges, and files dropped from outside.
#include "SlideCollectionScene.h"

#include "SlideCollectionView.h"
#include "SlideMoveController.h"

#include "Messages/Dialog.h"
#include "Timeline/DroppedFilesScan.h"
#include "Timeline/MimeUtils.h"
#include "Timeline/Sticky/StickyGrid.h"
#include "Util/ScopedFlagInvert.h"

#include <QBrush>
#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>

// The base class runs before the test, so items under the pointer get the press first. One that
// accepts it, such as a slide or its button, leaves the event accepted and no band starts. A band
// therefore begins only with a left press on free ground in a slideshow that has slides.
void SlideCollectionScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    rubberBand->hide();
    rubberBand->setRect(QRectF());
    QGraphicsScene::mousePressEvent(event);
    Slideshow::Object const* const shown = slideshow();
    if (!shown || shown->slides.empty() || event->button() != Qt::LeftButton || event->isAccepted())
        return;
    rubberBand->setBrush(QBrush(style()->rectangleSelectionAreaColor(), Qt::SolidPattern));
    rubberBand->show();
}

void SlideCollectionScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // Scrolling at the end of this method can bring a nested move, which stops here, so one outer
    // move makes at most one scrolling step.
    if (moveGuard)
        return;
    Zanvel::Util::ScopedFlagInvert const guard(moveGuard);
    QGraphicsScene::mouseMoveEvent(event);
    updateRubberBand(event);
    // Asked after the base class has passed the move on to the items, so a drag that this very
    // move starts already counts.
    bool const dragging = moveController->dragInProgress();
    if (rubberBand->isVisible() || dragging)
        applyAutoScroll(event->scenePos(), dragging ? style()->autoscrollDropMargin() : style()->autoscrollMargin());
}

void SlideCollectionScene::updateRubberBand(QGraphicsSceneMouseEvent* event)
{
    if (!rubberBand->isVisible())
        return;
    // The band may be drawn in any direction. A press at (200, 150) with the pointer now at (50,
    // 40) would give a negative width and height; normalized() turns that into a 150 by 110
    // rectangle at (50, 40).
    QRectF const area = QRectF(event->buttonDownScenePos(Qt::LeftButton), event->scenePos()).normalized();
    QPainterPath selection;
    selection.addRect(area);
    // The selection is built anew from the whole band on each move, so a slide the band no longer
    // touches is deselected again. Touching a slide is enough to select it.
    setSelectionArea(selection, Qt::IntersectsItemShape);
    rubberBand->setRect(area);
}

void SlideCollectionScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // A right release is not passed on and leaves a band that is being drawn with the left button
    // in place.
    if (event->button() == Qt::RightButton)
        return;
    rubberBand->hide();
    rubberBand->setRect(QRectF());
    QGraphicsScene::mouseReleaseEvent(event);
}

// One step per event: the view moves so that a band of twice the margin around the pointer,
// pushed by the speed past the edge it is near, comes into sight.
void SlideCollectionScene::applyAutoScroll(QPointF const& point, int margin)
{
    QRectF const shown = view->mapToScene(viewportRect().toRect()).boundingRect();
    // The margin narrows only the top and bottom. A pointer level with the middle but outside the
    // left or right edge also fails the test; its height is then kept as the target and the view
    // moves sideways only.
    QRectF const inner(shown.x(), shown.y() + margin, shown.width(), shown.height() - 2 * margin);
    if (inner.contains(point))
        return;
    int const speed = style()->autoscrollSpeed();
    qreal target = point.y();
    if (point.y() <= shown.top() + margin)
        target = shown.top() - speed;
    else if (point.y() >= shown.bottom() - margin)
        target = shown.bottom() + speed;
    // With 0 to 600 in sight, margin 5 and speed 5, a pointer at 598 gives the target 605 and a
    // band from 600 to 610, so an unscaled view moves down by 10.
    view->ensureVisible(QRectF(point.x(), target - margin, 0, 2 * margin), 0, 0);
}

bool SlideCollectionScene::acceptDrag(QGraphicsSceneDragDropEvent* event) const
{
    // The event starts out refused, so a drag without a supported file stays refused. The test is
    // repeated for each enter, move and drop.
    event->setAccepted(false);
    if (!MimeUtils::isMimeDataContainsSupportedFile(event->mimeData(), supportedExtensions))
        return false;
    event->accept();
    return true;
}

void SlideCollectionScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    // acceptDrag has to come first, because it also answers the event. The second test keeps the
    // placeholder from being inserted twice.
    if (!acceptDrag(event) || grid->contains(dropPlaceholder))
        return;
    dropPlaceholder->setBrush(QBrush(style()->placeholderColor(), Qt::SolidPattern));
    dropPlaceholder->setPen(Qt::NoPen);
    dropPlaceholder->setRect(0, 0, style()->slidePreviewWidth(), style()->slidePreviewHeight());
    dropPlaceholder->show();
    // The placeholder already has its slide-sized rectangle here, before it is placed in the grid
    // and laid out among the slides.
    grid->insertItem(grid->findStickyPoint(event->scenePos(), dropPlaceholder), dropPlaceholder, true);
    grid->updateLayout(nullptr);
}

void SlideCollectionScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!acceptDrag(event))
        return;
    // The placeholder only follows the pointer while it is in the grid, but scrolling goes on
    // either way.
    if (grid->contains(dropPlaceholder))
    {
        grid->moveItem(grid->findStickyPoint(event->scenePos(), dropPlaceholder), dropPlaceholder);
        grid->updateLayout(nullptr);
    }
    applyAutoScroll(event->scenePos(), style()->autoscrollDropMargin());
}

void SlideCollectionScene::dragLeaveEvent(QGraphicsSceneDragDropEvent*)
{
    hideDropPlaceholder();
}

void SlideCollectionScene::hideDropPlaceholder()
{
    grid->removeItem(dropPlaceholder);
    grid->updateLayout(nullptr);
    dropPlaceholder->hide();
}

// Files alone are added at once; a drop that holds a folder is walked off the GUI thread within
// the bounds of the walk, and its files land where the placeholder stood.
void SlideCollectionScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!acceptDrag(event))
        return;
    // The place is looked up while the placeholder still stands in the grid, since the next call
    // takes it out.
    int const index = grid->findStickyPoint(event->scenePos(), dropPlaceholder).index;
    hideDropPlaceholder();
    QStringList const paths = MimeUtils::localPaths(event->mimeData());
    if (!MimeUtils::containsFolder(paths))
    {
        addFiles(MimeUtils::extractFiles(event->mimeData(), supportedExtensions), index);
        return;
    }
    // Stored before the walk starts, because the result reaches addScannedFiles without a
    // position.
    scanPosition = index;
    folderScan->start(paths, supportedExtensions);
}

void SlideCollectionScene::addScannedFiles(QStringList files, QString message)
{
    // The files found are added even when the walk also brings a message, and before the dialog is
    // shown.
    addFiles(files, scanPosition);
    if (!message.isEmpty())
        Dialog::showWarning(QCoreApplication::translate("SlideCollectionScene", "Adding folders"), message.toHtmlEscaped());
}
