/*
 * Watches selection changes through a handler appended to each delegate and answers each one by
 * sending the whole current selection, computed afresh from the members. Delegates are not owned;
 * one whose item is a QGraphicsObject drops out when that object is destroyed.
 */
#include "SelectionGroup.h"

#include "ItemChangeDelegate.h"

#include <QGraphicsObject>
#include <QPointer>

SelectionGroup::SelectionGroup(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<QSet<QGraphicsItem*>>("QSet<QGraphicsItem*>");
}

SelectionGroup::~SelectionGroup()
{
    clear();
}

void SelectionGroup::addItem(ItemChangeDelegate* d)
{
    members_.insert(d);
    QPointer<SelectionGroup> group(this);
    // The handler sits in the delegate's list and can outlive the group, hence the guarded
    // pointer. It returns the value unchanged, so it observes the change without altering it.
    d->handlers().append([group](ItemChangeDelegate*, QGraphicsItem::GraphicsItemChange change, QVariant const& value) {
        if (group && change == QGraphicsItem::ItemSelectedHasChanged)
            emit group->selectionChanged(group->currentSelection());
        return value;
    });
    // A member that goes while in the group must not stay behind as a dangling delegate.
    if (QGraphicsObject* object = d->item() ? d->item()->toGraphicsObject() : nullptr)
        connect(object, &QObject::destroyed, this, [this, d] { forgetDestroyed(d); });
    emit selectionChanged(currentSelection());
}

void SelectionGroup::forgetDestroyed(ItemChangeDelegate* d)
{
    // The delegate must leave the set before the signal, since currentSelection dereferences the
    // item of each member.
    if (members_.remove(d))
        emit selectionChanged(currentSelection());
}

void SelectionGroup::removeItem(ItemChangeDelegate* d)
{
    members_.remove(d);
    emit selectionChanged(currentSelection());
}

void SelectionGroup::clear()
{
    members_.clear();
    emit selectionChanged(currentSelection());
}

QSet<QGraphicsItem*> SelectionGroup::currentSelection() const
{
    QSet<QGraphicsItem*> selected;
    for (ItemChangeDelegate* d : members_)
        if (d->item()->isSelected())
            selected.insert(d->item());
    return selected;
}
