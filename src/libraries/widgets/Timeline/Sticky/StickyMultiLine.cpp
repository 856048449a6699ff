#include "Timeline/Sticky/StickyMultiLine.h"

#include <QGraphicsItem>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Leveler = MultiLineLeveler<QGraphicsItem*>;
using Traits = MultiLineLevelerTraits<QGraphicsItem*>;

qreal const defaultLevelHeight = 30.0;

// A layout levels around the items placed since the last one while they are this few, and few
// beside the line's length.
std::size_t constexpr mostPlacedAround = 32;

// The items of each level, lowest level first and within it in position order, taken out of
// the map so that moving them cannot disturb the walk.
std::vector<std::pair<int, std::vector<QGraphicsItem*>>> levelRows(StickyLevelMap const& map)
{
    std::vector<std::pair<int, std::vector<QGraphicsItem*>>> rows;
    for (auto const& [level, members] : map)
        rows.emplace_back(level, std::vector<QGraphicsItem*>(members.begin(), members.end()));
    return rows;
}

} // namespace

double MultiLineLevelerTraits<QGraphicsItem*>::begin(QGraphicsItem* const& item)
{
    return item->pos().x();
}

double MultiLineLevelerTraits<QGraphicsItem*>::end(QGraphicsItem* const& item)
{
    QRectF const bounds = item->boundingRect();
    return item->pos().x() + bounds.x() + bounds.width();
}

bool MultiLineLevelerTraits<QGraphicsItem*>::hasIdentity(QGraphicsItem* const& item)
{
    return item != nullptr;
}

StickyLevelMap getLevelMap(QMap<QGraphicsItem*, int> const& state)
{
    StickyLevelMap map;
    for (auto entry = state.cbegin(); entry != state.cend(); ++entry)
        map[entry.value()].insert(entry.key());
    Leveler::activate(map, Leveler::ActiveSet(), false);
    return map;
}

int itemLevel(StickyLevelMap const& map, QGraphicsItem* item)
{
    for (auto const& [level, members] : map)
    {
        if (std::find(members.begin(), members.end(), item) != members.end())
            return level;
    }
    return 0;
}

StickyMultiLine::StickyMultiLine(QObject* parent)
    : StickyFreeLine(parent)
{
}

StickyMultiLine::~StickyMultiLine() = default;

StickyArea::StickyPoint StickyMultiLine::findStickyPoint(QPointF const& pos, QGraphicsItem* item)
{
    StickyPoint point = StickyFreeLine::findStickyPoint(pos, item);
    if (levels.isEmpty())
        return point;
    qreal const height = levelHeight();
    auto const distance = [this, height, &pos](int level) {
        return std::abs(levelY(level, height) - pos.y());
    };
    int best = levelUse.cbegin()->first;
    for (auto const& [level, count] : levelUse)
    {
        if (distance(level) < distance(best))
            best = level;
    }
    int const fresh = levelUse.crbegin()->first + 1;
    if (distance(fresh) < distance(best))
        best = fresh;
    point.level = best;
    point.point.setY(levelY(best));
    return point;
}

StickyArea::StickyPoint StickyMultiLine::itemPoint(QGraphicsItem* item)
{
    StickyPoint point = StickyFreeLine::itemPoint(item);
    point.level = levelOf(item);
    return point;
}

int StickyMultiLine::levelOf(QGraphicsItem const* item) const
{
    return levels.value(const_cast<QGraphicsItem*>(item), 0);
}

// A move finds the level nearest to the item's height, which is its own level where it stands on
// that level's line, and sets the level it is given.
bool StickyMultiLine::standsAt(qreal x, int level, QGraphicsItem const* item) const
{
    int const clamped = clampedLevel(level);
    auto const stored = levels.constFind(const_cast<QGraphicsItem*>(item));
    return stored != levels.cend() && stored.value() == clamped && item->pos() == QPointF(x, levelY(clamped));
}

void StickyMultiLine::insertItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& group)
{
    if (group.isEmpty())
        return;
    StickyLevelMap const groupLevels = getLevelMap(getLevelState(group));
    int const base = std::max(0, point.level - itemLevel(groupLevels, lead));
    QPointF const offset = point.point - lead->scenePos();
    for (auto const& [level, members] : levelRows(groupLevels))
    {
        for (QGraphicsItem* item : members)
        {
            StickyPoint place = findStickyPoint(item->scenePos() + offset, item);
            place.level = level + base;
            insertItem(place, item, false);
            storeKeyState();
        }
    }
}

void StickyMultiLine::moveItems(StickyPoint const& point, QGraphicsItem* lead, QList<QGraphicsItem*> const& group)
{
    if (group.isEmpty())
        return;
    QPointF const offset = point.point - lead->scenePos();
    QList<StickyPoint> places;
    for (QGraphicsItem* item : group)
        places.append(findStickyPoint(item->scenePos() + offset, item));
    for (int i = 0; i < group.size(); ++i)
    {
        moveItem(places.at(i), group.at(i));
        storeKeyState();
    }
}

void StickyMultiLine::alignItems(QGraphicsItem* lead, QList<QGraphicsItem*>& group) const
{
    if (group.isEmpty())
        return;
    StickyLevelMap const groupLevels = getLevelMap(getLevelState(group));
    int const leadLevel = itemLevel(groupLevels, lead);
    int const sign = direction == Down ? 1 : -1;
    qreal const leadY = lead->pos().y();
    for (auto const& [level, members] : groupLevels)
    {
        for (QGraphicsItem* item : members)
            item->setPos(item->pos().x(), leadY + sign * (level - leadLevel) * levelHeight());
    }
}

void StickyMultiLine::storeKeyState()
{
    keyLevels = levels;
    newItems.clear();
}

void StickyMultiLine::resetKeyState()
{
    keyLevels.clear();
    newItems.clear();
}

qreal StickyMultiLine::levelHeight() const
{
    return defaultLevelHeight;
}

qreal StickyMultiLine::levelY(int level) const
{
    return levelY(level, levelHeight());
}

qreal StickyMultiLine::levelY(int level, qreal height) const
{
    qreal const distance = level * height;
    return direction == Down ? origin.y() + distance : origin.y() - distance;
}

void StickyMultiLine::insertItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    levelled.reset();
    StickyFreeLine::insertItemInternal(point, item);
    newItems.insert(item);
    setLevel(item, point.level);
}

void StickyMultiLine::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    StickyFreeLine::moveItemInternal(point, item);
    setLevel(item, point.level);
}

// The list is searched from its end, as StickyListArea does, for the span laid out beside it.
void StickyMultiLine::removeItemInternal(QGraphicsItem* item)
{
    int const index = static_cast<int>(items.lastIndexOf(item));
    if (index >= 0 && laidSpans.size() == static_cast<std::size_t>(items.size()))
        laidSpans.erase(static_cast<std::size_t>(index));
    else
        levelled.reset();
    StickyFreeLine::removeItemInternal(item);
    placedSinceResolve.erase(std::remove(placedSinceResolve.begin(), placedSinceResolve.end(), item),
                             placedSinceResolve.end());
    eraseLevel(item);
    keyLevels.remove(item);
    newItems.erase(item);
    if (lastItem == item)
        lastItem = nullptr;
    updateLevelCache();
}

void StickyMultiLine::updateLayoutInner(QGraphicsItem* item)
{
    qreal const height = levelHeight();
    if (!item && levelsStale && relevelPlaced(height))
        return;
    if (sortItems() < origin.x())
        keepRightOfOrigin();
    if (item)
        lastItem = item;
    if (item || levelsStale)
        updateLevelCache();
    laidSpans.clear();
    laidSpans.reserve(static_cast<std::size_t>(items.size()));
    for (QGraphicsItem* member : qAsConst(items))
    {
        int const level = levels.value(member, 0);
        member->setPos(member->pos().x(), levelY(level, height));
        laidSpans.append(laidSpan(member, level));
    }
    levelled = Geometry{height, direction, origin.x()};
}

StickyMultiLine::Span StickyMultiLine::laidSpan(QGraphicsItem const* item, int level) const
{
    QRectF const bounds = item->boundingRect();
    qreal const edge = item->mapToScene(direction == Down ? bounds.bottomLeft() : bounds.topLeft()).y() - origin.y();
    return {Traits::begin(const_cast<QGraphicsItem*>(item)), Traits::end(const_cast<QGraphicsItem*>(item)), level, edge,
            item->mapToScene(bounds.topRight()).x()};
}

// Nothing placed or levelled since the last layout, which noted every item's span; the origin
// may have moved up or down with its items.
bool StickyMultiLine::standsAsLaid() const
{
    return levelled && !levelsStale && placedSinceResolve.empty()
           && laidSpans.size() == static_cast<std::size_t>(items.size()) && levelled->direction == direction
           && levelled->originX == origin.x() && levelled->levelHeight == levelHeight();
}

qreal StickyMultiLine::width() const
{
    if (!standsAsLaid())
        return StickyFreeLine::width();
    std::optional<StickyLaidSpans::Reach> const reach = laidSpans.reach();
    return reach ? reach->right - origin.x() : 0;
}

// As the walk over the items finds it: the first of the farthest edges decides.
qreal StickyMultiLine::measureHeight() const
{
    if (!standsAsLaid())
        return StickyFreeLine::measureHeight();
    std::optional<StickyLaidSpans::Reach> const reach = laidSpans.reach();
    if (!reach)
        return 0;
    return direction == Down ? reach->edge : -reach->edge;
}

QMap<QGraphicsItem*, int> StickyMultiLine::getLevelState(QList<QGraphicsItem*> const& group) const
{
    int const sign = direction == Down ? 1 : -1;
    QMap<QGraphicsItem*, int> state;
    for (QGraphicsItem* item : group)
        state.insert(item, static_cast<int>(item->scenePos().y() * sign));
    return state;
}

// An item that keeps its level leaves the map as it is: a level state shared with the key
// state stays shared.
void StickyMultiLine::storeLevel(QGraphicsItem* item, int level)
{
    auto const stored = levels.constFind(item);
    if (stored != levels.cend() && stored.value() == level)
        return;
    eraseLevel(item);
    levels.insert(item, level);
    ++levelUse[level];
}

void StickyMultiLine::eraseLevel(QGraphicsItem* item)
{
    auto const entry = levels.find(item);
    if (entry == levels.end())
        return;
    auto const use = levelUse.find(entry.value());
    if (use != levelUse.end() && --use->second == 0)
        levelUse.erase(use);
    levels.erase(entry);
}

int StickyMultiLine::clampedLevel(int level) const
{
    return std::clamp(level, 0, static_cast<int>(items.size()));
}

void StickyMultiLine::setLevel(QGraphicsItem* item, int level)
{
    storeLevel(item, clampedLevel(level));
    lastItem = item;
    placedSinceResolve.push_back(item);
    updateLevelCache();
}

// Items with a key level start from it, unless they are the item last placed; every other item
// starts from its current level. The new items and the last one have priority, and the new
// ones carry their resolved level into the key state. Only the runs of overlapping items that
// hold a conflict are levelled, and only the items whose level changes are written. While the
// line is frozen the levels are resolved once at its next layout.
void StickyMultiLine::updateLevelCache()
{
    if (frozen)
    {
        levelsStale = true;
        return;
    }
    levelsStale = false;
    std::vector<RunLeveler::Entry> line = startingLine();
    RunLeveler::level(line);
    longest = 0;
    for (RunLeveler::Entry const& entry : line)
    {
        storeLevel(entry.item, entry.level);
        longest = std::max(longest, entry.end - entry.begin);
    }
    for (QGraphicsItem* item : newItems)
        keyLevels.insert(item, levels.value(item));
    lastItem = nullptr;
    placedSinceResolve.clear();
    levelled.reset();
}

// Without key levels or new items every item starts from its level, and the levels resolved
// last leave no two items of one level overlapping: only what the placed items disturb can
// change, and the leveler never moves an item that no conflict reaches. The stretch from the
// first item placed elsewhere to the last is levelled after the last item of each level before
// it, and widened until the first item after it on each level starts past the end of the
// stretch's last item there; an item before the stretch that would move makes a whole layout.
// An item placed where it was laid out, on its level, only claims priority, which counts where
// something overlaps it: the stretch reaches it then.
bool StickyMultiLine::relevelPlaced(qreal height)
{
    bool const onLevels = levelled && levelled->levelHeight == height && levelled->direction == direction
                          && levelled->originX == origin.x();
    if (!onLevels || !keyLevels.isEmpty() || !newItems.empty()
        || laidSpans.size() != static_cast<std::size_t>(items.size()))
        return false;
    std::sort(placedSinceResolve.begin(), placedSinceResolve.end(), std::less<QGraphicsItem*>());
    placedSinceResolve.erase(std::unique(placedSinceResolve.begin(), placedSinceResolve.end()),
                             placedSinceResolve.end());
    if (placedSinceResolve.size() > mostPlacedAround
        || placedSinceResolve.size() * 4 > static_cast<std::size_t>(items.size()))
        return false;
    QList<QGraphicsItem*> const before = items;
    if (!reinsertPlaced() || (!placedAt.empty() && items.first()->scenePos().x() < origin.x())
        || (!placedAt.empty() && !levelStretch(placedAt.front(), placedAt.back() + 1, height)))
    {
        items = before;
        levelled.reset();
        return false;
    }
    lastItem = nullptr;
    levelsStale = false;
    placedSinceResolve.clear();
    return true;
}

// The other items are in order still: each placed item goes after those left of it or at its x,
// as a stable sort of the whole list would put it unless another item shares its x. One placed
// on its laid-out span and level stays, and only goes back onto its level's line.
bool StickyMultiLine::reinsertPlaced()
{
    placedItems.clear();
    for (QGraphicsItem* item : placedSinceResolve)
    {
        int const index = static_cast<int>(items.indexOf(item));
        if (index < 0)
            return false;
        Span const& laid = laidSpans[static_cast<std::size_t>(index)];
        int const level = levels.value(item, 0);
        if (laid.begin == Traits::begin(item) && laid.end == Traits::end(item) && laid.level == level)
        {
            item->setPos(item->pos().x(), levelY(level));
            laidSpans.set(static_cast<std::size_t>(index), laidSpan(item, level));
            continue;
        }
        placedItems.emplace_back(index, item);
    }
    placedAt.clear();
    if (placedItems.empty())
        return true;
    auto const xOf = [](QGraphicsItem const* item) { return item->scenePos().x(); };
    std::sort(placedItems.begin(), placedItems.end(),
              [&xOf](auto const& a, auto const& b) { return xOf(a.second) < xOf(b.second); });
    int oldFirst = placedItems.front().first;
    int oldLast = oldFirst;
    movingItems.clear();
    for (auto const& entry : placedItems)
    {
        oldFirst = std::min(oldFirst, entry.first);
        oldLast = std::max(oldLast, entry.first);
        movingItems.push_back(entry.second);
    }
    std::sort(movingItems.begin(), movingItems.end(), std::less<QGraphicsItem*>());
    // One merge of the items that stay, read from a copy of the stretch of the list it reaches,
    // with the placed ones by position, up to where both the old and the new places lie behind.
    // Past the last old place the items stay in order: the merge reaches no item there that lies
    // right of every placed one.
    int const count = static_cast<int>(items.size());
    qreal const rightmost = xOf(placedItems.back().second);
    auto const reached = std::upper_bound(items.cbegin() + oldLast + 1, items.cend(), rightmost,
                                          [&xOf](qreal x, QGraphicsItem const* item) { return x < xOf(item); });
    tailItems.assign(items.cbegin() + oldFirst, reached);
    tailSpans.assign(laidSpans.cbegin() + oldFirst, laidSpans.cbegin() + (reached - items.cbegin()));
    std::size_t read = 0;
    std::size_t next = 0;
    int write = oldFirst;
    while (next < placedItems.size() || oldFirst + static_cast<int>(read) <= oldLast)
    {
        if (read < tailItems.size()
            && std::binary_search(movingItems.cbegin(), movingItems.cend(), tailItems[read], std::less<QGraphicsItem*>()))
        {
            ++read;
            continue;
        }
        bool const placeNext =
            next < placedItems.size() && (read == tailItems.size() || xOf(placedItems[next].second) <= xOf(tailItems[read]));
        if (placeNext)
        {
            QGraphicsItem* const item = placedItems[next++].second;
            qreal const x = xOf(item);
            if ((read < tailItems.size() && xOf(tailItems[read]) == x) || (write > 0 && xOf(items.at(write - 1)) == x))
                return false;
            items[write] = item;
            laidSpans.set(static_cast<std::size_t>(write), laidSpan(item, levels.value(item, 0)));
            placedAt.push_back(write);
        }
        else
        {
            items[write] = tailItems[read];
            laidSpans.set(static_cast<std::size_t>(write), tailSpans[read]);
            ++read;
        }
        ++write;
    }
    return write <= count;
}

// The stretch starts and ends between items of different starts, so that the items lifted out of
// it join each level after the items before it and before those after it, as in the whole line.
// The items before it reach it only through the last item of each level: no other is compared
// with what it holds. Those that start too far left for any item to reach the stretch are left
// out.
bool StickyMultiLine::levelStretch(int first, int last, qreal height)
{
    int const count = static_cast<int>(items.size());
    auto const beginAt = [this](int index) { return Traits::begin(items.at(index)); };
    auto const levelAt = [this](int index) { return levels.value(items.at(index), 0); };
    auto const byBegin = [](RunLeveler::Entry const& a, RunLeveler::Entry const& b) { return a.begin < b.begin; };
    for (;;)
    {
        while (first > 0 && beginAt(first - 1) == beginAt(first))
            --first;
        while (last < count && beginAt(last) == beginAt(last - 1))
            ++last;
        if ((last - first) * 2 > count)
            return false;
        stretch.clear();
        double const start = beginAt(first);
        for (int index = first - 1; index >= 0 && beginAt(index) + longest > start; --index)
        {
            int const level = levelAt(index);
            if (std::none_of(stretch.cbegin(), stretch.cend(), [level](auto const& e) { return e.level == level; }))
                stretch.push_back(RunLeveler::entry(items.at(index), level, items.at(index) == lastItem));
        }
        std::reverse(stretch.begin(), stretch.end());
        stretchContext = stretch.size();
        for (int index = first; index < last; ++index)
            stretch.push_back(RunLeveler::entry(items.at(index), levelAt(index), items.at(index) == lastItem));
        if (!std::is_sorted(stretch.cbegin(), stretch.cend(), byBegin))
            return false;
        RunLeveler::level(stretch);
        for (std::size_t index = 0; index < stretchContext; ++index)
        {
            if (stretch[index].level != levels.value(stretch[index].item, 0))
                return false;
        }
        std::optional<int> const disturbed = firstDisturbedAfter(last);
        if (!disturbed)
            break;
        last = *disturbed + 1;
    }
    for (std::size_t index = stretchContext; index < stretch.size(); ++index)
    {
        RunLeveler::Entry const& entry = stretch[index];
        storeLevel(entry.item, entry.level);
        entry.item->setPos(entry.item->pos().x(), levelY(entry.level, height));
        longest = std::max(longest, entry.end - entry.begin);
        laidSpans.set(static_cast<std::size_t>(first) + index - stretchContext, laidSpan(entry.item, entry.level));
    }
    return true;
}

// The stretch is in position order: the last of its entries on a level is the level's last item.
// Past the farthest end of those no item can overlap one.
std::optional<int> StickyMultiLine::firstDisturbedAfter(int last)
{
    stretchEnds.clear();
    double reach = -std::numeric_limits<double>::infinity();
    for (RunLeveler::Entry const& entry : stretch)
    {
        auto const known = std::find_if(stretchEnds.begin(), stretchEnds.end(),
                                        [&entry](auto const& e) { return e.first == entry.level; });
        if (known == stretchEnds.end())
            stretchEnds.emplace_back(entry.level, entry.end);
        else
            known->second = entry.end;
        reach = std::max(reach, entry.end);
    }
    int const count = static_cast<int>(items.size());
    for (int index = last; index < count && Traits::begin(items.at(index)) < reach; ++index)
    {
        int const level = levels.value(items.at(index), 0);
        auto const end = std::find_if(stretchEnds.begin(), stretchEnds.end(),
                                      [level](auto const& e) { return e.first == level; });
        if (end == stretchEnds.end())
            continue;
        if (Traits::begin(items.at(index)) < end->second)
            return index;
        // The items after it on its level start past its end.
        end->second = -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

std::vector<StickyMultiLine::RunLeveler::Entry> StickyMultiLine::startingLine() const
{
    std::vector<RunLeveler::Entry> line;
    line.reserve(static_cast<std::size_t>(items.size()));
    for (QGraphicsItem* item : qAsConst(items))
    {
        auto const key = keyLevels.constFind(item);
        bool const fromKey = key != keyLevels.cend() && item != lastItem;
        bool const keeps = item == lastItem || newItems.count(item) != 0;
        line.push_back(RunLeveler::entry(item, fromKey ? key.value() : levels.value(item, 0), keeps));
    }
    return line;
}
