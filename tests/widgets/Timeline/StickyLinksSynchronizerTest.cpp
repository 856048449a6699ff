/*
 * Drives a StickyLinksSynchronizer over real sticky areas and checks which master an item links
 * to, where the slave then stands and whether its indicator shows. Links come about in two ways:
 * storeLinks reads them off the places where items lie, while addLink, addLinks and relink take
 * given links and move the slaves to match. Most tests shift a master by inserting a box of 100
 * before it and laying out the master line, and only then ask for the slaves to be restored. A
 * relink goes by what noteMoved has reported, so those tests report moves before relinking. The
 * broader relink tests use resetLinks followed by addLinks with the same request as their
 * reference.
 */
#include "StickyTestSupport.h"

#include "Timeline/Sticky/StickyCompositeArea.h"
#include "Timeline/Sticky/StickyFreeLine.h"
#include "Timeline/Sticky/StickyLinksSynchronizer.h"
#include "Timeline/Sticky/StickyMagneticLine.h"
#include "Timeline/Sticky/StickyMoveController.h"

#include <QGraphicsLineItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace {

// A move controller whose drop point a test sets.
class AimedController : public StickyMoveController
{
public:
    // Sets the base class's target directly, so a test can choose the drop point without running a
    // drag.
    void aimAt(StickyPoint const& point)
    {
        target = point;
    }
};

// Counts the line items in the scene, hidden ones included, since items() without arguments
// returns everything the scene holds. Tests compare the result with a count taken earlier rather
// than with a fixed number.
int lineItemsIn(QGraphicsScene const& scene)
{
    int count = 0;
    for (QGraphicsItem const* item : scene.items())
        count += item->type() == QGraphicsLineItem::Type ? 1 : 0;
    return count;
}

// Two masters of 100 on a magnetic line at y 0, a slot line under each for their own items
// (y 100), a dependent line of titles (y 200) and an independent line of music (y 300).
class LinksFixture : public ::testing::Test
{
protected:
    LinksFixture()
    {
        // Index -1 appends, so the two masters stand in creation order and the layout packs them
        // at x 0 and x 100.
        for (Box* master : {scene.addBox(100, 20), scene.addBox(100, 20)})
            masters.insertItem(pointAt(masters, -1), master, false);
        masters.updateLayout();
        for (int i = 0; i < 2; ++i)
        {
            // Both slot lines share y 100 and start at x 0, so an item's position alone does not
            // tell its slot; the slot number given on insertion does.
            slotLines[i].setOrigin(QPointF(0, 100));
            composite.addStickySlot(&slotLines[i], master(i));
        }
        titles.setOrigin(QPointF(0, 200));
        music.setOrigin(QPointF(0, 300));
        links.setMasterStickyArea(&masters);
        links.setCompositeStickyArea(&composite);
        // The flag says whether the area is independent: items on titles may become slaves, items
        // on music may not.
        links.addStickyArea(&titles, false);
        links.addStickyArea(&music, true);
        links.setStickyMoveController(&controller);
    }

    // Looks the master up by its present place in the line, not by identity. After a box is
    // inserted at the front, the item that was master(1) is master(2), so a test that needs the
    // same item across such a change has to keep the pointer.
    QGraphicsItem* master(int i)
    {
        return areaItems(masters).at(i);
    }

    // Puts a box of 40 on the area at x, going through findStickyPoint as a drop would. The layout
    // runs before the item is connected, so the box already stands on the area's line when the
    // synchronizer first hears of it.
    Box* place(StickyArea& area, qreal x)
    {
        Box* const box = scene.addBox(40, 20);
        area.insertItem(area.findStickyPoint(QPointF(x, area.originPoint().y()), box), box, false);
        area.updateLayout();
        links.connectItem(box);
        return box;
    }

    // The last value of the point is the slot. It picks the slot line, and with it the root
    // master, whatever x is.
    Box* placeInSlot(int slot, qreal x)
    {
        Box* const box = scene.addBox(40, 20);
        composite.insertItem({&composite, QPointF(x, 100), 0, slot}, box, false);
        links.connectItem(box);
        return box;
    }

    // Members are destroyed in reverse order, so links goes first, while the areas and the
    // controller whose addresses it was given still exist, and the scene goes last.
    StickyScene scene;
    StickyMagneticLine masters;
    StickyFreeLine slotLines[2];
    StickyCompositeArea composite;
    StickyFreeLine titles;
    StickyFreeLine music;
    AimedController controller;
    StickyLinksSynchronizer links;
};

} // namespace

// The area is dependent and its item connected, so the missing master and composite areas are all
// that keeps a link from being made. Both the direct query and storeLinks have to cope with their
// absence.
TEST(StickyLinksSynchronizer, WithoutMasterOrCompositeAreaNothingLinks)
{
    StickyScene scene;
    StickyFreeLine titles;
    StickyLinksSynchronizer links;
    links.addStickyArea(&titles, false);
    Box* const box = scene.addBox(10, 10);
    titles.insertItem(pointAt(titles, 0), box, false);
    links.connectItem(box);
    EXPECT_FALSE(links.findBetterMaster(box).isLink());
    links.storeLinks();
    EXPECT_TRUE(links.linkMap().isEmpty());
}

// Items of the master area and of independent areas are never slaves; an item of a slot links
// to the slot's root wherever it lies; any other item to the master under its left edge.
TEST_F(LinksFixture, StoringLinksEveryItemToTheMasterItLiesOn)
{
    // Title at 130 lies over the second master, which covers 100 to 200, and gets the offset 130 -
    // 100 = 30. The sound at 150 lies over that master too, but slot 0 ties it to the first, so
    // its offset is 150 - 0 = 150.
    Box* const title = place(titles, 130);
    Box* const tune = place(music, 30);
    Box* const ownSound = placeInSlot(0, 150);
    links.connectItem(master(0));
    links.storeLinks();
    EXPECT_EQ(links.masterOf(title), master(1));
    EXPECT_EQ(links.linkMap().value(title).offset, QPointF(30, 200));
    EXPECT_EQ(links.masterOf(ownSound), master(0));
    // The offset is the slave's position minus the master's in both directions, so y holds the
    // distance between the lines, 100 here and 200 for the title.
    EXPECT_EQ(links.linkMap().value(ownSound).offset, QPointF(150, 100));
    EXPECT_EQ(links.masterOf(tune), nullptr);
    EXPECT_EQ(links.masterOf(master(0)), nullptr);
    EXPECT_EQ(links.slaves(master(1)), QSet<QGraphicsItem*>{title});
    EXPECT_EQ(links.linkMap().size(), 2);
}

TEST_F(LinksFixture, AnItemLosesItsLinkWhenNoMasterLiesUnderIt)
{
    Box* const title = place(titles, 30);
    links.storeLinks();
    ASSERT_EQ(links.masterOf(title), master(0));
    // Both pointers are taken before either removal, because master(1) would be out of range once
    // the first item has left the line.
    QGraphicsItem* const first = master(0);
    QGraphicsItem* const second = master(1);
    masters.removeItem(first);
    masters.removeItem(second);
    links.storeLinks();
    EXPECT_EQ(links.masterOf(title), nullptr);
    EXPECT_TRUE(links.slaves(first).isEmpty());
}

// While dragged an item is in no area: the drop point decides.
TEST_F(LinksFixture, ADraggedItemLinksByTheDropPoint)
{
    // The box stands at x 150, over the second master, but is in no area. Each aim below changes
    // only the target's area and point, so the answers differ by the drop point alone.
    Box* const dragged = scene.addBox(40, 20, QPointF(150, 500));
    controller.aimAt({&composite, QPointF(5, 100), 0, 0});
    placeInSlot(0, 10);
    EXPECT_EQ(links.findBetterMaster(dragged).master, master(0));
    controller.aimAt({&music, QPointF(20, 300), 0, 0});
    EXPECT_FALSE(links.findBetterMaster(dragged).isLink());
    controller.aimAt({&titles, QPointF(20, 200), 0, 0});
    // On a dependent line the target supplies the area, but the box's own x picks the master: 150
    // lies over the second one, although the aimed point at 20 lies over the first.
    EXPECT_EQ(links.findBetterMaster(dragged).master, master(1));
}

TEST_F(LinksFixture, SlavesFollowTheirMasterAndHideOutsideIt)
{
    Box* const title = place(titles, 130);
    links.addLink(title, master(1), QPointF(30, 0));
    ASSERT_TRUE(links.slaveIndicator(title));
    // The new box pushes the linked master from 100 to 200 and from index 1 to index 2. The layout
    // has to run before restoreSlaves, which works from the master's current position: 200 + 30 =
    // 230. The title's y stays 200 although the link's y offset is 0, as its line sets y.
    masters.insertItem(pointAt(masters, 0), scene.addBox(100, 20), false);
    masters.updateLayout();
    links.restoreSlaves(master(2));
    EXPECT_EQ(title->pos(), QPointF(230, 200));
    EXPECT_TRUE(title->isVisible());

    // The visible range of a master of 100 is half open: offsets 0 and 99.5 show the slave, -1 and
    // 100 hide it. The last case, 40, checks that a hidden slave comes back.
    struct Case
    {
        qreal offset;
        bool visible;
    } const cases[] = {{-1, false}, {0, true}, {99.5, true}, {100, false}, {40, true}};
    for (Case const& c : cases)
    {
        // The function returns a new offset, which is stored in the link as well as used for
        // placing. It ignores the old x, so the cases do not add up; an offset of -1 puts the
        // title at 199.
        links.restoreSlaves(master(2), [&c](QGraphicsItem*, QPointF const& offset) {
            return QPointF(c.offset, offset.y());
        });
        EXPECT_EQ(title->isVisible(), c.visible) << c.offset;
        EXPECT_EQ(links.slaveIndicator(title)->isVisible(), c.visible) << c.offset;
        EXPECT_EQ(links.linkMap().value(title).offset.x(), c.offset);
        EXPECT_EQ(title->x(), std::max<qreal>(0, 200 + c.offset)) << c.offset;
    }
}

TEST_F(LinksFixture, ANewLinkOfALinkedSlaveKeepsItsOffset)
{
    Box* const title = place(titles, 130);
    links.addLink(title, master(1), QPointF(30, 0));
    // The second link changes the master but its own offset of 70 is dropped, so the title lands
    // at 0 + 30 = 30.
    links.addLink(title, master(0), QPointF(70, 0));
    EXPECT_EQ(links.masterOf(title), master(0));
    EXPECT_EQ(links.linkMap().value(title).offset, QPointF(30, 0));
    EXPECT_TRUE(links.slaves(master(1)).isEmpty());
    EXPECT_EQ(title->x(), 30);
}

// Links made together end as links made one by one: each slave at its master's left edge plus
// its offset, hidden outside the master, and a slave linked twice keeps its first offset.
TEST_F(LinksFixture, LinksMadeTogetherEndAsLinksMadeOneByOne)
{
    // The starting places do not match the links asked for, so the slaves have to be moved. The
    // last box is named twice: it ends on the second master with the offset of its first link, at
    // 100 + 10 = 110.
    QList<Box*> const slaves{place(titles, 130), place(titles, 20), place(titles, 5), place(titles, 300)};
    links.addLinks({{slaves[0], master(1), QPointF(30, 0)},
                    {slaves[1], master(1), QPointF(150, 0)},
                    {slaves[2], master(0), QPointF(40, 0)},
                    {slaves[3], master(0), QPointF(10, 0)},
                    {slaves[3], master(1), QPointF(60, 0)}});
    titles.updateLayout();

    struct Expected
    {
        int master;
        qreal offset;
        qreal x;
        bool visible;
    } const expected[] = {{1, 30, 130, true}, {1, 150, 250, false}, {0, 40, 40, true}, {1, 10, 110, true}};
    // The second slave shows the hidden case: its offset of 150 is beyond the master's width of
    // 100, so it stands at 250 with its indicator present but not visible.
    for (int i = 0; i < slaves.size(); ++i)
    {
        Expected const& e = expected[i];
        EXPECT_EQ(links.masterOf(slaves[i]), master(e.master)) << i;
        EXPECT_EQ(links.linkMap().value(slaves[i]).offset.x(), e.offset) << i;
        EXPECT_EQ(slaves[i]->x(), e.x) << i;
        EXPECT_EQ(slaves[i]->isVisible(), e.visible) << i;
        ASSERT_TRUE(links.slaveIndicator(slaves[i])) << i;
        EXPECT_EQ(links.slaveIndicator(slaves[i])->isVisible(), e.visible) << i;
    }
    EXPECT_EQ(links.slaves(master(0)), QSet<QGraphicsItem*>{slaves[2]});
    // The line's list follows the new x values 40, 110, 130 and 250, not the order in which the
    // boxes were placed or linked.
    EXPECT_EQ(areaItems(titles), (QList<QGraphicsItem*>{slaves[2], slaves[3], slaves[0], slaves[1]}));
}

// Slaves that stand where their links put them stay there, and are only shown or hidden.
TEST_F(LinksFixture, LinksMadeTogetherOverSlavesInPlaceOnlyShowThem)
{
    // 130 and 250 are exactly 100 + 30 and 100 + 150, so both boxes already stand where their
    // links want them.
    Box* const inside = place(titles, 130);
    Box* const outside = place(titles, 250);
    links.addLinks({{inside, master(1), QPointF(30, 0)}, {outside, master(1), QPointF(150, 0)}});
    EXPECT_EQ(inside->pos(), QPointF(130, 200));
    EXPECT_EQ(outside->pos(), QPointF(250, 200));
    EXPECT_TRUE(inside->isVisible());
    EXPECT_FALSE(outside->isVisible());
    ASSERT_TRUE(links.slaveIndicator(outside));
    EXPECT_FALSE(links.slaveIndicator(outside)->isVisible());
    EXPECT_EQ(links.slaves(master(1)), (QSet<QGraphicsItem*>{inside, outside}));
}

// After a relink, only masters that moved since, or whose slaves moved, put their slaves back at
// the next one; a master moved the same way without a word leaves its slaves where they stand.
TEST_F(LinksFixture, ARelinkRestoresTheSlavesOfMastersThatMoved)
{
    Box* const followed = place(titles, 130);
    Box* const still = place(titles, 20);
    // The request holds item pointers, so it still names the same two masters after the insertion
    // below has shifted their indexes.
    std::vector<StickyLinksSynchronizer::NewLink> const wanted{{followed, master(1), QPointF(30, 0)},
                                                               {still, master(0), QPointF(20, 0)}};
    links.relink(wanted);
    masters.insertItem(pointAt(masters, 0), scene.addBox(100, 20), false);
    masters.updateLayout();
    for (int i = 0; i < 3; ++i)
        links.connectItem(master(i));
    // The insertion moves both old masters by 100, but only the one now at 200 is reported. Its
    // slave goes to 200 + 30 = 230, while the other stays at 20 although its master now stands at
    // 100.
    links.noteMoved(master(2));
    links.relink(wanted);
    EXPECT_EQ(followed->x(), 230);
    EXPECT_EQ(still->x(), 20);

    // Reporting the slave is enough to have its master's slaves placed again, and this picks up
    // the earlier unreported move: 100 + 20 = 120.
    links.noteMoved(still);
    links.relink(wanted);
    EXPECT_EQ(still->x(), 120);
}

// Among many links a relink after a few moves looks at the moved items' links alone, as masters
// and as slaves: the slaves of a master that moved follow it, and so do those of the master of a
// slave moved by itself; every other slave stands where it was left.
TEST_F(LinksFixture, ARelinkAmongManyLinksRestoresWhatMovedAlone)
{
    std::vector<Box*> slavesOf[2];
    std::vector<StickyLinksSynchronizer::NewLink> wanted;
    for (int i = 0; i < 40; ++i)
    {
        // Even i go to the first master and odd i to the second, so slave k of master m has the
        // offset 4k + 2m: 0, 4, ... 76 and 2, 6, ... 78. All offsets are below 100, inside the
        // master.
        int const m = i % 2;
        qreal const offset = 2 * i;
        Box* const title = place(titles, m * 100 + offset);
        slavesOf[m].push_back(title);
        wanted.push_back({title, master(m), QPointF(offset, 0)});
    }
    links.relink(wanted);
    masters.insertItem(pointAt(masters, 0), scene.addBox(100, 20), false);
    masters.updateLayout();
    for (int i = 0; i < 3; ++i)
        links.connectItem(master(i));
    links.noteMoved(master(2));
    links.relink(wanted);
    for (std::size_t i = 0; i < 20; ++i)
    {
        // The sum comes to 202 + 4i, the second master's new x of 200 plus the offset 4i + 2. The
        // first master now stands at 100, but nobody reported it, so its slaves are still at 4i.
        EXPECT_EQ(slavesOf[1][i]->x(), 200 + 100 + 4.0 * i - 100 + 2) << "follows its master, " << i;
        EXPECT_EQ(slavesOf[0][i]->x(), 4.0 * i) << "stands, " << i;
    }

    // This slave has the offset 28. Dragged to 500 and reported, it returns to 100 + 28 = 128, and
    // the other slaves of its master catch up with the move left unreported above.
    Box* const moved = slavesOf[0][7];
    titles.moveItem(titles.findStickyPoint(QPointF(500, 200), moved), moved);
    titles.updateLayout();
    links.noteMoved(moved);
    links.relink(wanted);
    for (std::size_t i = 0; i < 20; ++i)
    {
        EXPECT_EQ(slavesOf[0][i]->x(), 100 + 4.0 * i) << "with the moved one, its master's, " << i;
        EXPECT_EQ(slavesOf[1][i]->x(), 200 + 4.0 * i + 2) << "stands, " << i;
    }
}

// A relink asked for the links it made last finds them standing; one that another call changed
// in between is made anew, and its slave goes back to its place.
TEST_F(LinksFixture, ARelinkRepeatedAfterOtherChangesMakesTheLinksAgain)
{
    // Each case disturbs a link between two relinks with an identical request. A relink that
    // compared the request only with the previous one would see nothing to do and leave the
    // disturbance in place.
    struct Case
    {
        char const* name;
        std::function<void(Box*)> change;
    };
    Case const cases[] = {
        {"linked to another master", [this](Box* title) { links.addLink(title, master(0), QPointF(5, 0)); }},
        {"links reset", [this](Box*) { links.resetLinks(); }},
        {"offset changed by a restore",
         [this](Box*) {
             // Raises the stored offset from 30 to 40. The second relink has to restore 30, so
             // unlike addLink it takes the offset from the request and not from the link that
             // exists.
             links.restoreSlaves(master(1), [](QGraphicsItem*, QPointF const& offset) { return offset + QPointF(10, 0); });
         }},
        {"stored where it was dragged",
         [this](Box* title) {
             // Dragging to 20 puts the title over the first master, so storeLinks replaces the
             // link by one to that master, and the relink has to undo both the master and the
             // place.
             titles.moveItem(titles.findStickyPoint(QPointF(20, 200), title), title);
             titles.updateLayout();
             links.storeLinks();
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Box* const title = place(titles, 130);
        std::vector<StickyLinksSynchronizer::NewLink> const wanted{{title, master(1), QPointF(30, 0)}};
        links.relink(wanted);
        c.change(title);
        links.relink(wanted);
        EXPECT_EQ(links.masterOf(title), master(1));
        EXPECT_EQ(links.linkMap().value(title).offset, QPointF(30, 0));
        EXPECT_EQ(title->x(), 130);
        EXPECT_TRUE(links.slaveIndicator(title));
    }
}

TEST_F(LinksFixture, IgnoredItemsAreLeftWhereTheyAre)
{
    Box* const first = place(titles, 10);
    Box* const second = place(titles, 60);
    // Linking moves the boxes to 110 and 160 first. After the master has gone on to 200, the
    // ignored one stays at 110 and the other follows to 200 + 60 = 260.
    links.addLink(first, master(1), QPointF(10, 0));
    links.addLink(second, master(1), QPointF(60, 0));
    links.ignoreRestore(first);
    masters.insertItem(pointAt(masters, 0), scene.addBox(100, 20), false);
    masters.updateLayout();
    links.restoreSlaves(master(2));
    EXPECT_EQ(first->x(), 110);
    EXPECT_EQ(second->x(), 260);
    // Ignoring a master works for its slaves as a group. Removing the front box brings the master
    // back to 100, so a restore that went through would put the second title at 160 instead of
    // leaving it at 260.
    links.ignoreRestore(master(2));
    masters.removeItem(master(0));
    masters.updateLayout();
    links.restoreSlaves(areaItems(masters).at(1));
    EXPECT_EQ(second->x(), 260);
}

TEST_F(LinksFixture, IndicatorsShowTheMasterAnItemWouldLinkToNow)
{
    Box* const title = place(titles, 130);
    // Counted after the title is placed, so that the difference below is the indicator alone. No
    // link is made in this test: updateIndicator goes by the master the item would get at its
    // present position.
    int const before = lineItemsIn(scene.scene);
    links.updateIndicator(title);
    ASSERT_TRUE(links.slaveIndicator(title));
    EXPECT_EQ(lineItemsIn(scene.scene), before + 1);
    // The pointer is kept over the next update, so reading the new line through it shows that the
    // same item was changed rather than replaced. It must not be read after resetLinks, which
    // removes the indicator.
    auto const* line = qgraphicsitem_cast<QGraphicsLineItem*>(links.slaveIndicator(title).data());
    EXPECT_EQ(line->line(), QLineF(130, 200, 130, 0));
    titles.moveItem(titles.findStickyPoint(QPointF(40, 200), title), title);
    links.updateIndicator(title);
    EXPECT_EQ(line->line(), QLineF(40, 200, 40, 0));
    EXPECT_EQ(lineItemsIn(scene.scene), before + 1);

    links.resetLinks();
    EXPECT_EQ(lineItemsIn(scene.scene), before);
    EXPECT_FALSE(links.slaveIndicator(title));
}

// A relink leaves the links that stand and their indicators as they are, moves the indicator of
// a slave linked anew, drops those of slaves left unlinked and ends as a reset and the same
// links made together: a slave named twice takes its last master and its first offset.
TEST_F(LinksFixture, ARelinkKeepsWhatStandsAndEndsAsLinksMadeAfresh)
{
    Box* const kept = place(titles, 130);
    Box* const moved = place(titles, 20);
    Box* const dropped = place(titles, 60);
    Box* const added = place(titles, 10);
    // Taken before any link exists. After the relink three more lines are expected, for kept,
    // moved and added; the one for moved counts although it is hidden.
    int const before = lineItemsIn(scene.scene);
    links.addLinks({{kept, master(1), QPointF(30, 0)},
                    {moved, master(0), QPointF(20, 0)},
                    {dropped, master(0), QPointF(60, 0)}});
    // Bare addresses, kept only to compare identity after the relink.
    QGraphicsItem* const keptIndicator = links.slaveIndicator(kept).data();
    QGraphicsItem* const movedIndicator = links.slaveIndicator(moved).data();

    std::vector<StickyLinksSynchronizer::NewLink> const wanted{{added, master(0), QPointF(10, 0)},
                                                               {kept, master(1), QPointF(30, 0)},
                                                               {moved, master(0), QPointF(120, 0)},
                                                               {moved, master(1), QPointF(80, 0)}};
    links.relink(wanted);
    EXPECT_EQ(links.slaveIndicator(kept).data(), keptIndicator);
    EXPECT_EQ(links.slaveIndicator(moved).data(), movedIndicator);
    EXPECT_FALSE(links.slaveIndicator(dropped));
    ASSERT_TRUE(links.slaveIndicator(added));
    EXPECT_EQ(lineItemsIn(scene.scene), before + 3);

    // A copy, so the reset below does not empty it.
    QHash<QGraphicsItem*, StickyLinksSynchronizer::LinkDescription> const relinked = links.linkMap();
    QList<QPointF> places;
    QList<bool> shown;
    for (Box* box : {kept, moved, dropped, added})
    {
        places.append(box->pos());
        // The dropped box has no indicator, so the pointer is tested before it is asked for
        // visibility; it counts as not shown.
        shown.append(links.slaveIndicator(box) && links.slaveIndicator(box)->isVisible());
    }
    // Builds the reference state from the same request. Positions and visibility recorded after
    // the relink must come out unchanged.
    links.resetLinks();
    links.addLinks(wanted);
    EXPECT_EQ(relinked.size(), links.linkMap().size());
    for (QGraphicsItem* slave : relinked.keys())
    {
        EXPECT_EQ(relinked.value(slave).master, links.masterOf(slave));
        EXPECT_EQ(relinked.value(slave).offset, links.linkMap().value(slave).offset);
    }
    EXPECT_EQ(relinked.value(moved).master, master(1));
    EXPECT_EQ(relinked.value(moved).offset, QPointF(120, 0));
    int index = 0;
    for (Box* box : {kept, moved, dropped, added})
    {
        EXPECT_EQ(box->pos(), places.at(index)) << index;
        EXPECT_EQ(links.slaveIndicator(box) && links.slaveIndicator(box)->isVisible(), shown.at(index)) << index;
        ++index;
    }
    EXPECT_EQ(links.slaves(master(1)), (QSet<QGraphicsItem*>{kept, moved}));
    EXPECT_EQ(links.slaves(master(0)), QSet<QGraphicsItem*>{added});
}

// Asked for the same slaves with a few links changed, a relink ends as the links made afresh
// would: the changed links are made anew, the slaves of moved masters and the masters of moved
// slaves are put back, and every other link keeps its indicator.
TEST_F(LinksFixture, ARelinkOfTheSameSlavesWithAFewLinksChangedEndsAsLinksMadeAfresh)
{
    using Links = std::vector<StickyLinksSynchronizer::NewLink>;
    // Each change edits the request in place, and may move items too. It returns the indexes whose
    // indicators are left out of the identity check; all others must keep theirs.
    struct Case
    {
        char const* name;
        // Changes the request; the places of the changed links in it.
        std::function<std::vector<std::size_t>(Links&)> change;
    };
    Case const cases[] = {
        {"an offset changed",
         [](Links& wanted) {
             // Link 5 belongs to the second master with the offset 4 * 5 = 20, which becomes 27.
             wanted[5].offset += QPointF(7, 0);
             return std::vector<std::size_t>{5};
         }},
        {"a master changed",
         [this](Links& wanted) {
             wanted[6] = {wanted[6].slave, master(1), QPointF(10, 0)};
             return std::vector<std::size_t>{6};
         }},
        {"two links changed while a master moved",
         [this](Links& wanted) {
             // From here master(0) is the new box, and the masters named in the request stand at
             // 100 and 200. Link 3 is therefore given to the new box, while link 2 keeps its
             // master and only goes from offset 8 to 13.
             masters.insertItem(pointAt(masters, 0), scene.addBox(100, 20), false);
             masters.updateLayout();
             for (QGraphicsItem* item : areaItems(masters))
             {
                 links.connectItem(item);
                 links.noteMoved(item);
             }
             wanted[2].offset += QPointF(5, 0);
             wanted[3] = {wanted[3].slave, master(0), QPointF(30, 0)};
             return std::vector<std::size_t>{2, 3};
         }},
        {"a link changed while a slave moved by itself",
         [this](Links& wanted) {
             // Slave 8 is listed as changed because it was moved, although its entry in the
             // request stays the same; its offset of 32 has to bring it back from 500.
             QGraphicsItem* const moved = wanted[8].slave;
             titles.moveItem(titles.findStickyPoint(QPointF(500, 200), moved), moved);
             titles.updateLayout();
             links.noteMoved(moved);
             wanted[1].offset += QPointF(3, 0);
             return std::vector<std::size_t>{1, 8};
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the links the previous case left behind. Its titles stay on the line unlinked,
        // and the master inserted by the third case stays too, so the fourth case links to
        // different master items at the same x values 0 and 100.
        links.resetLinks();
        Links wanted;
        for (int i = 0; i < 12; ++i)
        {
            int const m = i % 2;
            qreal const offset = 4 * i;
            wanted.push_back({place(titles, master(m)->x() + offset), master(m), QPointF(offset, 0)});
        }
        links.relink(wanted);
        QHash<QGraphicsItem*, QGraphicsItem*> indicatorsBefore;
        for (auto const& link : wanted)
            indicatorsBefore.insert(link.slave, links.slaveIndicator(link.slave).data());

        std::vector<std::size_t> const changed = c.change(wanted);
        links.relink(wanted);
        QHash<QGraphicsItem*, StickyLinksSynchronizer::LinkDescription> const relinked = links.linkMap();
        QList<QPointF> places;
        QList<bool> shown;
        for (std::size_t i = 0; i < wanted.size(); ++i)
        {
            QGraphicsItem* const slave = wanted[i].slave;
            places.append(slave->pos());
            shown.append(links.slaveIndicator(slave) && links.slaveIndicator(slave)->isVisible());
            if (std::find(changed.cbegin(), changed.cend(), i) == changed.cend())
                EXPECT_EQ(links.slaveIndicator(slave).data(), indicatorsBefore.value(slave)) << i;
        }

        // The reference is made after the change, from the edited request and with the masters
        // where they now stand, so the comparison covers moved masters as well.
        links.resetLinks();
        links.addLinks(wanted);
        ASSERT_EQ(relinked.size(), links.linkMap().size());
        for (std::size_t i = 0; i < wanted.size(); ++i)
        {
            QGraphicsItem* const slave = wanted[i].slave;
            EXPECT_EQ(relinked.value(slave).master, links.masterOf(slave)) << i;
            EXPECT_EQ(relinked.value(slave).offset, links.linkMap().value(slave).offset) << i;
            EXPECT_EQ(slave->pos(), places.at(static_cast<int>(i))) << i;
            EXPECT_EQ(links.slaveIndicator(slave) && links.slaveIndicator(slave)->isVisible(),
                      shown.at(static_cast<int>(i)))
                << i;
        }
    }
}

TEST_F(LinksFixture, AnIndicatorGoesWhenNoMasterWouldTakeTheItem)
{
    Box* const tune = place(music, 130);
    Box* const title = place(titles, 130);
    // An explicit link is accepted even for an item of an independent area. updateIndicator then
    // asks which master the item would get now, finds none and removes the indicator.
    links.addLink(tune, master(1), QPointF(30, 0));
    links.updateIndicator(tune);
    EXPECT_FALSE(links.slaveIndicator(tune));
    links.addLink(title, master(1), QPointF(30, 0));
    links.updateIndicator(master(1));
    EXPECT_TRUE(links.slaveIndicator(title));
}

// A master that leaves takes its slaves' links along, so that no link names an item that may
// be gone.
TEST_F(LinksFixture, DisconnectingAMasterDropsTheLinksToIt)
{
    Box* const title = place(titles, 130);
    Box* const other = place(titles, 30);
    // The fixture does not connect the masters, so the one to be disconnected is connected here
    // first.
    links.connectItem(master(1));
    links.addLink(title, master(1), QPointF(30, 0));
    links.addLink(other, master(0), QPointF(30, 0));
    links.disconnectItem(master(1));
    EXPECT_EQ(links.masterOf(title), nullptr);
    EXPECT_FALSE(links.linkMap().contains(title));
    EXPECT_EQ(links.masterOf(other), master(0));
    // Disconnecting a slave takes its own link and its indicator with it, while disconnecting a
    // master, above, removed only the links that named that master.
    links.disconnectItem(other);
    EXPECT_TRUE(links.linkMap().isEmpty());
    EXPECT_FALSE(links.slaveIndicator(other));
}

TEST_F(LinksFixture, LayoutRequestsGoToTheAreaOfTheItem)
{
    Box* const title = place(titles, 130);
    // Moves the title off its line behind the area's back; a layout asked for through the item has
    // to find titles and bring y back to 200.
    title->setPos(130, 999);
    links.updateLayout(title);
    EXPECT_EQ(title->y(), 200);
    EXPECT_EQ(links.findArea(title), &titles);
    EXPECT_EQ(links.findArea(master(0)), &masters);
    // The item is still in the masters line, but the synchronizer no longer knows that line, so it
    // finds neither an area for the master nor a master for the title.
    links.removeStickyArea(&masters);
    EXPECT_EQ(links.findArea(master(0)), nullptr);
    EXPECT_EQ(links.findBetterMaster(title).master, nullptr);
}
