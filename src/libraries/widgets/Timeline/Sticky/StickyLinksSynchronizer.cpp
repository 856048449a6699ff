#include "Timeline/Sticky/StickyLinksSynchronizer.h"

#include "Timeline/Sticky/StickyCompositeArea.h"
#include "Timeline/Sticky/StickyMoveController.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

bool sameOffset(QPointF const& a, QPointF const& b)
{
    QPointF const d = a - b;
    return qFuzzyIsNull(d.x()) && qFuzzyIsNull(d.y());
}

// The slave's left edge goes the offset to the right of the master's left edge.
qreal slaveX(QGraphicsItem const* master, QGraphicsItem const* slave, QPointF const& offset)
{
    return master->sceneBoundingRect().x() + offset.x() - slave->boundingRect().x();
}

QLineF indicatorLine(QGraphicsItem const* master, QGraphicsItem const* slave)
{
    QPointF const from = slave->scenePos();
    return QLineF(from, QPointF(from.x(), master->scenePos().y()));
}

} // namespace

bool StickyLinksSynchronizer::LinkDescription::isLink() const
{
    return master || !sameOffset(offset, QPointF());
}

StickyLinksSynchronizer::StickyLinksSynchronizer(QObject* parent)
    : QObject(parent)
{
}

StickyLinksSynchronizer::~StickyLinksSynchronizer() = default;

void StickyLinksSynchronizer::setMasterStickyArea(StickyArea* area)
{
    areas.insert(area);
    independentAreas.insert(area);
    masterArea = area;
}

void StickyLinksSynchronizer::setCompositeStickyArea(StickyCompositeArea* area)
{
    areas.insert(area);
    compositeArea = area;
}

void StickyLinksSynchronizer::addStickyArea(StickyArea* area, bool independent)
{
    areas.insert(area);
    if (independent)
        independentAreas.insert(area);
}

void StickyLinksSynchronizer::removeStickyArea(StickyArea* area)
{
    if (lastFoundArea == area)
        lastFoundArea = nullptr;
    areas.remove(area);
    independentAreas.remove(area);
    if (masterArea == area)
        masterArea = nullptr;
    if (compositeArea == area)
        compositeArea = nullptr;
}

void StickyLinksSynchronizer::setStickyMoveController(StickyMoveController* controller)
{
    moveController = controller;
}

void StickyLinksSynchronizer::connectItem(QGraphicsItem* item)
{
    connectedItems.insert(item);
}

// The links of the item's slaves go with it, so that no link names an item that may be gone.
void StickyLinksSynchronizer::disconnectItem(QGraphicsItem* item)
{
    connectedItems.remove(item);
    ignoredItems.remove(item);
    movedItems.remove(item);
    for (QGraphicsItem* slave : masterSlaves.take(item))
        links.remove(slave);
    unlink(item);
    indicators.remove(item);
}

void StickyLinksSynchronizer::addLink(QGraphicsItem* slave, QGraphicsItem* master, QPointF const& offset)
{
    link(slave, master, offset);
    restoreSlaves(master);
}

// Each master restores its slaves once, after its last link: in the order of their last links,
// so that the slaves end as one addLink after another leaves them.
void StickyLinksSynchronizer::addLinks(std::vector<NewLink> const& added)
{
    for (NewLink const& entry : added)
        link(entry.slave, entry.master, entry.offset);
    restoreLinked(mastersByLastLink(added));
}

// After a reset, links made one by one end with each slave's last master and its first offset.
void StickyLinksSynchronizer::relink(std::vector<NewLink> const& wanted)
{
    ignoredItems.clear();
    auto const bySlave = [](NewLink const& a, NewLink const& b) { return std::less<QGraphicsItem*>()(a.slave, b.slave); };
    std::vector<NewLink> sorted(wanted);
    std::stable_sort(sorted.begin(), sorted.end(), bySlave);
    std::vector<NewLink> targets;
    targets.reserve(sorted.size());
    for (auto group = sorted.cbegin(); group != sorted.cend();)
    {
        auto const groupEnd = std::find_if(group, sorted.cend(),
                                           [slave = group->slave](NewLink const& e) { return e.slave != slave; });
        targets.push_back({group->slave, std::prev(groupEnd)->master, group->offset});
        group = groupEnd;
    }
    std::vector<QGraphicsItem*> dropped;
    for (auto standing = links.cbegin(); standing != links.cend(); ++standing)
    {
        if (!std::binary_search(targets.cbegin(), targets.cend(), NewLink{standing.key(), nullptr, QPointF()}, bySlave))
            dropped.push_back(standing.key());
    }
    for (QGraphicsItem* slave : dropped)
    {
        unlink(slave);
        indicators.remove(slave);
    }
    QSet<QGraphicsItem*> restored;
    for (NewLink const& target : targets)
    {
        auto const standing = links.constFind(target.slave);
        bool const stands = standing != links.cend() && standing->master == target.master
                            && sameOffset(standing->offset, target.offset);
        bool const moved = movedItems.contains(target.slave) || movedItems.contains(target.master);
        if (stands && !moved)
            continue;
        restored.insert(target.master);
        if (stands)
        {
            indicators.insert(target.slave, takeIndicator(target.master, target.slave));
            continue;
        }
        unlink(target.slave);
        link(target.slave, target.master, target.offset);
    }
    movedItems.clear();
    std::vector<QGraphicsItem*> masters = mastersByLastLink(wanted);
    masters.erase(std::remove_if(masters.begin(), masters.end(),
                                 [&restored](QGraphicsItem* master) { return !restored.contains(master); }),
                  masters.end());
    restoreLinked(masters);
}

void StickyLinksSynchronizer::noteMoved(QGraphicsItem* item)
{
    if (connectedItems.contains(item))
        movedItems.insert(item);
}

std::vector<QGraphicsItem*> StickyLinksSynchronizer::mastersByLastLink(std::vector<NewLink> const& added)
{
    std::vector<std::pair<QGraphicsItem*, std::size_t>> lastLinks;
    lastLinks.reserve(added.size());
    for (std::size_t index = 0; index < added.size(); ++index)
        lastLinks.emplace_back(added[index].master, index);
    std::sort(lastLinks.begin(), lastLinks.end(), [](auto const& a, auto const& b) {
        return a.first != b.first ? std::less<QGraphicsItem*>()(a.first, b.first) : a.second > b.second;
    });
    lastLinks.erase(std::unique(lastLinks.begin(), lastLinks.end(),
                                [](auto const& a, auto const& b) { return a.first == b.first; }),
                    lastLinks.end());
    std::sort(lastLinks.begin(), lastLinks.end(), [](auto const& a, auto const& b) { return a.second > b.second; });
    std::vector<QGraphicsItem*> masters;
    masters.reserve(lastLinks.size());
    for (auto const& entry : lastLinks)
        masters.push_back(entry.first);
    return masters;
}

// Items laid out anew mostly stand where their links put them already: when no slave would
// move, none is moved onto its own place, which would only make its area resolve its
// arrangement again, and each slave is only shown or hidden.
void StickyLinksSynchronizer::restoreLinked(std::vector<QGraphicsItem*> const& masters)
{
    std::vector<std::vector<AreaSlave>> slaves;
    slaves.reserve(masters.size());
    for (QGraphicsItem* master : masters)
        slaves.push_back(restoredSlaves(master));
    bool moving = false;
    for (std::size_t index = 0; index < masters.size() && !moving; ++index)
        moving = movesSlaves(masters[index], slaves[index]);
    for (std::size_t index = masters.size(); index-- > 0;)
    {
        if (moving)
        {
            restoreSlaves(masters[index]);
            continue;
        }
        for (AreaSlave const& entry : slaves[index])
            showSlave(masters[index], entry.second, links.value(entry.second).offset);
    }
}

void StickyLinksSynchronizer::link(QGraphicsItem* slave, QGraphicsItem* master, QPointF const& offset)
{
    auto const link = links.find(slave);
    if (link != links.end())
    {
        if (link->master)
            masterSlaves[link->master].remove(slave);
        link->master = master;
    }
    else
    {
        links.insert(slave, {master, offset});
    }
    masterSlaves[master].insert(slave);
    indicators.insert(slave, takeIndicator(master, slave));
}

void StickyLinksSynchronizer::restoreSlaves(QGraphicsItem* master, OffsetFunction const& offsetFunction)
{
    // By area, and within one area from the lowest level up.
    std::vector<AreaSlave> byArea = restoredSlaves(master);
    std::stable_sort(byArea.begin(), byArea.end(),
                     [](auto const& a, auto const& b) { return std::less<StickyArea*>()(a.first, b.first); });
    for (auto group = byArea.begin(); group != byArea.end();)
    {
        StickyArea* const area = group->first;
        auto const groupEnd = std::find_if(group, byArea.end(), [area](auto const& e) { return e.first != area; });
        std::sort(group, groupEnd,
                  [area](auto const& a, auto const& b) { return area->levelOf(a.second) < area->levelOf(b.second); });
        for (; group != groupEnd; ++group)
            restoreSlave(area, master, group->second, offsetFunction);
        area->updateLayout(nullptr);
    }
}

std::vector<StickyLinksSynchronizer::AreaSlave> StickyLinksSynchronizer::restoredSlaves(QGraphicsItem* master) const
{
    std::vector<AreaSlave> restored;
    auto const entry = masterSlaves.constFind(master);
    if (entry == masterSlaves.cend() || ignoredItems.contains(master))
        return restored;
    restored.reserve(static_cast<std::size_t>(entry.value().size()));
    for (QGraphicsItem* slave : entry.value())
    {
        if (ignoredItems.contains(slave))
            continue;
        if (StickyArea* const area = findArea(slave))
            restored.emplace_back(area, slave);
    }
    return restored;
}

// A slave that stands at its place on its own level is found without searching its area.
bool StickyLinksSynchronizer::movesSlaves(QGraphicsItem* master, std::vector<AreaSlave> const& restored) const
{
    return std::any_of(restored.cbegin(), restored.cend(), [this, master](AreaSlave const& entry) {
        StickyArea* const area = entry.first;
        QGraphicsItem* const slave = entry.second;
        QPointF const offset = links.value(slave).offset;
        if (area->standsAt(slaveX(master, slave, offset), area->levelOf(slave), slave))
            return false;
        return !area->isAt(slavePlace(area, master, slave, offset), slave);
    });
}

// The slave's left edge goes the offset to the right of the master's left edge, at its own
// height; a slave outside its master's extent is hidden, not unlinked.
void StickyLinksSynchronizer::restoreSlave(StickyArea* area, QGraphicsItem* master, QGraphicsItem* slave,
                                           OffsetFunction const& offsetFunction)
{
    QPointF offset = links.value(slave).offset;
    if (offsetFunction)
    {
        offset = offsetFunction(slave, offset);
        links[slave].offset = offset;
    }
    StickyArea::StickyPoint const point = slavePlace(area, master, slave, offset);
    showSlave(master, slave, offset);
    area->moveItem(point, slave);
}

StickyArea::StickyPoint StickyLinksSynchronizer::slavePlace(StickyArea* area, QGraphicsItem* master,
                                                            QGraphicsItem* slave, QPointF const& offset) const
{
    return area->findStickyPoint(QPointF(slaveX(master, slave, offset), slave->scenePos().y()), slave);
}

void StickyLinksSynchronizer::showSlave(QGraphicsItem* master, QGraphicsItem* slave, QPointF const& offset) const
{
    bool const visible = offset.x() >= 0 && offset.x() < master->boundingRect().width();
    slave->setVisible(visible);
    if (QSharedPointer<QGraphicsItem> const indicator = indicators.value(slave))
        indicator->setVisible(visible);
}

void StickyLinksSynchronizer::ignoreRestore(QGraphicsItem* item)
{
    ignoredItems.insert(item);
}

void StickyLinksSynchronizer::storeLinks()
{
    QSet<QGraphicsItem*> const items = connectedItems;
    for (QGraphicsItem* item : items)
    {
        LinkDescription const current = links.value(item);
        LinkDescription const better = findBetterMaster(item);
        if (better.master == current.master && sameOffset(better.offset, current.offset))
            continue;
        unlink(item);
        if (better.master && findArea(better.master) != findArea(item))
        {
            item->setVisible(true);
            masterSlaves[better.master].insert(item);
            links.insert(item, better);
        }
    }
}

StickyLinksSynchronizer::LinkDescription StickyLinksSynchronizer::findBetterMaster(QGraphicsItem* item) const
{
    if (!masterArea && !compositeArea)
        return {};
    QPointF const corner = item->sceneBoundingRect().topLeft();
    StickyArea* const area = findArea(item);
    QGraphicsItem* candidate = nullptr;
    if (compositeArea && area == compositeArea)
        candidate = compositeArea->rootOf(item);
    else if (!area && compositeArea && targetLiesIn(compositeArea))
        candidate = compositeArea->rootOf(compositeArea->itemAt(moveController->targetPoint()));
    if (!candidate)
    {
        if (area && independentAreas.contains(area))
            return {};
        if (!area && std::any_of(independentAreas.cbegin(), independentAreas.cend(),
                                 [this](StickyArea const* independent) { return targetLiesIn(independent); }))
            return {};
        if (masterArea)
            candidate = masterArea->itemAt(masterArea->findStickyPoint(corner, nullptr));
    }
    if (!candidate || candidate == item)
        return {};
    return {candidate, corner - candidate->sceneBoundingRect().topLeft()};
}

void StickyLinksSynchronizer::resetLinks()
{
    masterSlaves.clear();
    links.clear();
    indicators.clear();
    ignoredItems.clear();
}

void StickyLinksSynchronizer::updateIndicator(QGraphicsItem* item)
{
    updateIndicatorOf(item);
    for (QGraphicsItem* slave : masterSlaves.value(item))
        updateIndicatorOf(slave);
}

void StickyLinksSynchronizer::updateIndicatorOf(QGraphicsItem* item)
{
    LinkDescription const better = findBetterMaster(item);
    if (!better.master)
    {
        indicators.remove(item);
        return;
    }
    if (QSharedPointer<QGraphicsItem> const indicator = indicators.value(item))
        updateLinkIndicator(indicator.data(), better.master, item);
    else
        indicators.insert(item, takeIndicator(better.master, item));
}

// Taking an item out of the scene costs a walk over every scene event filter, one per movable
// item: a slave linked anew moves its indicator instead of making one.
QSharedPointer<QGraphicsItem> StickyLinksSynchronizer::takeIndicator(QGraphicsItem* master, QGraphicsItem* slave)
{
    QSharedPointer<QGraphicsItem> const standing = indicators.value(slave);
    if (!standing)
        return QSharedPointer<QGraphicsItem>(createLinkIndicator(master, slave));
    standing->show();
    updateLinkIndicator(standing.data(), master, slave);
    return standing;
}

void StickyLinksSynchronizer::updateLayout(QGraphicsItem* item)
{
    if (StickyArea* const area = findArea(item))
        area->updateLayout(item);
}

// Items are mostly asked for one after another along a tape: the area found last is asked first.
StickyArea* StickyLinksSynchronizer::findArea(QGraphicsItem const* item) const
{
    if (lastFoundArea && lastFoundArea->contains(item))
        return lastFoundArea;
    for (StickyArea* area : areas)
    {
        if (area->contains(item))
        {
            lastFoundArea = area;
            return area;
        }
    }
    return nullptr;
}

QHash<QGraphicsItem*, StickyLinksSynchronizer::LinkDescription> const& StickyLinksSynchronizer::linkMap() const
{
    return links;
}

QSharedPointer<QGraphicsItem> StickyLinksSynchronizer::slaveIndicator(QGraphicsItem* slave) const
{
    return indicators.value(slave);
}

QSet<QGraphicsItem*> StickyLinksSynchronizer::slaves(QGraphicsItem* master) const
{
    return masterSlaves.value(master);
}

QGraphicsItem* StickyLinksSynchronizer::masterOf(QGraphicsItem* slave) const
{
    return links.value(slave).master;
}

QGraphicsItem* StickyLinksSynchronizer::createLinkIndicator(QGraphicsItem* master, QGraphicsItem* slave)
{
    auto* const line = new QGraphicsLineItem(indicatorLine(master, slave));
    if (QGraphicsScene* const scene = slave->scene())
        scene->addItem(line);
    return line;
}

void StickyLinksSynchronizer::updateLinkIndicator(QGraphicsItem* indicator, QGraphicsItem* master, QGraphicsItem* slave)
{
    if (!indicator || !master || !slave)
        return;
    if (auto* const line = qgraphicsitem_cast<QGraphicsLineItem*>(indicator))
        line->setLine(indicatorLine(master, slave));
}

void StickyLinksSynchronizer::unlink(QGraphicsItem* slave)
{
    auto const link = links.find(slave);
    if (link == links.end())
        return;
    if (QGraphicsItem* const master = link->master)
    {
        auto const set = masterSlaves.find(master);
        if (set != masterSlaves.end())
        {
            set->remove(slave);
            if (set->isEmpty())
                masterSlaves.erase(set);
        }
    }
    links.erase(link);
}

bool StickyLinksSynchronizer::targetLiesIn(StickyArea const* area) const
{
    return moveController && moveController->targetPoint().area == area;
}
