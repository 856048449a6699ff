// Links made many at a time: after a layout, as one addLink after another would make them, and
// again after a change of the document, keeping the links that stand.

#include "Timeline/Sticky/StickyLinksSynchronizer.h"

#include <QGraphicsItem>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

// Each master restores its slaves once, after its last link: in the order of their last links,
// so that the slaves end as one addLink after another leaves them.
void StickyLinksSynchronizer::addLinks(std::vector<NewLink> const& added)
{
    for (NewLink const& entry : added)
        link(entry.slave, entry.master, entry.offset);
    restoreLinked(latestFirst(lastLinksByMaster(added)));
}

namespace {

auto const byMaster = [](auto const& a, auto const& b) { return std::less<QGraphicsItem*>()(a.first, b.first); };
auto const bySlave = [](StickyLinksSynchronizer::NewLink const& a, StickyLinksSynchronizer::NewLink const& b) {
    return std::less<QGraphicsItem*>()(a.slave, b.slave);
};

// The same slave and master, the offsets equal to the bit.
bool sameLink(StickyLinksSynchronizer::NewLink const& a, StickyLinksSynchronizer::NewLink const& b)
{
    return a.slave == b.slave && a.master == b.master && a.offset.x() == b.offset.x()
           && a.offset.y() == b.offset.y();
}

// The same links in the same order: a relink of them finds every link standing as the last one
// left it. The last request, asked for again, is the same list.
bool sameLinks(std::vector<StickyLinksSynchronizer::NewLink> const& a,
               std::vector<StickyLinksSynchronizer::NewLink> const& b)
{
    return &a == &b || std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), sameLink);
}

} // namespace

// After a reset, links made one by one end with each slave's last master and its first offset.
// The links the last relink made stand as long as nothing changed them since: asked for again,
// only the moved items' links are looked at.
void StickyLinksSynchronizer::relink(std::vector<NewLink> const& wanted)
{
    ignoredItems.clear();
    QSet<QGraphicsItem*> restored;
    if (linksAsRelinked && sameLinks(wanted, relinked))
        restoreMovedLinks(restored);
    else if (!relinkChanged(wanted, restored))
        relinkAll(wanted, restored);
    movedItems.clear();
    // Only the masters that restore their slaves are ordered: mostly a few of many. Each is the
    // master of a link the relink was asked for, so the table has it.
    std::vector<LastLink> restoring;
    restoring.reserve(static_cast<std::size_t>(restored.size()));
    for (QGraphicsItem* master : qAsConst(restored))
        restoring.push_back(*std::lower_bound(relinkedLastLinks.cbegin(), relinkedLastLinks.cend(),
                                              LastLink{master, 0}, byMaster));
    restoreLinked(latestFirst(std::move(restoring)));
}

// relink reads what it is asked for as it goes and keeps an equal copy of it: its own last
// request is safe to ask for.
void StickyLinksSynchronizer::relinkAsLast()
{
    relink(relinked);
}

// Each slave once, in the order of the items, with its last master and its first offset; the
// links become those, and the masters of the links made anew or moved go to `restored`.
void StickyLinksSynchronizer::relinkAll(std::vector<NewLink> const& wanted, QSet<QGraphicsItem*>& restored)
{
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
    for (NewLink const& target : targets)
        relinkTarget(target, restored);
    relinked = wanted;
    relinkedTargets = std::move(targets);
    relinkedLastLinks = lastLinksByMaster(relinked);
    linksAsRelinked = true;
}

// A relink of the same slaves, each once and in the same order, with a few of them given other
// masters or offsets, as after a title moved among many: only the links asked for anew and those
// of the moved items are looked at, in the order relinkAll takes them. Any other request is left
// to relinkAll, untouched.
bool StickyLinksSynchronizer::relinkChanged(std::vector<NewLink> const& wanted, QSet<QGraphicsItem*>& restored)
{
    if (!linksAsRelinked || wanted.size() != relinked.size() || relinkedTargets.size() != relinked.size())
        return false;
    // Places in relinkedTargets and in `wanted`.
    std::vector<std::pair<std::size_t, std::size_t>> changed;
    bool mastersChanged = false;
    for (std::size_t index = 0; index < wanted.size(); ++index)
    {
        NewLink const& now = wanted[index];
        NewLink const& before = relinked[index];
        if (now.slave != before.slave)
            return false;
        if (sameLink(now, before))
            continue;
        std::size_t const target = targetOf(now.slave);
        if (target == relinkedTargets.size())
            return false;
        mastersChanged = mastersChanged || now.master != before.master;
        changed.emplace_back(target, index);
    }
    // Read while the links still stand as the last relink made them.
    std::vector<std::size_t> affected = movedTargets();
    for (auto const& [target, index] : changed)
    {
        relinkedTargets[target] = wanted[index];
        affected.push_back(target);
    }
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    for (std::size_t target : affected)
        relinkTarget(relinkedTargets[target], restored);
    relinked = wanted;
    if (mastersChanged)
        relinkedLastLinks = lastLinksByMaster(relinked);
    linksAsRelinked = true;
    return true;
}

// Left alone when it stands as asked and neither of its items moved, taken again when it stands,
// made anew otherwise.
void StickyLinksSynchronizer::relinkTarget(NewLink const& target, QSet<QGraphicsItem*>& restored)
{
    auto const standing = links.constFind(target.slave);
    bool const stands = standing != links.cend() && standing->master == target.master
                        && sameOffset(standing->offset, target.offset);
    bool const moved = movedItems.contains(target.slave) || movedItems.contains(target.master);
    if (stands && !moved)
        return;
    if (stands)
    {
        retakeLink(target, restored);
        return;
    }
    restored.insert(target.master);
    unlink(target.slave);
    link(target.slave, target.master, target.offset);
}

void StickyLinksSynchronizer::retakeLink(NewLink const& target, QSet<QGraphicsItem*>& restored)
{
    restored.insert(target.master);
    indicators.insert(target.slave, takeIndicator(target.master, target.slave));
}

// Every link stands as the last relink made it: only those of moved items take their
// indicators again, and their masters go to `restored`.
void StickyLinksSynchronizer::restoreMovedLinks(QSet<QGraphicsItem*>& restored)
{
    for (std::size_t target : movedTargets())
        retakeLink(relinkedTargets[target], restored);
}

std::size_t StickyLinksSynchronizer::targetOf(QGraphicsItem* slave) const
{
    auto const found =
        std::lower_bound(relinkedTargets.cbegin(), relinkedTargets.cend(), NewLink{slave, nullptr, QPointF()}, bySlave);
    bool const known = found != relinkedTargets.cend() && found->slave == slave;
    return known ? static_cast<std::size_t>(found - relinkedTargets.cbegin()) : relinkedTargets.size();
}

// A few moved items among many links find theirs, as slaves and as masters, without a walk over
// all of them.
std::vector<std::size_t> StickyLinksSynchronizer::movedTargets() const
{
    std::vector<std::size_t> affected;
    if (static_cast<std::size_t>(movedItems.size()) * 8 > relinkedTargets.size())
    {
        for (std::size_t target = 0; target < relinkedTargets.size(); ++target)
        {
            NewLink const& link = relinkedTargets[target];
            if (movedItems.contains(link.slave) || movedItems.contains(link.master))
                affected.push_back(target);
        }
        return affected;
    }
    auto const note = [this, &affected](QGraphicsItem* slave) {
        std::size_t const target = targetOf(slave);
        if (target != relinkedTargets.size())
            affected.push_back(target);
    };
    for (QGraphicsItem* item : qAsConst(movedItems))
    {
        note(item);
        auto const slaves = masterSlaves.constFind(item);
        if (slaves == masterSlaves.cend())
            continue;
        for (QGraphicsItem* slave : slaves.value())
            note(slave);
    }
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    return affected;
}

void StickyLinksSynchronizer::noteMoved(QGraphicsItem* item)
{
    if (connectedItems.contains(item))
        movedItems.insert(item);
}

std::vector<StickyLinksSynchronizer::LastLink>
StickyLinksSynchronizer::lastLinksByMaster(std::vector<NewLink> const& links)
{
    std::vector<LastLink> lastLinks;
    lastLinks.reserve(links.size());
    for (std::size_t index = 0; index < links.size(); ++index)
        lastLinks.emplace_back(links[index].master, index);
    std::sort(lastLinks.begin(), lastLinks.end(), [](auto const& a, auto const& b) {
        return a.first != b.first ? std::less<QGraphicsItem*>()(a.first, b.first) : a.second > b.second;
    });
    lastLinks.erase(std::unique(lastLinks.begin(), lastLinks.end(),
                                [](auto const& a, auto const& b) { return a.first == b.first; }),
                    lastLinks.end());
    return lastLinks;
}

std::vector<QGraphicsItem*> StickyLinksSynchronizer::latestFirst(std::vector<LastLink> lastLinks)
{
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
