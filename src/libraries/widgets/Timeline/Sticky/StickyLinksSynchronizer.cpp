/*
 * Holds the links in two tables that mirror each other, slave to master with offset and master to
 * slave set, so a change of one needs the matching change of the other. Changing a link also
 * clears linksAsRelinked, which would otherwise let the next relink rely on links that no longer
 * stand. Restoring turns a link into a place: the master's left edge and the offset give an x, the
 * slave's area turns that into a sticky point, and the slave is moved there. storeLinks goes the
 * other way and reads masters and offsets from where the items stand.
 */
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

// The slave's left edge goes the offset to the right of the master's left edge.
qreal slaveX(QGraphicsItem const* master, QGraphicsItem const* slave, QPointF const& offset)
{
    // Subtracting the rectangle's own x turns the wanted left edge into an item position: a master
    // at 100, an offset of 20 and a slave rectangle starting at -5 give 125.
    return master->sceneBoundingRect().x() + offset.x() - slave->boundingRect().x();
}

QLineF indicatorLine(QGraphicsItem const* master, QGraphicsItem const* slave)
{
    QPointF const from = slave->scenePos();
    return QLineF(from, QPointF(from.x(), master->scenePos().y()));
}

} // namespace

bool StickyLinksSynchronizer::sameOffset(QPointF const& a, QPointF const& b)
{
    // The difference is held against a fixed tolerance, because a comparison relative to the
    // values would fail near zero.
    QPointF const d = a - b;
    return qFuzzyIsNull(d.x()) && qFuzzyIsNull(d.y());
}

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
    // findArea asks this area before it looks at the set, so a pointer kept here would still be
    // used after the area is gone.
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

// storeLinks and noteMoved deal with connected items alone; addLink does not ask whether an item
// is connected.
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
    // Needed besides the call below: unlink clears the flag only when the item is itself a slave,
    // while the loop may have removed links of its slaves.
    linksAsRelinked = false;
    unlink(item);
    indicators.remove(item);
}

void StickyLinksSynchronizer::addLink(QGraphicsItem* slave, QGraphicsItem* master, QPointF const& offset)
{
    link(slave, master, offset);
    restoreSlaves(master);
}

void StickyLinksSynchronizer::link(QGraphicsItem* slave, QGraphicsItem* master, QPointF const& offset)
{
    linksAsRelinked = false;
    auto const link = links.find(slave);
    // A standing entry changes its master alone: with an offset of 10 stored, a call with 40
    // leaves 10. To give a slave a new offset, unlink it first, as relinkTarget does.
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
    // Sorting by area brings each area's slaves together, so its layout is updated once for the
    // group and not once a slave. std::less orders even pointers to unrelated objects.
    std::stable_sort(byArea.begin(), byArea.end(),
                     [](auto const& a, auto const& b) { return std::less<StickyArea*>()(a.first, b.first); });
    for (auto group = byArea.begin(); group != byArea.end();)
    {
        StickyArea* const area = group->first;
        auto const groupEnd = std::find_if(group, byArea.end(), [area](auto const& e) { return e.first != area; });
        // The levels are compared before any slave of the group moves, since moving one could
        // change them during the sort.
        std::sort(group, groupEnd,
                  [area](auto const& a, auto const& b) { return area->levelOf(a.second) < area->levelOf(b.second); });
        for (; group != groupEnd; ++group)
            restoreSlave(area, master, group->second, offsetFunction);
        area->updateLayout(nullptr);
    }
}

// Empty for an ignored master or one without slaves. Ignored slaves and those that lie in no area
// are left out.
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
        // Failing the quick test does not prove a move: the search may still come out at the
        // slave's present place, so it decides.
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
        // The adapted offset replaces the stored one, so restores build on each other: a function
        // that halves offsets takes 40 to 20 and the next time to 10.
        links[slave].offset = offset;
        linksAsRelinked = false;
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
    // Only the slave's left edge counts, in a half-open range: on a master 100 wide, offsets 0 and
    // 99 show the slave, -1 and 100 hide it.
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
    // The copy shares its data with connectedItems and keeps the walk valid should that set change
    // meanwhile.
    QSet<QGraphicsItem*> const items = connectedItems;
    for (QGraphicsItem* item : items)
    {
        LinkDescription const current = links.value(item);
        LinkDescription const better = findBetterMaster(item);
        // A link that still holds is not touched, so linksAsRelinked survives when no link
        // changes.
        if (better.master == current.master && sameOffset(better.offset, current.offset))
            continue;
        unlink(item);
        // When both are found in the same area no link is made, and the item stays unlinked.
        if (better.master && findArea(better.master) != findArea(item))
        {
            // An earlier restore may have hidden the item for lying outside its former master's
            // width.
            item->setVisible(true);
            masterSlaves[better.master].insert(item);
            links.insert(item, better);
            linksAsRelinked = false;
        }
    }
}

// The composite area is asked first: for the root of the item's slot or, when the item is in no
// area and the drop target lies there, for the root of the item at the target. If that yields
// nothing, the master area gives the item at the sticky point of the corner. An empty description
// means no master.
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
        // An item in no area is judged by the drop target instead: while that lies in an
        // independent area, the item gets no master from the master area.
        if (!area && std::any_of(independentAreas.cbegin(), independentAreas.cend(),
                                 [this](StickyArea const* independent) { return targetLiesIn(independent); }))
            return {};
        if (masterArea)
            candidate = masterArea->itemAt(masterArea->findStickyPoint(corner, nullptr));
    }
    // An item can come out as its own candidate, as when it is the root of its slot; linking it
    // would make it follow itself.
    if (!candidate || candidate == item)
        return {};
    // A corner at (130, 80) over a master at (100, 20) gives (30, 60). Restoring places the slave
    // by x alone, but both parts count when offsets are compared.
    return {candidate, corner - candidate->sceneBoundingRect().topLeft()};
}

void StickyLinksSynchronizer::resetLinks()
{
    masterSlaves.clear();
    links.clear();
    // Otherwise a relink asked for the same links as last time would look only at moved items and
    // leave the emptied tables empty.
    linksAsRelinked = false;
    indicators.clear();
    ignoredItems.clear();
}

// Changes no link: the slaves are those of the stored links, though each indicator may now point
// at another master.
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
    // Updated directly and not through takeIndicator, which would also show an indicator that
    // showSlave has hidden.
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
    // An earlier restore may have hidden it; the next one sets its visibility by the offset again.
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
    // Asking contains each time keeps the remembered area from answering for an item that has left
    // it. A search without a hit leaves it remembered.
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
    // This is the live table: later link changes show in it and can invalidate iterators the
    // caller holds.
    return links;
}

QSharedPointer<QGraphicsItem> StickyLinksSynchronizer::slaveIndicator(QGraphicsItem* slave) const
{
    return indicators.value(slave);
}

// Returns a copy, so a caller may change links while walking it; empty for an item without slaves.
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
    // The scene now owns the line as well as the shared pointer that takeIndicator wraps around
    // it. Deleting the line takes it out of the scene, but a scene deleted first would delete it
    // under that pointer.
    if (QGraphicsScene* const scene = slave->scene())
        scene->addItem(line);
    return line;
}

void StickyLinksSynchronizer::updateLinkIndicator(QGraphicsItem* indicator, QGraphicsItem* master, QGraphicsItem* slave)
{
    if (!indicator || !master || !slave)
        return;
    // The cast goes by the item's type(), so an indicator of another type is left as it is; a
    // subclass that makes such indicators has to replace this method too.
    if (auto* const line = qgraphicsitem_cast<QGraphicsLineItem*>(indicator))
        line->setLine(indicatorLine(master, slave));
}

void StickyLinksSynchronizer::unlink(QGraphicsItem* slave)
{
    auto const link = links.find(slave);
    if (link == links.end())
        return;
    linksAsRelinked = false;
    if (QGraphicsItem* const master = link->master)
    {
        auto const set = masterSlaves.find(master);
        if (set != masterSlaves.end())
        {
            set->remove(slave);
            // The entry goes with its last slave; otherwise former masters would pile up as keys,
            // even those whose items are gone.
            if (set->isEmpty())
                masterSlaves.erase(set);
        }
    }
    links.erase(link);
}

// False without a controller, so findBetterMaster may use moveController once this returned true.
bool StickyLinksSynchronizer::targetLiesIn(StickyArea const* area) const
{
    return moveController && moveController->targetPoint().area == area;
}
