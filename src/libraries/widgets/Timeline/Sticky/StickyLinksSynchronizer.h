#pragma once

#include "Timeline/Sticky/StickyArea.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QSharedPointer>

#include <boost/function.hpp>

#include <cstddef>
#include <utility>
#include <vector>

class QGraphicsItem;
class StickyCompositeArea;
class StickyMoveController;

// Keeps items of different sticky areas linked: a slave item follows a master item of the
// master area at an offset. When a master moves its slaves are put back at their offsets;
// after a drag every item is linked anew to the master under it; while items move, link
// indicators show the master each would link to if the drag ended now.
//
// Items of the independent areas (the master area among them) are never slaves; an item of the
// composite area links to the root of its slot. The synchronizer owns its indicator items and
// nothing else; it must go before the scene that shows them. A subclass draws its own
// indicators by replacing createLinkIndicator and updateLinkIndicator. GUI thread only.
class StickyLinksSynchronizer : public QObject
{
public:
    // A slave's master and the slave's top-left minus the master's when the link was made.
    struct LinkDescription
    {
        QGraphicsItem* master = nullptr;
        QPointF offset;

        bool isLink() const;
    };

    struct NewLink
    {
        QGraphicsItem* slave = nullptr;
        QGraphicsItem* master = nullptr;
        QPointF offset;
    };

    using OffsetFunction = boost::function<QPointF(QGraphicsItem*, QPointF const&)>;

    explicit StickyLinksSynchronizer(QObject* parent = nullptr);
    ~StickyLinksSynchronizer() override;

    void setMasterStickyArea(StickyArea* area);
    void setCompositeStickyArea(StickyCompositeArea* area);
    void addStickyArea(StickyArea* area, bool independent);
    void removeStickyArea(StickyArea* area);
    void setStickyMoveController(StickyMoveController* controller);

    void connectItem(QGraphicsItem* item);
    // Drops the item from linking: its slaves, its link and its indicator go.
    void disconnectItem(QGraphicsItem* item);
    // Links the slave to the master, a slave already linked keeping its offset, and restores
    // the master's slaves.
    void addLink(QGraphicsItem* slave, QGraphicsItem* master, QPointF const& offset);
    // The same for many links in their order, each master restoring its slaves once, for
    // items just laid out (their areas' key states stored): when no slave would move, their
    // areas are left as they are.
    void addLinks(std::vector<NewLink> const& added);
    // Makes the links those that resetLinks and then addLinks(wanted) would leave, for items
    // just laid out: a link that stands as it is keeps its entry and its indicator, and a slave
    // linked anew takes its indicator again. Only the masters of links made anew and those
    // whose own place or slaves moved since the last relink restore their slaves: the slaves
    // of the others still stand where the last relink left them.
    void relink(std::vector<NewLink> const& wanted);
    // A relink asked for what the last one was asked for, as after a change that kept every
    // item and every link.
    void relinkAsLast();
    // The item's place or width changed: its links need a look at the next relink.
    void noteMoved(QGraphicsItem* item);
    // Puts the master's slaves back at their offsets (as adapted by `offsetFunction`, when it
    // is set) and shows each only while its offset lies within the master's width.
    void restoreSlaves(QGraphicsItem* master, OffsetFunction const& offsetFunction = OffsetFunction());
    // Restoring leaves the item alone, as a master and as a slave, until the links are reset.
    void ignoreRestore(QGraphicsItem* item);
    // Links every connected item anew to the master it lies on.
    void storeLinks();
    // The master the item would link to where it is now.
    LinkDescription findBetterMaster(QGraphicsItem* item) const;
    // Forgets every link and indicator; areas and connected items stay.
    void resetLinks();
    // Makes the indicators of the item and of its slaves show where they would link now.
    void updateIndicator(QGraphicsItem* item);
    void updateLayout(QGraphicsItem* item);
    StickyArea* findArea(QGraphicsItem const* item) const;

    QHash<QGraphicsItem*, LinkDescription> const& linkMap() const;
    QSharedPointer<QGraphicsItem> slaveIndicator(QGraphicsItem* slave) const;
    QSet<QGraphicsItem*> slaves(QGraphicsItem* master) const;
    QGraphicsItem* masterOf(QGraphicsItem* slave) const;

protected:
    // A vertical line from the slave's position to the master's height, in the slave's scene.
    virtual QGraphicsItem* createLinkIndicator(QGraphicsItem* master, QGraphicsItem* slave);
    virtual void updateLinkIndicator(QGraphicsItem* indicator, QGraphicsItem* master, QGraphicsItem* slave);

private:
    using AreaSlave = std::pair<StickyArea*, QGraphicsItem*>;
    // A master and the place of its last link in a list of links.
    using LastLink = std::pair<QGraphicsItem*, std::size_t>;

    static bool sameOffset(QPointF const& a, QPointF const& b);

    // addLink without the restore.
    void link(QGraphicsItem* slave, QGraphicsItem* master, QPointF const& offset);
    void unlink(QGraphicsItem* slave);
    // The slave's indicator, shown and pointing at the master; a new one when it has none.
    QSharedPointer<QGraphicsItem> takeIndicator(QGraphicsItem* master, QGraphicsItem* slave);
    // Each master of the links once, with the place of its last link, by master.
    static std::vector<LastLink> lastLinksByMaster(std::vector<NewLink> const& links);
    // The masters, the one linked last first.
    static std::vector<QGraphicsItem*> latestFirst(std::vector<LastLink> lastLinks);
    // Puts the slaves of the masters just linked back, or only shows them where none would move.
    void restoreLinked(std::vector<QGraphicsItem*> const& masters);
    void updateIndicatorOf(QGraphicsItem* item);
    // The master's slaves that a restore puts back, with their areas, in no order.
    std::vector<AreaSlave> restoredSlaves(QGraphicsItem* master) const;
    // Whether a restore would move one of those slaves from where it stands.
    bool movesSlaves(QGraphicsItem* master, std::vector<AreaSlave> const& restored) const;
    void restoreSlave(StickyArea* area, QGraphicsItem* master, QGraphicsItem* slave,
                      OffsetFunction const& offsetFunction);
    StickyArea::StickyPoint slavePlace(StickyArea* area, QGraphicsItem* master, QGraphicsItem* slave,
                                       QPointF const& offset) const;
    // Shown only while the offset lies within the master's width, with its indicator.
    void showSlave(QGraphicsItem* master, QGraphicsItem* slave, QPointF const& offset) const;
    // Whether the moving item's current drop point lies in the area.
    bool targetLiesIn(StickyArea const* area) const;
    // The three ways of relink: making the links anew; while they stand as the last relink made
    // them, looking at the moved items' links alone; and, asked for the same slaves with a few
    // links changed, looking at those and at the moved items' links (false, having done
    // nothing, for any other request).
    void relinkAll(std::vector<NewLink> const& wanted, QSet<QGraphicsItem*>& restored);
    void restoreMovedLinks(QSet<QGraphicsItem*>& restored);
    bool relinkChanged(std::vector<NewLink> const& wanted, QSet<QGraphicsItem*>& restored);
    // One link of a relink, as relinkAll makes it; its master goes to `restored` unless the link
    // is left alone.
    void relinkTarget(NewLink const& target, QSet<QGraphicsItem*>& restored);
    // For a link that stands: the slave's indicator is taken again.
    void retakeLink(NewLink const& target, QSet<QGraphicsItem*>& restored);
    // The place of the slave's link in relinkedTargets; its size for a slave without one there.
    std::size_t targetOf(QGraphicsItem* slave) const;
    // The places in relinkedTargets of the moved items' links, as slaves and as masters, in
    // ascending order.
    std::vector<std::size_t> movedTargets() const;

    QSet<StickyArea*> areas;
    // Areas whose items are never slaves.
    QSet<StickyArea*> independentAreas;
    StickyCompositeArea* compositeArea = nullptr;
    StickyArea* masterArea = nullptr;
    // The area findArea found last; one of the areas or null.
    mutable StickyArea* lastFoundArea = nullptr;
    StickyMoveController* moveController = nullptr;
    // A slave is here exactly when it is in the slave set of the master its link names.
    QHash<QGraphicsItem*, LinkDescription> links;
    QSet<QGraphicsItem*> connectedItems;
    QHash<QGraphicsItem*, QSet<QGraphicsItem*>> masterSlaves;
    // Releasing the last reference deletes the indicator item.
    QHash<QGraphicsItem*, QSharedPointer<QGraphicsItem>> indicators;
    QSet<QGraphicsItem*> ignoredItems;
    // Connected items moved or resized since the last relink.
    QSet<QGraphicsItem*> movedItems;
    // What the last relink was asked for, and the links it made of it, one a slave in the order
    // of the items. While linksAsRelinked every one of those stands in `links` as that relink
    // left it; every other change of `links` clears it.
    std::vector<NewLink> relinked;
    std::vector<NewLink> relinkedTargets;
    // lastLinksByMaster(relinked).
    std::vector<LastLink> relinkedLastLinks;
    bool linksAsRelinked = false;
};
