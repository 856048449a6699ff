#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>

class QGraphicsItem;
class QRectF;

// A region of a graphics scene that keeps an ordered list of scene items, places them by its
// own layout rule relative to an origin, and tells where an item would stick if it were
// dropped at a scene point. The area never draws, never parents or owns its items and moves
// them only through their positions.
//
// Callers change an area in two steps: one or more insert, move or remove calls, then one
// updateLayout. Inserts and moves place only the items they are given; the others make room
// at the next layout. GUI thread only, like the items it moves.
class StickyArea : public QObject
{
    Q_OBJECT

public:
    // Which way the area grows from its origin. Code tests for Down; anything else is Up.
    enum VerticalDirection
    {
        Up = -1,
        Down = 1,
    };

    // A place in an area: where an item stands when it is put there (its setPos value), on
    // which sub-line and at which index of the area's list. A composite area carries its slot
    // identifier in `index`.
    struct StickyPoint
    {
        StickyArea* area = nullptr;
        QPointF point;
        int level = 0;
        int index = -1;
    };

    using Iterator = QList<QGraphicsItem*>::iterator;
    using ConstIterator = QList<QGraphicsItem*>::const_iterator;

    explicit StickyArea(QObject* parent = nullptr);
    // Frees the area's own lists only: no item is deleted or taken from its scene.
    ~StickyArea() override;

    // Whether the area takes this group of items as a drop target; any group by default.
    virtual bool isAcceptable(QList<QGraphicsItem*> const& items) const;
    virtual bool contains(QGraphicsItem const* item) const = 0;
    virtual Iterator begin() = 0;
    virtual Iterator end() = 0;
    virtual ConstIterator begin() const = 0;
    virtual ConstIterator end() const = 0;
    // Where the item would stick if its position were `pos`.
    virtual StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item) = 0;
    // The same for the item moving together with `items`; by default the group is ignored.
    virtual StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item, QList<QGraphicsItem*> const& items);
    // The point the item occupies now.
    virtual StickyPoint itemPoint(QGraphicsItem* item) = 0;
    // The level of that point, without finding its index; 0 where the area has one level.
    virtual int levelOf(QGraphicsItem const* item) const;
    // Whether the item stands at the point, so that moving it there would change nothing but
    // the area's wish to arrange itself again; never by default.
    virtual bool isAt(StickyPoint const& point, QGraphicsItem const* item) const;
    // Whether moving the item to its point at x on the level would leave it as it stands, but
    // for the area's wish to arrange itself again; never by default.
    virtual bool standsAt(qreal x, int level, QGraphicsItem const* item) const;
    virtual QGraphicsItem* itemAt(StickyPoint const& point) = 0;
    // Group insertion and move led by `lead`: the group is translated so that the lead lands on
    // the point, and every member then sticks where it is by itself. Neither lays out.
    virtual void insertItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& items);
    virtual void moveItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& items);
    // Arranges the items of a starting drag around the lead and may reorder them; nothing here.
    virtual void alignItems(QGraphicsItem* lead, QList<QGraphicsItem*>& items) const;
    // From the origin's x to the right edge of the rightmost item; 0 when empty.
    virtual qreal width() const;
    // Whether a drag over this area shows a placeholder.
    virtual bool placeholderNeeded() const;
    // Whether a drag whose items cover `rect` (scene) stays on this area; never by default.
    virtual bool isMovingHolded(QRectF const& rect) const;
    // Snapshot and reset of the area's arrangement for a drag; nothing here.
    virtual void storeKeyState();
    virtual void resetKeyState();

    QPointF const& originPoint() const;
    // Moves the anchor: the items keep their layout and travel with it.
    void setOrigin(QPointF const& origin);
    VerticalDirection verticalDirection() const;
    void setVerticalDirection(VerticalDirection direction);

    // Puts the item at the point; with `placeholder` it is also marked as a placeholder, which
    // takes room in the layout but is no content. No layout.
    void insertItem(StickyPoint const& point, QGraphicsItem* item, bool placeholder);
    void moveItem(StickyPoint const& point, QGraphicsItem* item);
    void removeItem(QGraphicsItem* item);
    bool isPlaceholder(QGraphicsItem const* item) const;
    // Re-applies the layout rule (nothing while frozen), then refreshes the height.
    void updateLayout(QGraphicsItem* item = nullptr);
    void updateHeight();
    // From the origin to the farthest item edge in the area's direction; 0 when empty.
    qreal height() const;
    // Counts the inserts, moves and removes made through the area and the changes of room it
    // is told of, so that a caller can tell whether any came since it last looked.
    quint64 revision() const;

    // While set, layout requests are ignored; items can still be placed by insert and move.
    bool frozen = false;
    // While set, every layout re-measures the height and announces a change.
    bool autoHeight = false;

signals:
    void heightChanged(double height);

protected:
    virtual void insertItemInternal(StickyPoint const& point, QGraphicsItem* item) = 0;
    virtual void moveItemInternal(StickyPoint const& point, QGraphicsItem* item) = 0;
    virtual void removeItemInternal(QGraphicsItem* item) = 0;
    // Re-applies the layout rule to every item; `item` names the one that caused it, or null.
    virtual void updateLayoutInner(QGraphicsItem* item) = 0;
    // What height() gives; by default found by a walk over the items.
    virtual qreal measureHeight() const;

    bool isEmpty() const;

    QPointF origin;
    VerticalDirection direction = Down;
    QSet<QGraphicsItem*> placeholders;
    // The height last announced by heightChanged.
    qreal cachedHeight = 0;
    // See revision(); raised by every change through the area, before it is made.
    quint64 changes = 0;

private:
    void refreshHeight();
};

// Strict orders of scene items by their scene positions; equal coordinates compare false both
// ways, and sorting with them leaves such items in no defined order.
struct XOrder
{
    bool operator()(QGraphicsItem const* a, QGraphicsItem const* b) const;
};

struct YOrder
{
    bool operator()(QGraphicsItem const* a, QGraphicsItem const* b) const;
};

// By y, then by x.
struct YXOrder
{
    bool operator()(QGraphicsItem const* a, QGraphicsItem const* b) const;
};
