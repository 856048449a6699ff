#pragma once

#include "EditorCollection/Controller.h"
#include "EditorCollection/RegisterCategoriesRequest.h"
#include "EditorCollection/RegisterCategoryDescriptionRequest.h"
#include "EditorCollection/RegisterItemRequest.h"
#include "EditorCollection/View.h"
#include "Preview/View.h"
#include "Types/Image.h"

#include "Connection/Synchronizer.h"
#include "Message/Publisher.h"

#include <QMap>
#include <QString>
#include <QTranslator>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class QGraphicsItem;
class QGraphicsView;
class QMimeData;
class QWidget;

namespace CollectionTest {

// Answers the model's name ids from a table while it is installed; other ids keep their text.
class ModelNames : public QTranslator
{
public:
    explicit ModelNames(QMap<QString, QString> names);
    ~ModelNames() override;

    QString translate(char const* context, char const* sourceText, char const* disambiguation, int n) const override;
    bool isEmpty() const override { return false; }

private:
    QMap<QString, QString> table;
};

// A stock group of items of type T made by the test: it registers categories, descriptions and
// items with the collection controller as the stock groups do, and changes statuses as the
// stock-media monitor does. The items live as long as the group.
template <class T>
class StockGroup
    : public EditorCollection::View<T>
    , public Message::Publisher<EditorCollection::RegisterItemRequest<T>, EditorCollection::RegisterCategoriesRequest<T>,
                                EditorCollection::RegisterCategoryDescriptionRequest<T>>
{
public:
    StockGroup()
        : Message::Details::Agent("StockGroup")
    {
        this->observer.adder.subscribe(nullptr);
    }

    void categories(std::deque<std::string> const& ids)
    {
        EditorCollection::RegisterCategoriesRequest<T> request{};
        request.categories = ids;
        this->publish(request);
    }

    void describe(std::string const& category, std::string const& description)
    {
        EditorCollection::RegisterCategoryDescriptionRequest<T> request{};
        request.category = category;
        request.description = description;
        this->publish(request);
    }

    // A new item named by `tag`, with a thumbnail of the given colour unless it is invalid.
    T const* add(std::string const& tag, std::deque<std::string> const& categoryIds, int status = 3,
                 QColor const& thumbnail = QColor());

    // Sets the status of an item as the stock-media monitor does: one change of the container.
    void setStatus(T const* item, int status)
    {
        auto const& held = Message::View<EditorCollection::Container<T>>::records;
        if (held.empty())
            return;
        typename Message::View<EditorCollection::Container<T>>::SetterChain chain(*this, held.begin()->first);
        chain->item2status[item] = status;
    }

    std::vector<std::unique_ptr<T>> items;
};

// The owner of one preview record, as the preview controller is: it applies every change asked
// of the record and lists the targets it was asked to show.
template <class T>
class PreviewOwner : public Preview::View<T>
{
public:
    using Record = Preview::Object<T>;

    PreviewOwner()
        : Message::Details::Agent("PreviewOwner")
    {
        typename Message::View<Record>::SetterChain(*this, &record, true);
    }

    ~PreviewOwner() override
    {
        this->records.clear();
    }

    Record record;
    std::vector<T const*> targets;

protected:
    void changeRequested(Record* current, Record* proposed) override
    {
        targets.push_back(proposed->target);
        Message::View<Record>::changeRequested(current, proposed);
    }
};

// The controller of the collections of T with the synchronizer that the views share.
template <class T>
struct CollectionOwner
{
    Connection::Synchronizer synchronizer;
    EditorCollection::Controller<T> controller;
};

// A left-button press at the point of the view's viewport, then moves past the drag distance
// and a release, as a mouse gives them.
void pressAndDrag(QGraphicsView* view, QPoint from);
void click(QGraphicsView* view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The point of the viewport over the middle of the item's thumbnail.
QPoint centreOf(QGraphicsView* view, QGraphicsItem const* item);

// The data of the drag that the view started last and that Qt has not yet freed; null when none.
QMimeData const* pendingDragData(QWidget* dragSource);

} // namespace CollectionTest
