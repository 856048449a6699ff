#pragma once

#include "Timeline/Sticky/StickyFreeLine.h"
#include "Timeline/Sticky/StickyLaidSpans.h"

#include "Timeline/MultiLineRunLeveler.h"

#include <QHash>
#include <QMap>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// A scene item spans its bounding rectangle's horizontal extent in parent coordinates; the
// pointer is its identity.
template <>
struct MultiLineLevelerTraits<QGraphicsItem*>
{
    static double begin(QGraphicsItem* const& item);
    static double end(QGraphicsItem* const& item);
    static bool hasIdentity(QGraphicsItem* const& item);
};

using StickyLevelMap = MultiLineLeveler<QGraphicsItem*>::LevelMap;

// The items of a level state (item to level number) on consecutive levels from 0 without
// overlaps; of two overlapping items the later one in position order moves up.
StickyLevelMap getLevelMap(QMap<QGraphicsItem*, int> const& state);
// The first level holding the item; 0 when no level does.
int itemLevel(StickyLevelMap const& map, QGraphicsItem* item);

// A free line whose overlapping items are stacked on levels, horizontal sub-lines at a fixed
// spacing from the origin (below it for Down, above it for Up). Collisions are resolved from
// the lowest level up: the later of two overlapping items moves up, unless it has priority.
//
// The area keeps a key state, a snapshot of every item's level taken at a quiet moment. Until
// the next store or reset, items inserted since (and the item last placed) have priority, and
// every other item is levelled from its key level, so that items a dragged placeholder pushed
// aside fall back as soon as it leaves them.
class StickyMultiLine : public StickyFreeLine
{
    Q_OBJECT

public:
    explicit StickyMultiLine(QObject* parent = nullptr);
    ~StickyMultiLine() override;

    using StickyArea::findStickyPoint;
    // The free line's point on the level nearest to the pointer: a level in use or a fresh one
    // on top, which wins only when it is strictly nearer.
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item) override;
    StickyPoint itemPoint(QGraphicsItem* item) override;
    int levelOf(QGraphicsItem const* item) const override;
    // At x on the level's line, the level being its own.
    bool standsAt(qreal x, int level, QGraphicsItem const* item) const override;
    // Drops the group keeping its vertical arrangement: the lead lands on the point's level.
    void insertItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& items) override;
    // Each item takes the level nearest to its own new position.
    void moveItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& items) override;
    // Stacks the dragged group's levels on the lead's, which stays where it is.
    void alignItems(QGraphicsItem* lead, QList<QGraphicsItem*>& items) const override;
    void storeKeyState() override;
    void resetKeyState() override;

    virtual qreal levelHeight() const;
    qreal levelY(int level) const;
    // While every item stands as the last layout left it, read from what it noted of each.
    qreal width() const override;

protected:
    // The levels of points placed here are clamped to 0 ... the item count: no arrangement of n
    // items needs more levels, and a level read from a project may be anything.
    void insertItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void moveItemInternal(StickyPoint const& point, QGraphicsItem* item) override;
    void removeItemInternal(QGraphicsItem* item) override;
    // Re-applies the levels; with an item, that item gets priority and the levels are resolved
    // again first.
    void updateLayoutInner(QGraphicsItem* item) override;
    // As width() does.
    qreal measureHeight() const override;

    // Each item's scene y, counted away from the origin in the area's direction, as an integer.
    QMap<QGraphicsItem*, int> getLevelState(QList<QGraphicsItem*> const& group) const;

    // Changed only through storeLevel and eraseLevel, which keep levelUse in step.
    QHash<QGraphicsItem*, int> levels;
    QHash<QGraphicsItem*, int> keyLevels;
    std::set<QGraphicsItem*> newItems;
    QGraphicsItem* lastItem = nullptr;

private:
    // The level's y for a level height read once by the caller.
    qreal levelY(int level, qreal height) const;
    void storeLevel(QGraphicsItem* item, int level);
    void eraseLevel(QGraphicsItem* item);
    using RunLeveler = MultiLineRunLeveler<QGraphicsItem*>;
    // The line's items in its order, each with the level it starts from and whether it wins a
    // conflict.
    std::vector<RunLeveler::Entry> startingLine() const;
    int clampedLevel(int level) const;
    void setLevel(QGraphicsItem* item, int level);
    void updateLevelCache();
    // Resolves the levels of a layout after nothing but placements of items that were there
    // before, around the placed items alone, and puts those items on their levels' lines; false,
    // leaving the line as it was, where only a whole layout can tell.
    bool relevelPlaced(qreal height);
    // Puts the placed items where the list's order by position wants them, their places to
    // `placedAt` in ascending order; false when one of them stands where another item does.
    bool reinsertPlaced();
    // Levels the stretch [first, last) of the list after the last item of each level before it,
    // widened until the items after it keep their levels; false when the stretch would reach
    // back into the items before it.
    bool levelStretch(int first, int last, qreal height);
    // The first item after `last` on each level that the stretch's result ends with, which must
    // start after the end of that result's last item: where one does not, the stretch must
    // reach it, and its place comes back.
    std::optional<int> firstDisturbedAfter(int last);

    // How many items stand on each level that items stand on.
    std::map<int, int> levelUse;
    // Levels changed while the line was frozen and wait for the next layout.
    bool levelsStale = false;
    // The items inserted or moved since the levels were last resolved, in no order, maybe twice.
    std::vector<QGraphicsItem*> placedSinceResolve;
    // No item levelled since the last whole resolve reaches farther right of its start.
    double longest = 0;
    // The level height, direction and origin x of the last layout that put every item on its level's
    // line; none while some item may stand off it.
    struct Geometry
    {
        qreal levelHeight;
        VerticalDirection direction;
        qreal originX;
    };
    std::optional<Geometry> levelled;
    using Span = StickyLaidSpans::Span;
    // The span of an item standing on its level's line.
    Span laidSpan(QGraphicsItem const* item, int level) const;
    // Whether every item stands as the spans say.
    bool standsAsLaid() const;
    // Beside each item of the list while `levelled` is set, as laid out last.
    StickyLaidSpans laidSpans;
    // The buffers of the partial layout, so that a layout of a line of thousands allocates
    // nothing: the placed items with their old places, those that move (by address), the list's
    // tail they are merged with, their new places, the stretch levelled (the items it follows
    // first), and the levels and ends of the stretch's last items.
    std::vector<std::pair<int, QGraphicsItem*>> placedItems;
    std::vector<QGraphicsItem*> movingItems;
    std::vector<QGraphicsItem*> tailItems;
    std::vector<Span> tailSpans;
    std::vector<int> placedAt;
    std::vector<RunLeveler::Entry> stretch;
    std::size_t stretchContext = 0;
    std::vector<std::pair<int, double>> stretchEnds;
};
