/*
 * Runs SelectionGroup and SceneHelper against real QGraphicsScene objects and checks what their
 * signals report. The selection tests share a fixture whose vector collects the sets the group
 * emits; they empty it after setup, perform one step and read what that step added. The
 * SceneHelper tests build a helper around a fresh scene, connect counting or collecting lambdas
 * first and then act, since an emission before the connection would be lost. Signals arrive
 * synchronously and no event loop runs, so a deferred deletion happens only when a test delivers
 * it.
 */
#include "SceneTestSupport.h"

#include "ResizeDecorator.h"
#include "RotateDecorator.h"
#include "SceneHelper.h"
#include "SelectionGroup.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>

#include <memory>
#include <vector>

namespace {

// The members are two 100 by 100 items, at (0, 0) and (300, 300), which do not overlap, so a scene
// point inside one cannot hit the other. The scene owns both decorators once they are added; the
// group stays outside it and belongs to the fixture.
struct SelectionFixture : ::testing::Test
{
    SelectionFixture()
    {
        first = new ResizeDecorator(new SizedItem(QSizeF(100, 100)), nullptr, false);
        second = new ResizeDecorator(new SizedItem(QSizeF(100, 100)), nullptr, false);
        second->setPos(300, 300);
        scene.addItem(first);
        scene.addItem(second);
        group = new SelectionGroup(nullptr);
        group->addItem(first);
        group->addItem(second);
        // Connected after both addItem calls, so anything emitted while the group is filled is not
        // recorded. The lambda has no context object: the connection lasts until the group is
        // destroyed.
        QObject::connect(group, &SelectionGroup::selectionChanged,
                         [this](QSet<QGraphicsItem*> s) { emitted.push_back(s); });
    }
    // The body runs before the members are destroyed, so the group goes while the scene, its items
    // and `emitted` still exist. A test may have deleted the group itself and set the pointer to
    // null, which delete accepts.
    ~SelectionFixture() override { delete group; }

    QGraphicsScene scene{0, 0, 1000, 1000};
    ResizeDecorator* first;
    ResizeDecorator* second;
    SelectionGroup* group;
    std::vector<QSet<QGraphicsItem*>> emitted;
};

} // namespace

TEST_F(SelectionFixture, clickOnTheSecondGivesEmptyThenTheSecond)
{
    first->setSelected(true);
    emitted.clear();
    // The point lies at (50, 50) within the second item. The press alone must change the
    // selection: first the old member is dropped, giving the empty set, then the second is
    // reported.
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(350, 350), QPointF(350, 350));
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_TRUE(emitted[0].isEmpty());
    EXPECT_EQ(emitted[1], QSet<QGraphicsItem*>{second});
}

TEST_F(SelectionFixture, selectingTheSecondKeepsTheFirst)
{
    first->setSelected(true);
    emitted.clear();
    // Selecting from code, unlike a click, does not deselect the rest, so one emission carrying
    // both items is expected.
    second->setSelected(true);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0], (QSet<QGraphicsItem*>{first, second}));
}

TEST_F(SelectionFixture, destroyedMemberLeavesTheGroup)
{
    first->setSelected(true);
    second->setSelected(true);
    emitted.clear();
    // The QGraphicsItem destructor takes the item off the scene, so the scene does not delete it
    // again. From here `first` is only an address to compare with.
    delete first;
    EXPECT_FALSE(group->contains(first));
    EXPECT_EQ(group->currentSelection(), QSet<QGraphicsItem*>{second});
    // The number of emissions during the deletion is left open; only the last reported set has to
    // be right.
    ASSERT_FALSE(emitted.empty());
    EXPECT_EQ(emitted.back(), QSet<QGraphicsItem*>{second});
}

TEST_F(SelectionFixture, clearAndDestructionEmitEmptySets)
{
    // Nothing is selected at this point, yet clear() still emits one empty set.
    group->clear();
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_TRUE(emitted[0].isEmpty());
    delete group;
    // Null keeps the fixture's destructor from deleting the group twice.
    group = nullptr;
    emitted.clear();
    first->setSelected(true);
    EXPECT_TRUE(emitted.empty());
}

TEST(SceneHelper, sceneTimeZeroAlwaysAnnounces)
{
    SceneHelper helper(new QGraphicsScene, nullptr);
    std::vector<SceneHelper::Time> times;
    QObject::connect(&helper, &SceneHelper::sceneTimeChanged, [&](SceneHelper::Time t) { times.push_back(t); });
    helper.setSceneTime(0);
    helper.setSceneTime(0);
    helper.setSceneTime(5);
    helper.setSceneTime(5);
    // Setting 0 announces again although the time is unchanged, while the repeated 5 stays silent:
    // four calls, three entries.
    EXPECT_EQ(times, (std::vector<SceneHelper::Time>{0, 0, 5}));
}

TEST(SceneHelper, addRemoveAndClearTrackOnlyItsOwnItems)
{
    auto* scene = new QGraphicsScene;
    SceneHelper helper(scene, nullptr);
    EXPECT_EQ(scene->parent(), &helper);
    int added = 0, removed = 0, cleared = 0;
    QObject::connect(&helper, &SceneHelper::itemAdded, [&] { ++added; });
    QObject::connect(&helper, &SceneHelper::itemRemoved, [&] { ++removed; });
    QObject::connect(&helper, &SceneHelper::sceneCleared, [&] { ++cleared; });

    helper.addItem(nullptr);
    PlainItem stranger;
    // Put on the scene behind the helper's back, so the helper must ignore a request to remove it,
    // just as it ignores adding null.
    scene->addItem(&stranger);
    helper.removeItem(&stranger);
    EXPECT_EQ(added + removed, 0);

    // The scale is set before the item is added, so addItem itself has to pass the current value
    // on, through the decorator to its child.
    helper.setViewScale(0.5);
    auto* child = new SizedItem(QSizeF(10, 10));
    ResizeDecorator decorator(child, nullptr, false);
    helper.addItem(&decorator);
    EXPECT_EQ(added, 1);
    EXPECT_DOUBLE_EQ(child->receivedViewScale, 0.5);
    EXPECT_TRUE(helper.hasItems());

    // The decorator lives on the stack, so clear() must take it off the scene without deleting it.
    // It announces sceneCleared once and no itemRemoved for the items it drops.
    helper.clear();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_FALSE(helper.hasItems());
    EXPECT_EQ(decorator.scene(), nullptr);
    scene->removeItem(&stranger);
}

TEST(SceneHelper, deleteItemLaterHidesBeforeAnnouncing)
{
    SceneHelper helper(new QGraphicsScene, nullptr);
    auto* item = new SizedItem(QSizeF(10, 10));
    helper.addItem(item);
    bool hiddenWhenAnnounced = false;
    // Visibility is read inside the slot because the order matters: a listener must find the item
    // hidden already.
    QObject::connect(&helper, &SceneHelper::itemRemoved,
                     [&](QGraphicsItem* removed) { hiddenWhenAnnounced = !removed->isVisible(); });
    helper.deleteItemLater(item);
    EXPECT_TRUE(hiddenWhenAnnounced);
    EXPECT_FALSE(helper.hasItems());
    // The helper has forgotten the item, but it stays on the scene, hidden, until its deferred
    // deletion is delivered.
    EXPECT_EQ(item->scene(), helper.scene());
}

TEST(SceneHelper, backgroundAnnouncesEveryTime)
{
    SceneHelper helper(new QGraphicsScene, nullptr);
    int changes = 0;
    QObject::connect(&helper, &SceneHelper::sceneBackgroundChanged, [&] { ++changes; });
    QPixmap picture(4, 4);
    helper.setSceneBackground(picture);
    helper.setSceneBackground(picture);
    EXPECT_EQ(changes, 2);
}

TEST(SceneHelper, answersWhichEditorHoldsTheScene)
{
    SceneHelper helper(new QGraphicsScene, nullptr);
    std::vector<QObject*> holders;
    QObject::connect(&helper, &Zanvel::Util::ExclusiveService::clientChanged,
                     [&](QObject* client) { holders.push_back(client); });
    Zanvel::Util::ExclusiveClient first(&helper, nullptr);
    Zanvel::Util::ExclusiveClient second(nullptr, nullptr);
    second.setService(&helper);

    first.use();
    EXPECT_EQ(helper.currentClient(), &first);
    second.use();
    // The first client no longer holds the service, so its finalize() neither releases the
    // second's hold nor emits: `holders` gets three entries, not four.
    first.finalize();
    EXPECT_EQ(helper.currentClient(), &second);
    second.finalize();
    EXPECT_EQ(helper.currentClient(), nullptr);
    EXPECT_EQ(holders, (std::vector<QObject*>{&first, &second, nullptr}));
}

// An editor that puts a title-like item in a resize and a rotate decorator on the edit scene
// and, as the crop editor does, deletes its decorators directly when it goes.
class DecoratingEditor
{
public:
    DecoratingEditor(SceneHelper& helper)
        : item_(new SizedItem(QSizeF(40, 20)))
        , decorator_(new RotateDecorator(new ResizeDecorator(item_, nullptr, true), nullptr))
    {
        helper.addItem(decorator_);
    }
    // Deletes the outermost decorator without telling the helper, which has to notice by itself.
    // The pointer from item() must not be used afterwards.
    ~DecoratingEditor() { delete decorator_; }

    SizedItem* item() const { return item_; }
    QGraphicsObject* decorator() const { return decorator_; }

private:
    // Declared before `decorator_` because members are initialised in declaration order and the
    // decorator's initialiser uses this pointer.
    SizedItem* item_;
    QGraphicsObject* decorator_;
};

TEST(SceneHelper, forgetsTheDecoratorsAnEditorDeletes)
{
    SceneHelper helper(new QGraphicsScene(0, 0, 640, 360), nullptr);
    auto editor = std::make_unique<DecoratingEditor>(helper);
    DecoratingEditor stays(helper);
    helper.setViewScale(0.5);
    EXPECT_DOUBLE_EQ(stays.item()->receivedViewScale, 0.5);

    // Fetched before the editor goes; afterwards the address serves to ask the helper about an
    // item that no longer exists, so the helper must look it up without dereferencing it.
    QGraphicsObject* gone = editor->decorator();
    editor.reset();

    int removed = 0;
    QObject::connect(&helper, &SceneHelper::itemRemoved, [&] { ++removed; });
    helper.setViewScale(2);
    helper.removeItem(gone);
    helper.deleteItemLater(gone);
    EXPECT_EQ(removed, 0) << "a deleted item is no longer the helper's";
    EXPECT_DOUBLE_EQ(stays.item()->receivedViewScale, 2) << "the other editor's items are still told";
    for (QGraphicsItem* onScene : helper.scene()->items())
        EXPECT_EQ(onScene->topLevelItem(), stays.decorator()) << "only the other editor's items stay on the scene";
    helper.clear();
    EXPECT_FALSE(helper.hasItems());
}

TEST(SceneHelper, anItemDeletedLaterAndThenDirectlyIsForgottenOnce)
{
    SceneHelper helper(new QGraphicsScene, nullptr);
    auto* item = new SizedItem(QSizeF(10, 10));
    helper.addItem(item);
    int removed = 0;
    QObject::connect(&helper, &SceneHelper::itemRemoved, [&] { ++removed; });
    helper.deleteItemLater(item);
    // Destroying a QObject also discards its pending deferred delete, so the delivery below finds
    // nothing left to delete. The removal was announced by deleteItemLater and must not be
    // announced again here.
    delete item;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    helper.setViewScale(3);
    helper.clear();
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(helper.hasItems());
}

TEST(SceneHelper, metaObjectKnowsTheTimeType)
{
    SceneHelper helper(new QGraphicsScene, nullptr);
    QMetaObject const* meta = helper.metaObject();
    // Lookup is by signature text, so the type must be spelled with its class scope, as
    // string-based connections would need it. A missing method gives -1 and an unknown type name
    // gives 0.
    EXPECT_NE(meta->indexOfSignal("sceneTimeChanged(SceneHelper::Time)"), -1);
    EXPECT_NE(meta->indexOfSlot("deleteItemLater(QGraphicsObject*)"), -1);
    EXPECT_NE(QMetaType::type("SceneHelper::Time"), 0);
}
