#pragma once

#include "Slideshow/View.h"
#include "Util/Scheduler.h"

#include <QGraphicsScene>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

class DroppedFilesScan;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class SlideCollectionStyle;
class SlideCollectionView;
class SlideMoveController;
class StickyGrid;

// The slide sorter: the slides of one slideshow as a grid of equal thumbnails in the slides'
// order. Slides are selected by click, rubber band or selectAll, reordered by dragging, added by
// dropping picture files and folders at a chosen place, and rotated or removed one by one or as
// a selection. The scene never edits the slideshow itself: every edit is a request to the
// slideshow's owner, and the items follow its notifications. Sizes, colours and pictures come
// from the view's style when they are used. GUI thread only.
class SlideCollectionScene
    : public QGraphicsScene
    , private Slideshow::View
{
    Q_OBJECT

public:
    // Every item of the scene's own kinds derives from this, so that a cast tells them apart.
    template <class T>
    class BaseItem
    {
    };

    class SlideItem;

    explicit SlideCollectionScene(SlideCollectionView* view);
    ~SlideCollectionScene() override;

    // Follows the given slideshow (none for null) in place of the one followed so far.
    void setSlideshow(Slideshow::Object const* slideshow);
    // Asks for one slide per file, the first at `position` and the others after it; -1 appends.
    void addFiles(QStringList const& files, int position);
    // The patterns ("*.jpg") of the files that drops from outside may bring.
    void setSupportedFileExtensions(QSet<QString> const& extensions);

    bool hasSelection() const;
    QSet<Slideshow::Slide const*> selectedSlides() const;

    // The slide's item; null for a slide without one.
    SlideItem* itemOf(Slideshow::Slide const* slide) const;
    StickyGrid* slideGrid() const;
    // The view's style, which every part of the sorter reads.
    SlideCollectionStyle const* style() const;

public slots:
    void selectAll();
    void removeSelected();
    void rotateSelected();

private slots:
    void arrange();
    void updateSceneRect();
    void removeSlide(Slideshow::Slide const* slide);
    void rotateSlide(Slideshow::Slide const* slide);
    void onDragFinished(QList<QGraphicsItem*> items);
    void addScannedFiles(QStringList files, QString message);

private:
    void sortSlides();
    void scheduleLayout();
    void layOutScheduled();
    void updateInvitationItem();
    void applyAutoScroll(QPointF const& point, int margin);
    Slideshow::Object const* slideshow() const;
    QRectF viewportRect() const;

    void slideshowChanged(Slideshow::Object const* now, Slideshow::Object const* before) override;
    void slideAdded(Slideshow::Slide const* slide) override;
    void slideRemoved(Slideshow::Slide const* slide) override;

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

    bool acceptDrag(QGraphicsSceneDragDropEvent* event) const;
    void showDropPlaceholder(QPointF const& scenePos);
    void hideDropPlaceholder();
    void updateRubberBand(QGraphicsSceneMouseEvent* event);

    // Set while a mouse move is handled: the scrolling it causes may send further moves.
    bool moveGuard = false;
    SlideCollectionView* const view;
    QGraphicsPixmapItem* const invitationItem;
    QGraphicsRectItem* const rubberBand;
    QGraphicsRectItem* const dropPlaceholder;
    QMap<Slideshow::Slide const*, SlideItem*> slideItems;
    // New items wait hidden for the layout, so that none is ever drawn at the origin.
    QSet<SlideItem*> unplacedItems;
    StickyGrid* const grid;
    SlideMoveController* const moveController;
    QSet<QString> supportedExtensions;
    // Dropped folders are walked off the GUI thread; the files land at `scanPosition`.
    DroppedFilesScan* const folderScan;
    int scanPosition = -1;
    Zanvel::Util::Scheduler<SlideCollectionScene> sortScheduler;
    // Items come and go in bursts; the grid is laid out once after each.
    Zanvel::Util::Scheduler<SlideCollectionScene> layoutScheduler;
    bool layoutScheduled = false;
};
