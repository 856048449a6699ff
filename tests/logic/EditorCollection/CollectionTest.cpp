/*
 * Tests a container of items with their categories, pictures and statuses, the view that turns
 * changes of such containers into callbacks, and the controller that keeps one of them as the
 * stock container and fills it from registration requests. Containers are announced and edited
 * through a setter chain, whose callbacks have been raised by the time the chain ends, so the
 * tests read their logs after that. A query for the stock container is answered while it is being
 * published. The last tests cover how a record from outside is matched with a registered item, and
 * how the object factory makes one.
 */
#include "EditorCollection/Container.h"
#include "EditorCollection/Controller.h"
#include "EditorCollection/View.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Import/RegisteredItem.h"
#include "Media/File.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include "Connection/Synchronizer.h"
#include "serialize/ILogger.h"
#include "serialize/ObjectFactory.h"
#include "serialize/ObjectStorage.h"

#include "RecordingArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Item = Import::Object;
using Collection = EditorCollection::Container<Item>;
using Controller = EditorCollection::Controller<Item>;
using Log = std::vector<std::string>;

std::string logDump(Serialize::ISerializable const& record)
{
    std::ostringstream dump;
    Serialize::ILogger::fullDump(dump, &record);
    return dump.str();
}

// The positions of the texts in the dump, which must all be found.
std::vector<std::size_t> positionsIn(std::string const& text, std::vector<std::string> const& parts)
{
    std::vector<std::size_t> positions;
    for (std::string const& part : parts)
        positions.push_back(text.find(part));
    return positions;
}

TEST(CollectionContainer, ADefaultContainerIsEmptyAndLogsItsFiveFields)
{
    Collection const container;
    std::string const dump = logDump(container);

    EXPECT_TRUE(container.items.empty());
    EXPECT_TRUE(container.categories.empty());
    EXPECT_FALSE(container.stock);
    // The names stand in the order in which the dump has to print them, so their positions must
    // rise.
    std::vector<std::size_t> const positions
        = positionsIn(dump, {"items:", "stock: N", "category2items:", "category2desc:", "item2status:"});
    // A text that is not found gives npos, the largest value, which at the end of the list would
    // still count as sorted. So each position is checked on its own before the order.
    for (std::size_t position : positions)
        EXPECT_NE(position, std::string::npos) << dump;
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << dump;
    // The container has these two fields as well, but the dump leaves them out.
    EXPECT_EQ(dump.find("categories:"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("item2image"), std::string::npos) << dump;
}

TEST(CollectionContainer, AnItemAddedTwiceIsListedTwiceWithOnePictureTheLaterOne)
{
    Item const item;
    Types::Image const first;
    Types::Image const second;
    Collection container;

    // addItem returns the container, so calls can be chained. The lists take each call as a new
    // entry, while the picture map has one entry per item, which a later call overwrites.
    container.addItem(&item, &first, {"music"}).addItem(&item, &second, {"music"});
    container.addItem(&item, &second, {});

    EXPECT_THAT(container.items, ElementsAre(&item, &item, &item));
    // Two entries for three calls: the third call named no category, so it reached only the item
    // list.
    EXPECT_THAT(container.category2items.at("music"), ElementsAre(&item, &item));
    EXPECT_EQ(container.category2items.size(), 1u);
    EXPECT_EQ(container.item2image.size(), 1u);
    EXPECT_EQ(container.item2image.at(&item), &second);
    // addItem fills category2items but not the separate list of categories, and it sets no status
    // either.
    EXPECT_TRUE(container.categories.empty());
    EXPECT_TRUE(container.item2status.empty());
}

TEST(CollectionContainer, ACopyHasItsOwnIdAndAnAssignmentKeepsTheTargetsId)
{
    Item const item;
    Collection source;
    source.addItem(&item, nullptr, {"a"});
    source.stock = true;
    Collection const copy(source);
    Collection target;
    auto const targetId = target.GetObjectId().value();

    // Takes over the contents but not the id, which belongs to the object and not to its value. A
    // copy is a new object and so gets a new id.
    target = source;

    EXPECT_NE(copy.GetObjectId().value(), source.GetObjectId().value());
    EXPECT_EQ(target.GetObjectId().value(), targetId);
    EXPECT_TRUE(target.stock);
    EXPECT_EQ(target.items, source.items);
}

// Writes a filled container and reads it back through the object factory.
template <class C>
void expectRoundTripGivesAnEmptyContainer(std::string const& name)
{
    C original;
    original.stock = true;
    original.categories = {"a", "b"};
    original.category2desc["a"] = "about a";
    SerializeTest::Recording const tokens = SerializeTest::writeArchive(&original);
    Serialize::ObjectStorage storage;
    std::unique_ptr<Serialize::ISerializable> const read(SerializeTest::readArchive(tokens, storage));

    EXPECT_EQ(original.GetNameInArchive(), name);
    // The record is only the name with an empty body. No field is written, so the flag and the
    // categories set above cannot come back.
    EXPECT_EQ(SerializeTest::describeBody(tokens, name), (std::vector<std::string> {"{" + name, "}"}));
    // The reader picks the type by the archive name, so the cast also proves that the name leads
    // to this kind of container.
    auto const* container = dynamic_cast<C const*>(read.get());
    ASSERT_NE(container, nullptr) << name;
    EXPECT_FALSE(container->stock);
    EXPECT_TRUE(container->categories.empty());
    EXPECT_TRUE(container->category2desc.empty());
    // The id is not carried over by the archive either.
    EXPECT_NE(container->GetObjectId().value(), original.GetObjectId().value());
}

TEST(CollectionContainer, ARoundTripGivesAnEmptyContainerUnderAllFiveNames)
{
    expectRoundTripGivesAnEmptyContainer<EditorCollection::Container<Transition::Object>>("TransitionCollection");
    expectRoundTripGivesAnEmptyContainer<EditorCollection::Container<Overlay::Preset>>("OverlayCollection");
    expectRoundTripGivesAnEmptyContainer<EditorCollection::Container<Effect::Object>>("EffectCollection");
    expectRoundTripGivesAnEmptyContainer<EditorCollection::Container<Import::Object>>("ImportCollection");
    expectRoundTripGivesAnEmptyContainer<EditorCollection::Container<Media::File>>("FileCollection");
}

// Writes down the item callbacks of the collection view, in order.
class RecordingView : public EditorCollection::View<Item>
{
public:
    // Agent is not a direct base, so it can be named here only because it is a virtual one, and
    // those are constructed by the most derived class.
    explicit RecordingView(std::string const& name = "RecordingView")
        : Message::Details::Agent(name)
    {
    }

    using EditorCollection::View<Item>::collectionObserve;
    using EditorCollection::View<Item>::collectionForget;
    using EditorCollection::View<Item>::selection;
    using Chain = Message::View<Collection>::SetterChain;

    // Callbacks in the order of their arrival. Tests clear it to drop what their preparations
    // raised.
    Log log;

protected:
    void itemsChanged(Collection const*) override
    {
        log.push_back("itemsChanged");
    }

    void itemsAdded(Items const& items) override
    {
        log.push_back("itemsAdded" + names(items));
    }

    void itemsRemoved(Items const& items) override
    {
        log.push_back("itemsRemoved" + names(items));
    }

    void categoriesChanged() override
    {
        log.push_back("categoriesChanged");
    }

    void itemsStatusChanged() override
    {
        log.push_back("itemsStatusChanged");
    }

private:
    // Puts a space before each tag and keeps the order given, so a log entry such as "itemsAdded a
    // b c" also checks the order of the items.
    static std::string names(Items const& items)
    {
        std::string text;
        for (Item const* item : items)
            text += " " + item->tag;
        return text;
    }
};

// Three items at ascending addresses, tagged a, b and c.
struct ThreeItems
{
    ThreeItems()
    {
        items[0].tag = "a";
        items[1].tag = "b";
        items[2].tag = "c";
    }

    Item const* a() const { return &items[0]; }
    Item const* b() const { return &items[1]; }
    Item const* c() const { return &items[2]; }

    // Being an array, it fixes the address order a, b, c. The logs expect the items in that order
    // even where a container lists them as c, a, b.
    Item items[3];
};

class CollectionView : public testing::Test
{
protected:
    // A stock container owned by the controller, listing c, a, b with two categories and
    // three statuses.
    Collection* addFilledContainer()
    {
        auto* container = new Collection;
        owned.reset(container);
        container->stock = true;
        container->addItem(three.c(), nullptr, {"x"}).addItem(three.a(), nullptr, {"y"}).addItem(three.b(), nullptr, {});
        container->categories = {"x", "y"};
        container->item2status = {{three.a(), 3}, {three.b(), 3}, {three.c(), 1}};
        // Announces the new container to the views, with false as the last argument; edits of a
        // container that is already known leave that argument out. The chain is a temporary, so it
        // ends with this statement.
        RecordingView::Chain(view, container, false);
        // Drops the callbacks of the announcement, so that a test sees only those of its own
        // steps.
        view.log.clear();
        return container;
    }

    // Members are built in this order and destroyed in reverse, so the synchronizer and the
    // controller are there before the view is made and until after it is gone.
    Connection::Synchronizer synchronizer;
    Controller controller;
    ThreeItems three;
    RecordingView view;
    std::unique_ptr<Collection> owned;
};

TEST_F(CollectionView, ObservingAnEmptyContainerRaisesNothing)
{
    Collection empty;
    // The callbacks report differences in the contents, and an empty container has none to report,
    // neither when observing starts nor when it ends.
    view.collectionObserve(&empty);
    EXPECT_TRUE(view.log.empty());
    view.collectionForget(&empty);
    EXPECT_TRUE(view.log.empty());
}

TEST_F(CollectionView, ObservingThreeItemsRaisesTheFourCallbacksInOrderAndMakesThemSelectable)
{
    Collection* const container = addFilledContainer();
    RecordingView other("OtherView");

    other.collectionObserve(container);

    // A view that comes late is told the whole present contents as if they had just been added,
    // with the items before the categories and statuses.
    EXPECT_THAT(other.log, ElementsAre("itemsChanged", "itemsAdded a b c", "categoriesChanged", "itemsStatusChanged"));
    EXPECT_EQ(other.selection().selectable.size(), 3u);
}

// One edit and the callbacks it should raise. The cases run one after another on the same
// container, so each starts from what the one before left behind, and their order matters.
struct ChangeCase
{
    char const* name;
    std::function<void(Collection&, ThreeItems const&)> edit;
    Log expected;
};

TEST_F(CollectionView, AChangeRaisesWhatItChanged)
{
    // Items are compared by number of occurrences: a second a counts as added although a was
    // listed before, while two more of b in one edit name b once. A new order alone raises only
    // itemsChanged. An empty expected log means that none of the recorded callbacks reports the
    // edited fields.
    std::vector<ChangeCase> const cases {
        {"reorder", [](Collection& c, ThreeItems const& t) { c.items = {t.a(), t.b(), t.c()}; }, {"itemsChanged"}},
        {"duplicate", [](Collection& c, ThreeItems const& t) { c.items.push_back(t.a()); },
         {"itemsChanged", "itemsAdded a"}},
        {"two more occurrences",
         [](Collection& c, ThreeItems const& t) {
             c.items.push_back(t.b());
             c.items.push_back(t.b());
         },
         {"itemsChanged", "itemsAdded b"}},
        {"status", [](Collection& c, ThreeItems const& t) { c.item2status[t.b()] = 0; }, {"itemsStatusChanged"}},
        {"category order", [](Collection& c, ThreeItems const&) { c.categories = {"y", "x"}; }, {"categoriesChanged"}},
        {"descriptions", [](Collection& c, ThreeItems const&) { c.category2desc["x"] = "about x"; }, {}},
        {"category items", [](Collection& c, ThreeItems const& t) { c.category2items["z"].push_back(t.a()); }, {}},
        {"pictures and stock flag",
         [](Collection& c, ThreeItems const& t) {
             c.item2image[t.a()] = nullptr;
             c.item2image.erase(t.b());
             c.stock = false;
         },
         {}},
    };
    Collection* const container = addFilledContainer();
    for (ChangeCase const& change : cases)
    {
        view.log.clear();
        {
            // The chain has a block of its own because the callbacks are complete only when it
            // ends, and the log is compared right after.
            RecordingView::Chain chain(view, container);
            change.edit(*chain, three);
        }
        EXPECT_EQ(view.log, change.expected) << change.name;
    }
}

TEST_F(CollectionView, DroppingOneOfTwoOccurrencesReportsTheItemRemoved)
{
    Collection* const container = addFilledContainer();
    // This chain ends with the statement, so its callbacks are already in the log when the next
    // line clears it.
    RecordingView::Chain(view, container)->items.push_back(three.a());
    view.log.clear();

    {
        RecordingView::Chain chain(view, container);
        // Takes off the a appended above. The first a stays in the list, yet the view still
        // reports a as removed, since it goes by occurrences.
        chain->items.pop_back();
    }

    EXPECT_THAT(view.log, ElementsAre("itemsChanged", "itemsRemoved a"));
}

TEST_F(CollectionView, RemovingAContainerReportsItsItemsRemovedAndLeavesTheSelection)
{
    Collection* const container = addFilledContainer();
    RecordingView other("OtherView");
    other.collectionObserve(container);
    other.log.clear();

    // Withdraws the container from the views without deleting it; the fixture's unique_ptr still
    // does that. The removal goes through one view and is heard by the other.
    view.doRemove(container);

    EXPECT_THAT(other.log,
                ElementsAre("itemsChanged", "itemsRemoved a b c", "categoriesChanged", "itemsStatusChanged"));
    // Unlike the item callbacks, the selection does not follow the removal: the three items can
    // still be selected.
    EXPECT_EQ(other.selection().selectable.size(), 3u);
}

class CollectionController : public testing::Test
{
protected:
    using RegisterItem = EditorCollection::RegisterItemRequest<Item>;
    using RegisterCategories = EditorCollection::RegisterCategoriesRequest<Item>;
    using RegisterDescription = EditorCollection::RegisterCategoryDescriptionRequest<Item>;
    using StockRequest = EditorCollection::GetStockCollectionRequest<Item>;
    using StockAnswer = EditorCollection::GetStockCollectionNotification<Item>;

    // Sends the registrations and the stock query, and hears the answers to its key.
    class Sender
        : public Message::Publisher<RegisterItem, RegisterCategories, RegisterDescription, StockRequest>
        , public Message::Subscriber<StockAnswer>
    {
    public:
        // As in RecordingView, the virtual base Agent is constructed here by the most derived
        // class.
        Sender()
            : Message::Details::Agent("Sender")
        {
            // Subscribes for the key only. The query names the same key as its target, which is
            // how the answer finds its way back.
            subscribe(&key);
        }

        // The stock container as the answer to the query names it, or null without answer.
        Collection const* askForStock()
        {
            // Without this, a query that gets no answer would return the container of an earlier
            // one.
            answers.clear();
            StockRequest request;
            request.target = &key;
            // The answer arrives through notify() before publish() returns, so it can be read on
            // the next line without waiting.
            publish(request);
            return answers.empty() ? nullptr : answers.back();
        }

        void notify(StockAnswer const& answer) override
        {
            answers.push_back(answer.container);
        }

        // Only its address is used, to tell this sender's query and answer from others.
        Item const key;
        std::vector<Collection const*> answers;
    };

    // The caller owns the container and has to withdraw it with doRemove before it is deleted, as
    // long as the view observes it. A second stock container is refused and not observed, so it
    // needs no removal.
    std::unique_ptr<Collection> addContainer(bool stock)
    {
        auto container = std::make_unique<Collection>();
        container->stock = stock;
        RecordingView::Chain(view, container.get(), false);
        return container;
    }

    // The item goes into category x each time. The default status is the same for all calls, so a
    // test that wants to see a status replaced has to pass another one.
    void registerItem(Item const* item, Types::Image const* image, int status = 3)
    {
        RegisterItem request;
        request.target = item;
        request.image = image;
        request.categories = {"x"};
        request.status = status;
        sender.publish(request);
    }

    Connection::Synchronizer synchronizer;
    Controller controller;
    RecordingView view;
    Sender sender;
    ThreeItems three;
};

TEST_F(CollectionController, ASecondStockContainerIsIgnored)
{
    auto const first = addContainer(true);
    auto const second = addContainer(true);

    EXPECT_EQ(controller.stock(), first.get());
    EXPECT_EQ(sender.askForStock(), first.get());
    // The view observes the first container without owning it, while the refused one is not even
    // observed.
    EXPECT_TRUE(view.collectionIsOwned(first.get()) == false && view.collectionIsObserved(first.get()));
    EXPECT_FALSE(view.collectionIsObserved(second.get()));
    view.doRemove(first.get());
}

TEST_F(CollectionController, AChangeToStockClearsTheFormerStockContainer)
{
    auto const former = addContainer(true);
    auto const plain = addContainer(false);

    RecordingView::Chain(view, plain.get())->stock = true;

    // The test changed only the other container; the controller took the flag from this one, so
    // that no two containers carry it.
    EXPECT_FALSE(former->stock);
    EXPECT_TRUE(plain->stock);
    EXPECT_EQ(controller.stock(), plain.get());
    // Giving up the flag does not hand it back to the former container. No stock container is
    // left, so the query stays unanswered.
    RecordingView::Chain(view, plain.get())->stock = false;
    EXPECT_EQ(sender.askForStock(), nullptr);
    view.doRemove(former.get());
    view.doRemove(plain.get());
}

TEST_F(CollectionController, TheStockQueryIsAnsweredInsideThePublishOnlyWhileAStockContainerExists)
{
    EXPECT_EQ(sender.askForStock(), nullptr);
    auto const stock = addContainer(true);
    EXPECT_EQ(sender.askForStock(), stock.get());
    // One query brings one answer. A null from askForStock() means that none came, not that an
    // answer named no container.
    EXPECT_EQ(sender.answers.size(), 1u);
    view.doRemove(stock.get());
    EXPECT_EQ(sender.askForStock(), nullptr);
    // Removing the stock container frees its place, so a new one is accepted and not ignored as a
    // second.
    auto const again = addContainer(true);
    EXPECT_EQ(sender.askForStock(), again.get());
    view.doRemove(again.get());
}

TEST_F(CollectionController, RegistrationsFillTheStockContainerAndNullTargetRequestsApplyTwice)
{
    auto const stock = addContainer(true);
    view.log.clear();
    Types::Image const picture;

    RegisterCategories categories;
    // No item is named as the target here, unlike in registerItem(), which sends each request to
    // the item it registers.
    categories.target = nullptr;
    categories.categories = {"x", "y"};
    sender.publish(categories);
    RegisterDescription description;
    description.target = nullptr;
    description.category = "x";
    description.description = "about x";
    sender.publish(description);
    registerItem(three.a(), &picture);
    // The same item again with another status: it is listed a second time, and its status goes
    // from 3 to 1.
    registerItem(three.a(), &picture, 1);

    // There is a single categoriesChanged for the categories, and the description raises nothing.
    // Applying the same request a second time sets the same values, so it leaves no trace in the
    // log.
    EXPECT_THAT(view.log, ElementsAre("categoriesChanged", "itemsChanged", "itemsAdded a", "itemsStatusChanged",
                                      "itemsChanged", "itemsAdded a", "itemsStatusChanged"));
    // x and y appear once each, so repeating the request does not append them again.
    EXPECT_EQ(stock->categories, (std::deque<std::string> {"x", "y"}));
    EXPECT_EQ(stock->category2desc, (std::map<std::string, std::string> {{"x", "about x"}}));
    EXPECT_THAT(stock->items, ElementsAre(three.a(), three.a()));
    EXPECT_EQ(stock->item2status.at(three.a()), 1);
    ASSERT_NE(stock->item2image.at(three.a()), nullptr);
    // The container points at a copy, so the sender's picture does not have to outlive the
    // request.
    EXPECT_NE(stock->item2image.at(three.a()), &picture);
    view.doRemove(stock.get());
}

TEST_F(CollectionController, ANullPictureRegistersAsAnEmptyOne)
{
    auto const stock = addContainer(true);
    registerItem(three.b(), nullptr);
    // The entry is a valid pointer to an empty image, so code that reads a registered item's
    // picture can use it without a null check.
    ASSERT_NE(stock->item2image.at(three.b()), nullptr);
    EXPECT_TRUE(stock->item2image.at(three.b())->isNull());
    view.doRemove(stock.get());
}

TEST_F(CollectionController, ARemovedContainerKeepsThePicturesAnotherOwnedContainerPointsAt)
{
    auto const stock = addContainer(true);
    Types::Image const picture(QPixmap(4, 4));
    registerItem(three.a(), &picture);
    registerItem(three.b(), &picture);
    auto const copy = addContainer(false);
    // Shares the pointer held by the stock container, not a copy of the picture, so two containers
    // now depend on the same image.
    RecordingView::Chain(view, copy.get())->item2image = {{three.a(), stock->item2image.at(three.a())}};

    // When a container goes, its pictures may be released only if no other container points at
    // them.
    view.doRemove(stock.get());

    Types::Image const* const kept = copy->item2image.at(three.a());
    // Reads through the shared pointer after the removal, which would be invalid had the picture
    // gone with the stock container. The width 4 comes from the pixmap made above.
    EXPECT_EQ(kept->width(), 4);
    view.doRemove(copy.get());
}

TEST_F(CollectionController, RegistrationsWithoutAnyContainerGoToAContainerOfItsOwn)
{
    // No container was announced before, so the controller has to make one to hold the item.
    registerItem(three.c(), nullptr);
    // The container made for the registration is not a stock container, so it does not answer the
    // query.
    EXPECT_EQ(sender.askForStock(), nullptr);
    EXPECT_EQ(controller.records.size(), 1u);
    // The records are keyed by container, so the key of the single entry is the one just made. The
    // test does not own it and therefore removes nothing.
    Collection const* const made = controller.records.begin()->first;
    EXPECT_THAT(made->items, ElementsAre(three.c()));
    EXPECT_FALSE(made->stock);
}

TEST(ImportRegisteredItem, ARecordFromOutsideResolvesToTheRegisteredItemOfItsTagAndType)
{
    ThreeItems three;
    three.items[1].location = "/stock/b.mp3";
    Collection collection;
    collection.addItem(three.a(), nullptr, {}).addItem(three.b(), nullptr, {});
    Item dropped;
    dropped.tag = "b";
    // Differs from the location of the registered b. The match goes by tag and type only, and the
    // result is the registered item itself, so this path is not taken over.
    dropped.location = "/etc/passwd";
    Item link = dropped;
    // The same tag with another type is no match, so the result is null.
    link.type = Item::LINK;
    Item unknown;
    unknown.tag = "z";

    EXPECT_EQ(Import::registeredItem(dropped, collection), three.b());
    EXPECT_EQ(Import::registeredItem(link, collection), nullptr);
    EXPECT_EQ(Import::registeredItem(unknown, collection), nullptr);
}

TEST(ImportObject, ARecordMadeByTheFactoryLogsEmptyTexts)
{
    std::unique_ptr<Serialize::ISerializable> const made(Serialize::ObjectFactory().CreateObject("Import::Object"));
    // The cast also proves that the factory knows the item type under this name.
    ASSERT_NE(dynamic_cast<Item*>(made.get()), nullptr);
    // Two spaces between the labels mean that the text in between is empty.
    EXPECT_THAT(logDump(*made), HasSubstr("tag:  description:  location:  type: 0"));
    EXPECT_EQ(Item::mimeType, QStringLiteral("x-application/ImportObject-serialized"));
}

} // namespace
