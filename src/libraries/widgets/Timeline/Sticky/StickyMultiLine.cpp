#include "Timeline/Sticky/StickyMultiLine.h"

#include <QGraphicsItem>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using Leveler = MultiLineLeveler<QGraphicsItem*>;

qreal const defaultLevelHeight = 30.0;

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
    StickyFreeLine::insertItemInternal(point, item);
    newItems.insert(item);
    setLevel(item, point.level);
}

void StickyMultiLine::moveItemInternal(StickyPoint const& point, QGraphicsItem* item)
{
    StickyFreeLine::moveItemInternal(point, item);
    setLevel(item, point.level);
}

void StickyMultiLine::removeItemInternal(QGraphicsItem* item)
{
    StickyFreeLine::removeItemInternal(item);
    eraseLevel(item);
    keyLevels.remove(item);
    newItems.erase(item);
    if (lastItem == item)
        lastItem = nullptr;
    updateLevelCache();
}

void StickyMultiLine::updateLayoutInner(QGraphicsItem* item)
{
    if (sortItems() < origin.x())
        keepRightOfOrigin();
    if (item)
        lastItem = item;
    if (item || levelsStale)
        updateLevelCache();
    qreal const height = levelHeight();
    for (QGraphicsItem* member : qAsConst(items))
        member->setPos(member->pos().x(), levelY(levels.value(member, 0), height));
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
    for (RunLeveler::Entry const& entry : line)
        storeLevel(entry.item, entry.level);
    for (QGraphicsItem* item : newItems)
        keyLevels.insert(item, levels.value(item));
    lastItem = nullptr;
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
