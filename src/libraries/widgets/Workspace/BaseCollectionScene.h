#pragma once

#include "Workspace/CollectionDescribers.h"
#include "Workspace/CollectionScenePrivate.h"

#include "EditorCollection/View.h"
#include "Preview/View.h"

#include <QList>
#include <QString>

#include <deque>
#include <memory>
#include <string>

class CollectionStyle;
class QGraphicsView;

namespace EditorCollection {

template <class T, class D>
class CollectionItem;

// The scene of a collection page: one item per entry of the stock collection of items of type T,
// kept in step with the collection's container, shown by category and name in a grid that fits
// the view's width. A click on an entry that can be previewed makes it the target of the page's
// preview; a drag of a ready entry carries its archive under the kind's MIME type.
//
// The scene creates the container itself and hands it to the collection controller, which takes
// it as its stock collection; the stock groups then fill it. So the scene must exist before they
// register, unless it is given the stock container that another holder handed over before: then
// it shows the entries already there at once, in the order they were registered. Entries come one
// by one, each laid out at once; a new entry is shown whatever the filters are until they are
// applied again.
//
// The concrete scene of each kind names the message agent and the MIME type; the bases it must
// reach to do so (the agent shared by the message views, and the kind's name) are protected.
// GUI thread only.
template <class T, class D>
class BaseCollectionScene
    : protected View<T>
    , public CollectionScenePrivate
    , protected D
    , protected Preview::View<T>
{
public:
    using Item = CollectionItem<T, D>;
    using Record = Preview::Object<T>;

    // Shows `stock` when given, else a container of its own.
    BaseCollectionScene(QGraphicsView* view, CollectionStyle const* style, Container<T> const* stock = nullptr);
    ~BaseCollectionScene() override;

    // Which preview record a click sets the target of: the first one observed.
    using Preview::Details::ObjectViewBase<Record>::previewObserve;
    using Preview::Details::ObjectViewBase<Record>::previewForget;
    using Preview::Details::ObjectViewBase<Record>::previewIsObserved;

    std::deque<std::string> categories() const override;
    void applyNameFilter(QString const& text) override;
    void applyCategoriesFilter(std::deque<std::string> const& ids) override;
    void retranslate() override;
    void internalArrangeItems() override;

    // The graphics items in the order their entries arrived.
    QList<Item*> const& collectionItems() const { return items; }

    // The type under which a dragged entry's archive travels.
    virtual QString mimeType() const = 0;

protected:
    void itemsAdded(std::deque<T const*> const& added) override;
    void itemsRemoved(std::deque<T const*> const& removed) override;
    void categoriesChanged() override;
    void itemsStatusChanged() override;

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

    virtual void applyFilter();
    virtual void selectItem(Item* item);
    virtual void startItemDrag(Item* item);

private:
    // The container the scene shows: the first one its container view holds, or null.
    Container<T> const* container() const;
    int statusOf(T const* entry) const;
    void addCollectionItem(T const* entry, Types::Image const* thumbnail);
    void removeCollectionItem(T const* entry);
    void updateDescription();
    Item* collectionItemAt(QPointF const& scenePosition) const;
    // The scene's rectangle: the view's area, grown to hold the shown items.
    void fitSceneRect(QRectF const& shownItems);

    QGraphicsView* view;
    CollectionStyle const* style;
    QList<Item*> items;
    // The same items by name, in which order the grid shows them; sorted anew when the names
    // change with the language.
    QList<Item*> byName;
    std::deque<std::string> categoryFilter;
    QString nameFilter;
    // Whether the press being held has started a drag: one drag per press, and no click after it.
    bool dragged = false;
    // The container the scene made itself; null when it shows one it was given.
    std::unique_ptr<Container<T>> const stockContainer;
};

} // namespace EditorCollection

PELORIN_COLLECTION_KINDS(extern, EditorCollection::BaseCollectionScene)
