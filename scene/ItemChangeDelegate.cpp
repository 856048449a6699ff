/*
 * Passes a change value through the handlers, each getting the result of the one before; with no
 * handlers it comes back unchanged.
 */
#include "ItemChangeDelegate.h"

ItemChangeDelegate::ItemChangeDelegate(QGraphicsItem* item)
    : item_(item)
{
}

ItemChangeDelegate::~ItemChangeDelegate() = default;

QVariant ItemChangeDelegate::delegateItemChange(QGraphicsItem::GraphicsItemChange change, QVariant const& value)
{
    QVariant result = value;
    // The copy lets a handler edit handlers() during the loop.
    QList<ItemChangeHandler> const handlers = handlers_;
    for (ItemChangeHandler const& handler : handlers)
        result = handler(this, change, result);
    return result;
}
