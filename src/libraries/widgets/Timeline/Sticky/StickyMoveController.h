#pragma once

#include "Timeline/Sticky/StickyArea.h"

#include <QGraphicsObject>
#include <QList>
#include <QMap>
#include <QSet>

class QGraphicsSceneMouseEvent;

// Turns mouse drags of scene items into moves between sticky areas. It watches the items it is
// connected to as their scene event filter: once the pointer has travelled past the start-drag
// distance with the left button held, the grabbed item and its selected companions of the same
// area leave it, a placeholder shows where they would land and jumps between the connected
// areas as the pointer moves, selected items of other areas follow horizontally, and the
// release inserts the items at the placeholder's place.
//
// The dragged items travel with the pointer through the scene's own movement of selected
// movable items; for the length of a drag every other selected item loses its movable flag.
// The controller is an invisible item without contents: its owner adds it to the scene of the
// items, connects every area that may receive items and every item that may be dragged, and
// disconnects them before they go away. GUI thread only, inside the scene's event delivery.
class StickyMoveController : public QGraphicsObject
{
    Q_OBJECT

public:
    using StickyPoint = StickyArea::StickyPoint;
    using FollowedItems = QMap<StickyArea*, QList<QGraphicsItem*>>;
    using FollowedPoints = QMap<QGraphicsItem*, StickyPoint>;

    explicit StickyMoveController(QObject* parent = nullptr);
    // A drag still running leaves its placeholder to the scene, which deletes its items.
    ~StickyMoveController() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

    void connectStickyArea(StickyArea* area);
    // A drag that was to land in the area lands back where it started.
    void disconnectStickyArea(StickyArea* area);
    void connectItem(QGraphicsItem* item);
    void disconnectItem(QGraphicsItem* item);
    bool dragInProgress() const;
    // Where the dragged items would land now (or landed at the end of the last drag).
    StickyPoint const& targetPoint() const;
    // Drops the items where the placeholder stands without announcing dragFinished, so that the
    // owner commits nothing.
    void abortDrag();

signals:
    void dragStarted();
    void targetChanged();
    // The dropped items of the source area.
    void dragFinished(QList<QGraphicsItem*> items);

protected:
    // A hatched rectangle as wide as the items together and as high as the highest; may be null.
    virtual QGraphicsItem* createPlaceholder(QGraphicsItem* parent, QList<QGraphicsItem*> const& items) const;
    // The scene's selected items, with `item` appended when it is not among them.
    virtual QList<QGraphicsItem*> itemsToMove(QGraphicsItem* item) const;
    // Whether `a` is strictly nearer to `target` than `b`.
    virtual bool pointCompare(QPointF const& target, QPointF const& a, QPointF const& b) const;
    // Adjusts the search point per area; unchanged here.
    virtual QPointF searchPointCorrection(StickyArea* area, QPointF const& point) const;
    // Marks items as dragged (raised and half transparent) or restores them.
    virtual void toggleItems(QList<QGraphicsItem*> const& items, bool dragged);
    virtual int placeholderZValue(StickyPoint const& point) const;
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;
    virtual void startDrag(QGraphicsItem* item);
    // Follows the pointer; `point` is where the top-left corner of the lead item's bounding
    // rectangle would be.
    virtual void dragProcess(QPointF const& point);
    virtual void finishDrag();

    StickyArea* findArea(QGraphicsItem const* item) const;
    static QRectF itemsRect(QList<QGraphicsItem*> const& items);
    // The drop point nearest to `point` among the accepting areas; one without an area when no
    // connected area takes the items.
    StickyPoint findBetterPlaceholder(QPointF const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& items) const;
    // Followed items move only horizontally, by the horizontal part of `offset`.
    void moveFollowedItems(FollowedItems const& followed, FollowedPoints const& points, QPointF const& offset);
    void dropFollowedItems(FollowedItems const& followed, FollowedPoints const& points, QPointF const& offset);

    // Re-entrancy guard of startDrag, dragProcess and finishDrag.
    bool busy = false;
    // A double-click was seen and the button is still down.
    bool doubleClicked = false;
    // The dragged items of the source area.
    QList<QGraphicsItem*> movingItems;
    QGraphicsItem* leadItem = nullptr;
    // Dragged items of other areas, by area, and where each stood when the drag started.
    FollowedItems followedItems;
    FollowedPoints followedPoints;
    // Selected items whose movable flag the drag cleared.
    QSet<QGraphicsItem*> unmovableItems;
    // movingItems followed by the followed items.
    QList<QGraphicsItem*> draggedItems;
    // Owned by the controller while it exists; it always stands in the target's area.
    QGraphicsItem* placeholder = nullptr;
    StickyArea* sourceArea = nullptr;
    // The lead item's scene position when the drag started.
    QPointF startPos;
    // Where the items will land; it keeps its value until the next drag.
    StickyPoint target;
    // Candidates for dropping, in connection order.
    QList<StickyArea*> areas;
    // Press position minus the top-left corner of the lead item's scene bounding rectangle.
    QPointF grabOffset;
    // Set while abortDrag runs; withholds dragFinished.
    bool aborting = false;

private:
    bool filterMouseMove(QGraphicsItem* item, QGraphicsSceneMouseEvent* event);
    void recordStart();
    void placePlaceholder(StickyPoint const& point);
    QGraphicsItem* makePlaceholder(QGraphicsItem* grabbed, StickyArea* area, StickyPoint const& point);
    void deletePlaceholder();
    void putBackAtStart(QList<QGraphicsItem*> const& items);
    void forgetFollowedArea(StickyArea* area);

    // Where each moving item stood in the source area, and its position there, before the drag
    // arranged them: the items go back there when the drag ends without a target.
    QMap<QGraphicsItem*, StickyPoint> startPoints;
    QMap<QGraphicsItem*, QPointF> startPositions;
};

Q_DECLARE_METATYPE(QList<QGraphicsItem*>)
