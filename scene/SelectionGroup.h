#pragma once

#include <QMetaType>
#include <QObject>
#include <QSet>

class ItemChangeDelegate;
class QGraphicsItem;

// Reports the selected ones of a set of decorated items whenever the set or a member's selection changes.
class SelectionGroup : public QObject
{
    Q_OBJECT

public:
    explicit SelectionGroup(QObject* parent);
    ~SelectionGroup() override;

    void addItem(ItemChangeDelegate* d);
    void removeItem(ItemChangeDelegate* d);
    void clear();
    bool contains(ItemChangeDelegate* d) const { return members_.contains(d); }
    QSet<QGraphicsItem*> currentSelection() const;

signals:
    void selectionChanged(QSet<QGraphicsItem*>);

private:
    void forgetDestroyed(ItemChangeDelegate* d);

    QSet<ItemChangeDelegate*> members_;
};

Q_DECLARE_METATYPE(QSet<QGraphicsItem*>)
