/*
 * Keeps one graphics item per entry of a stock container, lays the visible ones out in a grid and
 * turns mouse input into previews and drags. Changes in the container end in adding or removing an
 * item or refreshing its status, while the filters only toggle visibility. Adding, removing and
 * filtering all finish in `internalArrangeItems`, which walks `byName` and then sizes the scene
 * rectangle. `items` and `byName` hold the same pointers in two orders, so both must change
 * together.
 */
#include "Workspace/BaseCollectionScene.h"

#include "Workspace/CollectionItem.h"
#include "Workspace/CollectionStyle.h"

#include "EditorCollection/Translator.h"
#include "Effect/Object.h"
#include "Import/Object.h"
#include "Project/Bundle.h"
#include "Title/Preset.h"
#include "Transition/Object.h"
#include "Types/Image.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <set>
#include <utility>

namespace EditorCollection {

namespace {

// The status bits: an entry that can be previewed (ready or a link), one that can be dragged.
int const previewableBit = 1;
int const draggableBit = 2;

template <class Item>
bool namedBefore(Item const* first, Item const* second)
{
    // Strictly less: of two equal names neither comes before the other, which the sort and the
    // insertion into `byName` rely on.
    return QString::localeAwareCompare(first->name(), second->name()) < 0;
}

} // namespace

template <class T, class D>
BaseCollectionScene<T, D>::BaseCollectionScene(QGraphicsView* graphicsView, CollectionStyle const* collectionStyle,
                                               Container<T> const* stock)
    : CollectionScenePrivate(graphicsView)
    , view(graphicsView)
    , style(collectionStyle)
    , stockContainer(stock == nullptr ? std::make_unique<Container<T>>() : nullptr)
{
    // The scene shows the entries; it takes no part in selecting them elsewhere.
    this->selectionFollowsItems = false;
    // Every arrangement moves many items, and a page holds at most a few thousand: an index
    // would cost more to keep than the searches it saves.
    setItemIndexMethod(NoIndex);
    view->setScene(this);
    // The string form finds signal and slot by name at run time: a renamed one still compiles, but
    // the connection is no longer made.
    connect(view, SIGNAL(needArrangeItems()), this, SLOT(arrangeItems()));
    if (stock != nullptr)
    {
        // Comes last because entries already in the container may be delivered during the call.
        // The overrides reached from here are this class's own, as a derived scene is not
        // constructed yet.
        this->View<T>::observe(stock);
        return;
    }
    // Marked before the container is handed over, so that whoever receives it in `doAdd` already
    // sees a stock container.
    stockContainer->stock = true;
    this->View<T>::doAdd(stockContainer.get(), false);
}

template <class T, class D>
BaseCollectionScene<T, D>::~BaseCollectionScene()
{
    // The items go first, so that the container's departure finds none to lay out again.
    byName.clear();
    qDeleteAll(items);
    items.clear();
    Container<T> const* const shown = container();
    if (shown == nullptr)
        return;
    // Mirrors the constructor: a container made here was announced and is withdrawn, a given one
    // was only observed and lives on with its holder. The scene's own container is freed after
    // this body, so it is still alive during `doRemove`.
    if (stockContainer != nullptr)
        this->View<T>::doRemove(shown);
    else
        this->View<T>::forget(shown);
}

template <class T, class D>
Container<T> const* BaseCollectionScene<T, D>::container() const
{
    // The scene has one `records` for containers and one for preview records; the qualified name
    // picks the containers.
    auto const& held = Message::View<Container<T>>::records;
    return held.empty() ? nullptr : held.begin()->first;
}

// Gives 0 without a container too. No bit is set in it, so such an entry can be neither previewed
// nor dragged.
template <class T, class D>
int BaseCollectionScene<T, D>::statusOf(T const* entry) const
{
    Container<T> const* const shown = container();
    if (shown == nullptr)
        return 0;
    auto const status = shown->item2status.find(entry);
    // Every entry has a status; one without is treated as still being fetched.
    return status != shown->item2status.end() ? status->second : 0;
}

template <class T, class D>
std::deque<std::string> BaseCollectionScene<T, D>::categories() const
{
    Container<T> const* const shown = container();
    return shown != nullptr ? shown->categories : std::deque<std::string>();
}

template <class T, class D>
void BaseCollectionScene<T, D>::applyNameFilter(QString const& text)
{
    // Both filters are stored, so a change of one is combined with the last value of the other.
    nameFilter = text;
    applyFilter();
}

template <class T, class D>
void BaseCollectionScene<T, D>::applyCategoriesFilter(std::deque<std::string> const& ids)
{
    categoryFilter = ids;
    applyFilter();
    // The description depends on the chosen categories alone, so the name filter does not send it
    // again.
    updateDescription();
}

template <class T, class D>
void BaseCollectionScene<T, D>::retranslate()
{
    for (Item* item : items)
        item->retranslate();
    // The names are renewed before the sort reads them. Starting from the order of arrival, the
    // stable sort leaves equal names in that order, as the insertion in `addCollectionItem` does.
    byName = items;
    std::stable_sort(byName.begin(), byName.end(), namedBefore<Item>);
    emit categoriesUpdated();
    updateDescription();
}

// The entries come in the container's order, the order they were registered in: a container
// that arrives full lists them all at once.
template <class T, class D>
void BaseCollectionScene<T, D>::itemsAdded(std::deque<T const*> const& added)
{
    Container<T> const* const shown = container();
    if (shown == nullptr)
    {
        // Without a container there are no thumbnails or registration order to look up: the
        // entries are taken as given, with status 0.
        for (T const* entry : added)
            addCollectionItem(entry, nullptr);
        return;
    }
    // Walking the container's list instead of `added` gives the registration order: with A, B, C
    // in the container and C, A added, the items are made for A, then C.
    std::set<T const*> pending(added.begin(), added.end());
    for (T const* entry : shown->items)
    {
        // Erasing also strikes the entry off, so it gets one item even if the container lists it
        // twice.
        if (pending.erase(entry) == 0)
            continue;
        auto const image = shown->item2image.find(entry);
        addCollectionItem(entry, image != shown->item2image.end() ? image->second : nullptr);
    }
}

template <class T, class D>
void BaseCollectionScene<T, D>::itemsRemoved(std::deque<T const*> const& removed)
{
    for (T const* entry : removed)
        removeCollectionItem(entry);
}

template <class T, class D>
void BaseCollectionScene<T, D>::categoriesChanged()
{
    // The filters are not applied again here: what is visible stays so until one of them is set.
    emit categoriesUpdated();
}

template <class T, class D>
void BaseCollectionScene<T, D>::itemsStatusChanged()
{
    // Only the items whose status changed look different.
    for (Item* item : items)
    {
        int const status = statusOf(item->item());
        if (status == item->status())
            continue;
        item->setStatus(status);
        // The tool tip ends with the status text, so it is rebuilt after `setStatus`. The status
        // has no part in the name, so `byName` keeps its order.
        item->retranslate();
        item->update();
    }
}

template <class T, class D>
void BaseCollectionScene<T, D>::addCollectionItem(T const* entry, Types::Image const* thumbnail)
{
    auto* const item = new Item(style);
    item->setItem(entry);
    item->retranslate();
    if (thumbnail != nullptr)
        item->setThumbnail(*thumbnail);
    item->setStatus(statusOf(entry));
    item->retranslate();
    item->update();
    items.append(item);
    // After the entries of the same name, so that equal names keep their order of arrival.
    byName.insert(std::upper_bound(byName.begin(), byName.end(), item, namedBefore<Item>), item);
    // The item joins the scene before the layout, because its bounding rectangle is measured with
    // the scene's font.
    addItem(item);
    internalArrangeItems();
}

template <class T, class D>
void BaseCollectionScene<T, D>::removeCollectionItem(T const* entry)
{
    auto const found = std::find_if(items.begin(), items.end(), [entry](Item* item) { return item->item() == entry; });
    if (found == items.end())
        return;
    Item* const item = *found;
    item->setItem(nullptr);
    item->retranslate();
    // `removeItem` gives the ownership back to the caller. Both lists then drop the pointer before
    // it is deleted, so the layout that follows cannot meet it.
    removeItem(item);
    items.erase(found);
    byName.removeOne(item);
    delete item;
    internalArrangeItems();
}

template <class T, class D>
void BaseCollectionScene<T, D>::applyFilter()
{
    std::set<T const*> shown;
    if (Container<T> const* const held = container())
    {
        // The categories add up: an entry in any chosen one qualifies. An unknown id adds nothing,
        // and an empty choice hides every item.
        for (std::string const& id : categoryFilter)
        {
            auto const members = held->category2items.find(id);
            if (members != held->category2items.end())
                shown.insert(members->second.begin(), members->second.end());
        }
    }
    // Text and names are both case folded, so a case-sensitive search still finds "Fade" for
    // "FADE". An empty text lets every name pass.
    QString const folded = nameFilter.toCaseFolded();
    for (Item* item : items)
    {
        bool const visible = shown.count(item->item()) != 0
            && (folded.isEmpty() || item->foldedName().indexOf(folded, 0, Qt::CaseSensitive) >= 0);
        item->setVisible(visible);
    }
    internalArrangeItems();
}

template <class T, class D>
void BaseCollectionScene<T, D>::internalArrangeItems()
{
    // With no item there is no cell to measure, and the scene rectangle stays as it was.
    if (items.isEmpty())
        return;
    QRect const contents = view->contentsRect();
    int const available = contents.width() - style->cMarginLeft() - style->cMarginRight();
    // The bounding rectangle depends on the style and the scene's font, not on the entry, so the
    // first item's cell stands for all.
    QRectF const cell = items.first()->boundingRect();
    qreal const width = std::max<qreal>(cell.width(), 1.0);
    qreal const height = std::max<qreal>(cell.height(), 1.0);
    qreal const columnGap = style->horisontalSpacing();
    qreal const rowGap = style->verticalSpacing();
    // A row of n cells has n - 1 gaps, hence the gap added to the width. With cells of 100, gaps
    // of 10 and 340 available, 350 / 110 gives 3 columns, which take 320. A view narrower than a
    // cell still gets one.
    int const columns = std::max(1, static_cast<int>((columnGap + std::max<qreal>(width, available)) / (columnGap + width)));

    int number = 0;
    for (Item* item : byName)
    {
        if (!item->isVisible())
            continue;
        // `number` counts visible items only, so hidden ones leave no hole. In 3 columns, number 4
        // goes to column 1 of row 1, both counted from 0.
        item->setPos((number % columns) * (columnGap + width) + style->cMarginLeft(), (number / columns) * (rowGap + height));
        ++number;
    }
    // The shown items fill whole rows but the last, so their union is the grid's extent.
    QRectF shown;
    if (number > 0)
    {
        // Rounds up: 7 items in 3 columns take (7 + 2) / 3 = 3 rows. The gap after the last column
        // and row is taken off the extent below.
        int const rows = (number + columns - 1) / columns;
        int const usedColumns = std::min(number, columns);
        shown = QRectF(style->cMarginLeft(), 0, usedColumns * (columnGap + width) - columnGap, rows * (rowGap + height) - rowGap);
    }
    fitSceneRect(shown);

    QList<QGraphicsItem*> const selected = selectedItems();
    // A new layout may have moved the selected item out of sight, so the view scrolls back to it.
    if (!selected.isEmpty())
        view->ensureVisible(selected.first(), 0, 0);
    update();
}

template <class T, class D>
void BaseCollectionScene<T, D>::fitSceneRect(QRectF const& shownItems)
{
    QRect const contents = view->contentsRect();
    QMargins const margins = view->contentsMargins();
    int const scrollBarWidth = view->verticalScrollBar()->width();
    // The scroll bar's width is taken off even while the bar is hidden. The clamps keep a tiny
    // view from giving a negative size.
    QRectF const area(contents.left() + margins.left(), contents.top() + margins.top(),
                      std::max(0, contents.width() - scrollBarWidth - margins.left() - margins.right() - style->cMarginLeft()
                                      - style->cMarginRight()),
                      std::max(0, contents.height() - margins.top() - margins.bottom()));
    // The view's area is the least size, because a view by default centres a scene smaller than
    // itself. A null rectangle means that nothing is shown.
    setSceneRect(shownItems.isNull() ? area : area | shownItems);
}

template <class T, class D>
void BaseCollectionScene<T, D>::updateDescription()
{
    QString text;
    Container<T> const* const held = container();
    if (held != nullptr && categoryFilter.size() == 1)
    {
        auto const description = held->category2desc.find(categoryFilter.front());
        if (description != held->category2desc.end())
            text = Translator::translate(description->second);
    }
    // Sent even when empty, which clears the former text when several categories or none are
    // chosen.
    fireDescriptionUpdated(text);
}

template <class T, class D>
typename BaseCollectionScene<T, D>::Item* BaseCollectionScene<T, D>::collectionItemAt(QPointF const& scenePosition) const
{
    // Null over empty space, and for an item of another type.
    return dynamic_cast<Item*>(itemAt(scenePosition, view->transform()));
}

template <class T, class D>
void BaseCollectionScene<T, D>::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
    {
        // The items accept only the left button, so the base class would find no taker for a right
        // press and could clear the selection.
        event->accept();
        return;
    }
    dragged = false;
    QGraphicsScene::mousePressEvent(event);
}

template <class T, class D>
void BaseCollectionScene<T, D>::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    // The release that ends a drag (where the platform hands it on) is no click.
    if (std::exchange(dragged, false))
        return;
    // The item under the release counts, not the one pressed.
    Item* const item = collectionItemAt(event->scenePos());
    if (item != nullptr && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier)
        selectItem(item);
}

template <class T, class D>
void BaseCollectionScene<T, D>::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || dragged)
        return;
    // The item is looked up where the press began, since the cursor may have left it by now. With
    // a start distance of 10, a move by 6 and 4 starts nothing, one by 6 and 5 does.
    QPointF const pressed = event->buttonDownScenePos(Qt::LeftButton);
    if ((event->scenePos() - pressed).manhattanLength() <= QApplication::startDragDistance())
        return;
    if (Item* const item = collectionItemAt(pressed))
        startItemDrag(item);
}

template <class T, class D>
void BaseCollectionScene<T, D>::selectItem(Item* item)
{
    clearSelection();
    item->setSelected(true);
    view->ensureVisible(item, 0, 0);
    // An entry that cannot be previewed is still selected, but the preview keeps its target.
    if ((item->status() & previewableBit) && !Message::View<Record>::records.empty())
    {
        Record const* const preview = Message::View<Record>::records.begin()->first;
        if (preview != nullptr)
            this->previewChange(preview)->target = item->item();
    }
}

template <class T, class D>
void BaseCollectionScene<T, D>::startItemDrag(Item* item)
{
    // `dragged` stays false here, so the release still counts as a click.
    if (item == nullptr || !(item->status() & draggableBit))
        return;
    // Set before `exec`, which handles events until the drop: moves arriving meanwhile must not
    // start a second drag.
    dragged = true;
    auto* const drag = new QDrag(view);

    QTransform const toViewport = view->viewportTransform();
    // The rectangle is in the item's own coordinates, and its mapped size is that of the picture:
    // at a zoom of 2, a cell of 100 by 80 needs 200 by 160 pixels.
    QRectF const shown = toViewport.map(QPolygonF(item->boundingRect())).boundingRect();
    QPixmap picture(static_cast<int>(shown.width()), static_cast<int>(shown.height()));
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the drag is given the pixmap.
        QPainter painter(&picture);
        painter.setFont(view->font());
        // Keeps the view's scale but drops its scrolling, so the item is painted at the pixmap's
        // corner.
        painter.setTransform(QTransform(toViewport.m11(), toViewport.m12(), toViewport.m21(), toViewport.m22(), 0, 0), true);
        painter.setOpacity(0.8);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        QStyleOptionGraphicsItem option;
        option.initFrom(view);
        item->paint(&painter, &option, view);
    }
    drag->setPixmap(picture);

    QByteArray archive;
    {
        QMap<QString, QByteArray> images;
        State::WriteBundle(archive, images, static_cast<Serialize::ISerializable const*>(item->item()));
    }
    auto* const data = new QMimeData;
    data->setData(mimeType(), archive);
    // The drag takes ownership of the data, so it is not deleted here.
    drag->setMimeData(data);
    drag->setHotSpot(QPoint(qRound(shown.left()), qRound(shown.top() - toViewport.dy())));

    // The platform's drag may delete the drag object itself before `exec` returns (X11 does
    // when the drag is cancelled): only a drag object that is still there is released here.
    QPointer<QDrag> const running(drag);
    if (drag->exec(Qt::CopyAction) == Qt::IgnoreAction)
        internalArrangeItems();
    if (running)
        running->deleteLater();
}

} // namespace EditorCollection

// The empty argument makes these the definitions behind the header's `extern` lines. A kind absent
// from the macro would fail to link, as the member bodies are visible only here.
PELORIN_COLLECTION_KINDS(, EditorCollection::BaseCollectionScene)
