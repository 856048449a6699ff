/*
 * Checks what the title registration publishes, by subscribing a recorder to the category and item
 * requests before the registration runs. The recorder notes each request as it arrives, together
 * with how many items came before it, so that order can be checked afterwards. The last test takes
 * the built-in preview pictures out of the program, registers again and puts them back.
 */
#include "Title/Register.h"
#include "Title/Registrator.h"

#include "EditorCollection/RegisterCategoriesRequest.h"
#include "EditorCollection/RegisterItemRequest.h"
#include "Message/Subscriber.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include <deque>
#include <string>
#include <vector>

namespace {

using Ids = std::deque<std::string>;
using RegisterItem = EditorCollection::RegisterItemRequest<Overlay::Preset>;
using RegisterCategories = EditorCollection::RegisterCategoriesRequest<Overlay::Preset>;

// Stands in for the title collection: records what the registration sends, in order.
class TitleCollectionRecorder : public Message::Subscriber<RegisterCategories, RegisterItem>
{
public:
    // The preset and the image are held as pointers, not copies. The tests follow them after the
    // registration has returned, so both must live longer than that call.
    struct Item
    {
        Overlay::Preset const* preset;
        Types::Image const* image;
        Ids categories;
        int status;
        // Items registered before it; the category list comes first.
        int itemsBefore;
    };

    TitleCollectionRecorder()
        : Message::Details::Agent("TitleCollectionRecorder")
    {
        // With a null key the recorder hears requests for all objects, whichever preset they
        // target.
        subscribe(nullptr);
    }

    void notify(RegisterCategories const& request) override
    {
        categories = request.categories;
        // This is a running sum over all category requests, so it stays 0 only if none of them
        // came after an item.
        categoriesAfterItems += static_cast<int>(items.size());
        ++categoryRequests;
    }

    void notify(RegisterItem const& request) override
    {
        // The size is read before the new entry is added, so itemsBefore equals the entry's own
        // index: 0 for the first title.
        items.push_back(Item {request.target, request.image, request.categories, request.status,
                              static_cast<int>(items.size())});
    }

    Ids categories;
    int categoryRequests = 0;
    int categoriesAfterItems = 0;
    std::vector<Item> items;
};

TEST(OverlayRegistration, CategoriesFirstThenTheTwentyFiveTitlesInCollectionOrder)
{
    // The recorder has to exist first, as it only notes requests sent while it is subscribed.
    TitleCollectionRecorder const collection;
    Overlay::Register();

    EXPECT_EQ(collection.categories, (Ids {"category_all", "category_basic", "category_artistic"}));
    // The untargeted request reaches the subscribers of all objects twice, before any item.
    EXPECT_EQ(collection.categoryRequests, 2);
    EXPECT_EQ(collection.categoriesAfterItems, 0);

    std::vector<std::string> const ids = {"Frame", "HeartLabel", "DoodleFriendship", "RibbonTheEnd",
        "LabelGeometric", "DiamondLabel", "ModernRibbon", "RibbonAndStars", "SimpleStars", "SunLabel", "Line",
        "TvExperts", "FadeInOut", "TwoLines", "RollDown", "RollUp", "RollLeft", "RollRight", "Credits", "Overlap",
        "Drifting", "Typewriter", "ZoomOut", "ZoomIn", "SimpleText"};
    // The loop below indexes the items by the length of ids, so a different count has to end the
    // test here.
    ASSERT_EQ(collection.items.size(), ids.size());
    for (std::size_t index = 0; index < ids.size(); ++index) {
        TitleCollectionRecorder::Item const& item = collection.items[index];
        SCOPED_TRACE(ids[index]);
        ASSERT_NE(item.preset, nullptr);
        EXPECT_EQ(item.preset->tag, ids[index]);
        EXPECT_EQ(item.preset->description, "Desc " + ids[index]);
        EXPECT_EQ(item.status, 3);
        // The first twelve titles, Frame to TvExperts at indexes 0 to 11, are artistic. The other
        // thirteen are basic.
        EXPECT_EQ(item.categories, (Ids {"category_all", index < 12 ? "category_artistic" : "category_basic"}));
        // Every stock title has a preview drawn at build time, of the collection's thumbnail size.
        ASSERT_NE(item.image, nullptr);
        EXPECT_EQ(item.image->size(), QSize(160, 90));
        EXPECT_FALSE(item.preset->items.empty());
    }
}

TEST(OverlayRegistration, OneRegistratorForTheRun)
{
    EXPECT_EQ(Overlay::Registrator::instance(), Overlay::Registrator::instance());
}

} // namespace

// The previews built into the library, taken out and put back; outside any namespace, as the
// resource functions are global.
static void dropBuiltTitlePreviews()
{
    Q_CLEANUP_RESOURCE(title_previews);
}

static void restoreBuiltTitlePreviews()
{
    Q_INIT_RESOURCE(title_previews);
}

TEST(OverlayRegistrationWithoutPreviews, EveryTitleIsRegisteredWithAPictureWithoutPixels)
{
    dropBuiltTitlePreviews();
    // Shows that the previews are really gone, without which the checks below would prove nothing.
    ASSERT_TRUE(QPixmap(QStringLiteral(":/overlays/RollUp")).isNull());
    TitleCollectionRecorder const collection;
    Overlay::Registrator::instance()->registerPresets();
    // Put back before the checks that follow, since a failed ASSERT leaves the test at once and
    // later tests need the pictures.
    restoreBuiltTitlePreviews();

    ASSERT_EQ(collection.items.size(), 25u);
    for (TitleCollectionRecorder::Item const& item : collection.items) {
        ASSERT_NE(item.preset, nullptr);
        SCOPED_TRACE(item.preset->tag);
        ASSERT_NE(item.image, nullptr);
        // The request still carries an image object, but one without pixels, so a receiver must
        // expect an empty picture as well as a drawn one.
        EXPECT_TRUE(item.image->isNull());
        EXPECT_EQ(item.status, 3);
    }
    EXPECT_FALSE(QPixmap(QStringLiteral(":/overlays/RollUp")).isNull());
}
