#pragma once

#include <QGraphicsItem>
#include <QList>
#include <QVariant>

#include <boost/function.hpp>

class ItemChangeDelegate;

// Given the delegate, the kind of change and the value so far; returns the value to use from then on.
typedef boost::function<QVariant(ItemChangeDelegate*, QGraphicsItem::GraphicsItemChange, QVariant const&)>
    ItemChangeHandler;

// Lets outside code hook into an item's itemChange() through a list of handlers.
class ItemChangeDelegate
{
public:
    explicit ItemChangeDelegate(QGraphicsItem* item);
    virtual ~ItemChangeDelegate();

    QGraphicsItem* item() const { return item_; }
    QList<ItemChangeHandler>& handlers() { return handlers_; }

    // Runs the handlers of the list as it stands at entry, in order; an empty handler raises
    // boost::bad_function_call.
    QVariant delegateItemChange(QGraphicsItem::GraphicsItemChange change, QVariant const& value);

private:
    QGraphicsItem* item_;
    QList<ItemChangeHandler> handlers_;
};
