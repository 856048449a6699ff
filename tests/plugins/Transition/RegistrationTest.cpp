/*
 * Checks what the transition registration puts on the message bus and how pack requests are
 * answered afterwards. A recorder subscribes in the collection's place, the registration delivers
 * to it before returning, and the recorded items are then compared by position with the catalogue.
 * Presets are compared by pointer, so the items sent must be the very objects the catalogue holds.
 * The order of the tests matters: a registration lasts beyond the test that triggers it, so the
 * check of an unanswered request has to come first.
 */
#include "Transition/Catalogue.h"
#include "Transition/Categories.h"
#include "Transition/KenBurns.h"
#include "Transition/Register.h"
#include "Transition/Registrator.h"
#include "Transition/TransitionsPackRequester.h"
#include "Transition/Waterbrush.h"

#include "EditorCollection/RegisterCategoriesRequest.h"
#include "EditorCollection/RegisterItemRequest.h"

#include "Message/Subscriber.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Tags = std::deque<std::string>;
using RegisterItem = EditorCollection::RegisterItemRequest<Transition::Object>;
using RegisterCategories = EditorCollection::RegisterCategoriesRequest<Transition::Object>;

// Stands in for the transition collection: records what the registration sends, in order.
class CollectionRecorder : public Message::Subscriber<RegisterCategories, RegisterItem> {
public:
    struct Item {
        // Borrowed from the request and compared by address; the recorder does not own it.
        Transition::Object const* preset;
        bool hasImage;
        std::deque<std::string> categories;
        int status;
    };

    // Agent is no direct base of this class, so it can be named here only as a virtual base, which
    // the most derived class has to construct itself.
    CollectionRecorder()
        : Message::Details::Agent("CollectionRecorder")
    {
        // The null object stands for all objects, which brings both the untargeted category
        // request and the targeted item requests here.
        subscribe(nullptr);
    }

    void notify(RegisterCategories const& request) override
    {
        // The list is replaced, as the collection does.
        categories = request.categories;
        // Counts only while no item has arrived, so a category request sent after the first item
        // would leave the count short of the expected 2.
        if (items.empty())
            ++categoryRequestsBeforeItems;
    }

    void notify(RegisterItem const& request) override
    {
        // Each item request reaches the subscribers of all objects once as its target's.
        items.push_back(Item {request.target, request.image != nullptr && !request.image->isNull(), request.categories,
                              request.status});
    }

    std::deque<std::string> categories;
    int categoryRequestsBeforeItems = 0;
    std::vector<Item> items;
};

// Runs first: before the registration, nobody answers a pack request.
TEST(TransitionPacks, ARequestBeforeTheRegistrationIsAnsweredEmpty)
{
    // The answer is read as soon as the constructor returns, so a request is sent and answered
    // within that call.
    EXPECT_TRUE(Transition::TransitionsPackRequester(Transition::Simple).transitions.empty());
}

TEST(TransitionRegistration, CategoriesComeFirstThenTheCatalogueInOrder)
{
    // Has to exist before Register(), since the messages are delivered while the registration runs
    // and are not repeated for later subscribers.
    CollectionRecorder const collection;
    Transition::Register();

    EXPECT_EQ(collection.categories,
              (Tags {"category_all", "category_artistic", "category_fade", "category_crossblur", "category_circle",
                     "category_blocks", "category_geometric", "category_ripple", "category_warp", "category_wipe",
                     "category_zoom"}));
    // The untargeted request reaches the subscribers of all objects twice.
    EXPECT_EQ(collection.categoryRequestsBeforeItems, 2);

    std::vector<Transition::CatalogueEntry> const& catalogue = Transition::catalogue();
    // A wrong size ends the test here, because the loop below indexes both lists with one counter.
    ASSERT_EQ(catalogue.size(), 105u);
    ASSERT_EQ(collection.items.size(), 105u);
    std::map<std::string, int> counts;
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        CollectionRecorder::Item const& item = collection.items[index];
        SCOPED_TRACE(catalogue[index].preset->tag);
        EXPECT_EQ(item.preset, catalogue[index].preset.get());
        EXPECT_EQ(item.status, 3);
        // Needed before front() and back(): both are undefined on an empty list, and with a single
        // entry they would count the same category twice.
        ASSERT_EQ(item.categories.size(), 2u);
        EXPECT_EQ(item.categories.front(), "category_all");
        EXPECT_TRUE(item.hasImage);
        EXPECT_EQ(item.preset->description, "Desc " + item.preset->tag);
        ++counts[item.categories.front()];
        ++counts[item.categories.back()];
    }
    // Each item counts once under category_all and once under its own category, so the ten other
    // counts add up to the same total: 16 + 17 + 3 + 2 + 8 + 21 + 5 + 16 + 7 + 10 = 105.
    EXPECT_EQ(counts,
              (std::map<std::string, int> {{"category_all", 105},
                                           {"category_artistic", 16},
                                           {"category_fade", 17},
                                           {"category_crossblur", 3},
                                           {"category_circle", 2},
                                           {"category_blocks", 8},
                                           {"category_geometric", 21},
                                           {"category_ripple", 5},
                                           {"category_warp", 16},
                                           {"category_wipe", 7},
                                           {"category_zoom", 10}}));

    // Pins one known row. The loop above compares two lists that would shift together, so a
    // changed catalogue order could pass there but shows here.
    Transition::Object const* const zoomIn = collection.items.at(51).preset;
    EXPECT_EQ(zoomIn->tag, "Cross Zoom - In");
    EXPECT_EQ(zoomIn->description, "Desc Cross Zoom - In");
    // The resource path ends in the tag itself, spaces included. QPixmap gives a null pixmap when
    // no such resource exists.
    EXPECT_FALSE(QPixmap(QStringLiteral(":/transitions/Cross Zoom - In")).isNull());
}

TEST(TransitionRegistration, PresetsHoldTheirRowsParameters)
{
    std::map<std::string, Transition::Object const*> byTag;
    for (Transition::CatalogueEntry const& entry : Transition::catalogue())
        byTag[entry.preset->tag] = entry.preset.get();
    // A repeated tag would overwrite its earlier entry and leave fewer than 105, so this also
    // shows that the tags are unique.
    EXPECT_EQ(byTag.size(), 105u);

    // at() throws for an unknown tag and the cast gives null for another type, so the pointer is
    // asserted before its fields are read.
    auto const* const sharp = dynamic_cast<Transition::KenBurns const*>(byTag.at("KenBurnsSharp"));
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->id, 3u);
    EXPECT_EQ(sharp->direction, 5);
    EXPECT_EQ(sharp->fade, 5);
    EXPECT_EQ(sharp->zoom, 50);

    auto const* const brush = dynamic_cast<Transition::Waterbrush const*>(byTag.at("Waterbrush - Smooth"));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->angle, -45);
    EXPECT_EQ(brush->size, 45);
    EXPECT_EQ(brush->rough, 0);
    EXPECT_EQ(brush->type, 0);
}

TEST(TransitionRegistration, ASecondRegistrationSendsTheSameObjectsAgain)
{
    CollectionRecorder const first;
    Transition::Registrator::instance()->registerTransitions();
    // A copy, because the first recorder stays subscribed and its own list goes on growing during
    // the second registration.
    std::vector<CollectionRecorder::Item> const before = first.items;
    // Subscribed between the two registrations, so it holds the second round alone.
    CollectionRecorder const second;
    Transition::Registrator::instance()->registerTransitions();
    ASSERT_EQ(second.items.size(), before.size());
    for (std::size_t index = 0; index < before.size(); ++index)
        EXPECT_EQ(second.items[index].preset, before[index].preset);
    EXPECT_EQ(Transition::Registrator::instance(), Transition::Registrator::instance());
}

TEST(TransitionPacks, EachPackAnswersItsTagsOnceAndOthersNone)
{
    // Registers for itself: GoogleTest runs the tests of one suite together, so by default this
    // test follows the other TransitionPacks test directly, ahead of the TransitionRegistration
    // tests.
    Transition::Register();
    EXPECT_EQ(Transition::TransitionsPackRequester(Transition::Crossfades).transitions, (Tags {"Crossfade"}));
    // Packs may overlap: Crossfade is the whole of the Crossfades pack and also opens this one.
    EXPECT_EQ(Transition::TransitionsPackRequester(Transition::Simple).transitions,
              (Tags {"Crossfade", "Push - Right", "Push - Left", "Push - Down", "Push - Up", "DirectCrossFadeUp",
                     "DirectCrossFadeRightUp", "DirectCrossFadeRight", "DirectCrossFadeDown", "DirectCrossFadeLeft",
                     "DirectCrossFadeLeftUp"}));
    EXPECT_EQ(Transition::TransitionsPackRequester(Transition::Geometric).transitions,
              (Tags {"CircleOut", "CircleIn", "BarnDoorCorners", "BarnDoorHorisontal", "BarnDoorVertical",
                     "Blinds - Down", "SlideRight", "SlideDown", "SlideRightDown", "Cross 1", "Cross 2", "Cube"}));
    EXPECT_EQ(Transition::TransitionsPackRequester(Transition::Artistic).transitions,
              (Tags {"Waterbrush - Rough", "Waterbrush - Smooth", "Page Turn - Right Up", "Page Turn - Left Up",
                     "Page Turn 2 - Right Up", "Page Turn 2 - Left Up", "Roll - Left", "Roll - Thick Unroll Down",
                     "Origami4PleatsRight", "OrigamiValley", "Origami2Flaps", "SnakeThinSharp", "SnakeMidThickSmooth",
                     "SnakeTickSmooth", "Flash", "Pixels 1", "Pixels 2"}));
    for (int const pack : {0, 2, 6, -1})
        EXPECT_TRUE(
            Transition::TransitionsPackRequester(static_cast<Transition::TransitionsPack>(pack)).transitions.empty())
            << pack;
    // Asking again has to give the same list, neither used up nor appended to by the first answer.
    EXPECT_EQ(Transition::TransitionsPackRequester(Transition::Geometric).transitions,
              Transition::TransitionsPackRequester(Transition::Geometric).transitions);

    // Every tag of a pack is the tag of a preset.
    std::set<std::string> tags;
    for (Transition::CatalogueEntry const& entry : Transition::catalogue())
        tags.insert(entry.preset->tag);
    for (Transition::TransitionsPack const pack :
         {Transition::Crossfades, Transition::Simple, Transition::Geometric, Transition::Artistic}) {
        for (std::string const& tag : Transition::TransitionsPackRequester(pack).transitions)
            EXPECT_EQ(tags.count(tag), 1u) << tag;
    }
}

} // namespace
