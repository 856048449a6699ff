/*
 * Mirrors the slides of a slideshow as items in a sticky grid and sends the user's edits back to
 * it. Slides added or removed change the items and the grid at once, while layout and sorting go
 * through two schedulers that gather a burst into one pass. Edits go the other way: rotating,
 * removing and dragging change the records through setter chains, and new files are published as
 * requests. The slideItems map links each slide to its item, and the grid holds the visible order.
 */
#include "SlideCollectionScene.h"

#include "SlideCollectionView.h"
#include "SlideItem.h"
#include "SlideMoveController.h"

#include "Slideshow/Slide.h"
#include "Timeline/DroppedFilesScan.h"
#include "Timeline/Sticky/StickyGrid.h"
#include "Types/String.h"

#include <QGraphicsPixmapItem>
#include <QHash>
#include <QGraphicsRectItem>
#include <QScrollBar>

#include <algorithm>

SlideCollectionScene::SlideCollectionScene(SlideCollectionView* view)
    : Message::Details::Agent("SlideCollectionScene")
    , QGraphicsScene(view)
    , view(view)
    , invitationItem(new QGraphicsPixmapItem)
    , rubberBand(new QGraphicsRectItem)
    , dropPlaceholder(new QGraphicsRectItem)
    , grid(new StickyGrid(this))
    , moveController(new SlideMoveController(view, this))
    , folderScan(new DroppedFilesScan(this))
    , sortScheduler(this, &SlideCollectionScene::sortSlides)
    , layoutScheduler(this, &SlideCollectionScene::layOutScheduled)
{
    connect(view, &SlideCollectionView::sizeChanged, this, &SlideCollectionScene::arrange);
    connect(moveController, &SlideMoveController::dragFinished, this, &SlideCollectionScene::onDragFinished);
    connect(folderScan, &DroppedFilesScan::finished, this, &SlideCollectionScene::addScannedFiles);
    addItem(moveController);
    addItem(invitationItem);
    // The grid and each slide item are connected to the move controller; the destructor undoes
    // both kinds of connection.
    moveController->connectStickyArea(grid);
    rubberBand->setZValue(100);
    rubberBand->setPen(Qt::NoPen);
    rubberBand->hide();
    addItem(rubberBand);
    dropPlaceholder->hide();
    addItem(dropPlaceholder);
}

SlideCollectionScene::~SlideCollectionScene()
{
    // This must happen here, while the grid, the items and the controller still exist: the base
    // classes delete them afterwards.
    moveController->disconnectStickyArea(grid);
    for (SlideItem* item : qAsConst(slideItems))
        moveController->disconnectItem(item);
}

void SlideCollectionScene::setSlideshow(Slideshow::Object const* slideshow)
{
    // The old slideshow is forgotten before the new one is observed, because slideshow() returns
    // the first record held and counts on there being one at most.
    if (Slideshow::Object const* const current = this->slideshow())
        slideshowForget(current);
    if (slideshow)
        slideshowObserve(slideshow);
}

Slideshow::Object const* SlideCollectionScene::slideshow() const
{
    auto const& held = Message::View<Slideshow::Object>::records;
    return held.empty() ? nullptr : held.begin()->first;
}

SlideCollectionStyle const* SlideCollectionScene::style() const
{
    return view;
}

SlideCollectionScene::SlideItem* SlideCollectionScene::itemOf(Slideshow::Slide const* slide) const
{
    return slideItems.value(slide, nullptr);
}

StickyGrid* SlideCollectionScene::slideGrid() const
{
    return grid;
}

void SlideCollectionScene::setSupportedFileExtensions(QSet<QString> const& extensions)
{
    supportedExtensions = extensions;
}

QRectF SlideCollectionScene::viewportRect() const
{
    return QRectF(QPointF(0, 0), view->viewport()->size());
}

void SlideCollectionScene::arrange()
{
    qreal const spacing = style()->slideSpacing();
    QSizeF const viewport = viewportRect().size();
    grid->setOrigin(QPointF(spacing, spacing));
    grid->setSpacing(QPointF(spacing, spacing));
    // One spacing stays free on each side: a viewport of 800 by 600 with a spacing of 10 gives a
    // grid of 780 by 580 at (10, 10).
    grid->setSize(QSizeF(viewport.width() - 2 * spacing, viewport.height() - 2 * spacing));
    grid->updateLayout(nullptr);
    // New items stay hidden until the layout has given them a place, so they don't flash up
    // elsewhere first.
    for (SlideItem* item : qAsConst(unplacedItems))
        item->show();
    unplacedItems.clear();
    // This reads the size of the grid, so it has to follow the layout.
    updateSceneRect();
    updateInvitationItem();
}

void SlideCollectionScene::updateSceneRect()
{
    qreal const spacing = style()->slideSpacing();
    QSizeF const used = grid->size();
    // The extra spacing in width and height is the far margin. A grid size of 780 by 900 with a
    // spacing of 10 reaches to (800, 920), and joined with a viewport of 800 by 600 the scene
    // becomes 800 by 920.
    QRectF rect = viewportRect() | QRectF(spacing, spacing, used.width() + spacing, used.height() + spacing);
    if (view->verticalScrollBar()->isVisible())
        rect.setWidth(rect.width() - 10);
    if (view->horizontalScrollBar()->isVisible())
        rect.setHeight(rect.height() - 10);
    setSceneRect(rect);
}

void SlideCollectionScene::updateInvitationItem()
{
    bool const empty = slideItems.isEmpty();
    invitationItem->setVisible(empty);
    if (!empty)
        return;
    // The picture is set before the position, since centring uses its bounding rectangle.
    invitationItem->setPixmap(style()->invitationPixmap());
    invitationItem->setPos(viewportRect().center() - invitationItem->boundingRect().center());
}

// A new item goes to the end of the grid, where a slide appended by the owner belongs; the
// deferred sort puts any other into its place. The layout waits for the end of the burst, so
// that a thousand slides arriving together are laid out once.
void SlideCollectionScene::slideAdded(Slideshow::Slide const* slide)
{
    auto* const item = new SlideItem(slide);
    connect(item, &SlideItem::rotateRequested, this, &SlideCollectionScene::rotateSlide);
    // The remove button's own release handler is still running when it asks: the removal,
    // which deletes the button, waits until the handler has returned.
    connect(item, &SlideItem::removeRequested, this, [this](Slideshow::Slide const* removed) {
        QMetaObject::invokeMethod(this, [this, removed] { removeSlide(removed); }, Qt::QueuedConnection);
    });
    slideItems.insert(slide, item);
    // Hidden and noted as unplaced until arrange() shows it.
    item->hide();
    unplacedItems.insert(item);
    addItem(item);
    StickyArea::StickyPoint end;
    end.area = grid;
    end.point = item->scenePos();
    grid->insertItem(end, item, false);
    moveController->connectItem(item);
    scheduleLayout();
}

// The item is out of the scene at once and deleted once the event being handled is over.
void SlideCollectionScene::slideRemoved(Slideshow::Slide const* slide)
{
    SlideItem* const item = slideItems.take(slide);
    if (!item)
        return;
    // An item removed before its first layout must leave this set too, or arrange() would call
    // show() on a deleted item.
    unplacedItems.remove(item);
    moveController->disconnectItem(item);
    grid->removeItem(item);
    removeItem(item);
    // An item taken out of the scene has no owner; as a child of the scene it is still freed if
    // the scene goes before the deferred deletion runs.
    item->setParent(this);
    item->deleteLater();
    scheduleLayout();
}

void SlideCollectionScene::scheduleLayout()
{
    // The flag lets one pass be pending at a time: a hundred slides added in a row schedule a
    // single layout.
    if (layoutScheduled)
        return;
    layoutScheduled = true;
    layoutScheduler.schedule();
}

void SlideCollectionScene::layOutScheduled()
{
    // Cleared before arranging, so a request made during the layout schedules a new pass instead
    // of being lost.
    layoutScheduled = false;
    arrange();
}

void SlideCollectionScene::slideshowChanged(Slideshow::Object const* now, Slideshow::Object const* before)
{
    // Only a changed slide list matters for the order; other changes of the slideshow cost no
    // sort.
    if (now->slides != before->slides)
        sortScheduler.schedule();
}

void SlideCollectionScene::sortSlides()
{
    Slideshow::Object const* const shown = slideshow();
    // The sort runs deferred, and the slideshow may have been taken away since it was scheduled.
    if (!shown)
        return;
    QList<QGraphicsItem*> order;
    order.reserve(static_cast<int>(shown->slides.size()));
    for (Slideshow::Slide const* slide : shown->slides)
        order.append(slideItems.value(slide, nullptr));
    // Slides appended by the owner already stand in their order: nothing to lay out again.
    if (std::equal(order.cbegin(), order.cend(), grid->begin(), grid->end()))
        return;
    grid->sortItems(order);
    updateSceneRect();
}

void SlideCollectionScene::addFiles(QStringList const& files, int position)
{
    Slideshow::Object const* const target = slideshow();
    for (QString const& file : files)
    {
        Types::String const path(file);
        Slideshow::SlideAddRequest request;
        request.target = target;
        // The request carries the address of a local that lives for one pass of the loop, so it is
        // good only during publish().
        request.path = &path;
        request.position = position;
        publish(request);
        // Files dropped at a place keep their order: three files at position 3 ask for 3, 4 and 5.
        // A position of -1 is passed on unchanged for each file.
        if (position != -1)
            ++position;
    }
}

bool SlideCollectionScene::hasSelection() const
{
    return !selectedItems().isEmpty();
}

QSet<Slideshow::Slide const*> SlideCollectionScene::selectedSlides() const
{
    QSet<Slideshow::Slide const*> slides;
    for (auto entry = slideItems.cbegin(); entry != slideItems.cend(); ++entry)
    {
        // Going through the map rather than selectedItems() gives the slides directly and leaves
        // out the scene's other items.
        if (entry.value()->isSelected())
            slides.insert(entry.key());
    }
    return slides;
}

void SlideCollectionScene::selectAll()
{
    // The grid holds just the slide items, so the invitation, the rubber band and the placeholder
    // are not touched.
    for (QGraphicsItem* item : *grid)
        item->setSelected(true);
}

void SlideCollectionScene::rotateSlide(Slideshow::Slide const* slide)
{
    Slideshow::Details::SlideViewBase::SetterChain chain(*this, slide);
    // The angle wraps after a full turn: 270 becomes 0.
    chain->angle = (chain->angle + 90) % 360;
}

void SlideCollectionScene::rotateSelected()
{
    // selectedSlides() returns a set of its own, so changes made while rotating don't disturb this
    // loop.
    for (Slideshow::Slide const* slide : selectedSlides())
        rotateSlide(slide);
}

void SlideCollectionScene::removeSlide(Slideshow::Slide const* slide)
{
    Slideshow::Object const* const shown = slideshow();
    if (!shown)
        return;
    Slideshow::Details::ObjectViewBase::SetterChain chain(*this, shown);
    chain->removeSlide(slide);
}

void SlideCollectionScene::removeSelected()
{
    Slideshow::Object const* const shown = slideshow();
    if (!shown)
        return;
    QSet<Slideshow::Slide const*> const selected = selectedSlides();
    Slideshow::Details::ObjectViewBase::SetterChain chain(*this, shown);
    // All removals share one chain, so the slideshow changes once, however many slides are
    // selected.
    for (Slideshow::Slide const* slide : selected)
        chain->removeSlide(slide);
}

// The grid already holds the dragged slides at their new places: the slideshow takes its
// order, in one change. A slide without an item sorts first.
void SlideCollectionScene::onDragFinished(QList<QGraphicsItem*>)
{
    Slideshow::Object const* const shown = slideshow();
    if (!shown)
        return;
    QHash<QGraphicsItem const*, int> places;
    int place = 0;
    // Numbers the items in grid order, as the sort key of their slides.
    for (QGraphicsItem const* item : *grid)
        places.insert(item, place++);
    auto indexOf = [this, &places](Slideshow::Slide const* slide) {
        // A slide without an item looks up null, which is not among the places, and gets -1.
        return places.value(slideItems.value(slide, nullptr), -1);
    };
    Slideshow::Details::ObjectViewBase::SetterChain chain(*this, shown);
    // With the grid showing C, A, B the slides A, B, C get the keys 1, 2, 0 and are sorted to C,
    // A, B. The sort is stable, so slides that share the key -1 keep their order among themselves.
    // The sort scheduled by this change then finds the grid in the same order and leaves it alone.
    std::stable_sort(chain->slides.begin(), chain->slides.end(),
                     [&indexOf](Slideshow::Slide const* a, Slideshow::Slide const* b) { return indexOf(a) < indexOf(b); });
}
