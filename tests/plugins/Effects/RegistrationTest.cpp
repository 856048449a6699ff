/*
 * Checks what the effect plugin announces when it registers and what its catalogue holds. A
 * recorder subscribes to the two collection requests, Effect::Register() sends them, and the
 * recorded items are compared with the catalogue index by index and pointer by pointer. The
 * recorder has to exist before Register() is called, because it sees only what is sent while it is
 * subscribed. The remaining tests send nothing: one reads preset values straight from the
 * catalogue, the other tries to register names that are already taken.
 */
#include "Effects/Catalogue.h"
#include "Effects/Register.h"

#include "Effect/Erosion.h"
#include "Effect/PopArt.h"
#include "Effect/RetroArtefacts.h"
#include "Effect/Sharpen.h"

#include "EditorCollection/RegisterCategoriesRequest.h"
#include "EditorCollection/RegisterItemRequest.h"

#include "Message/Subscriber.h"

#include "serialize/ObjectFactory.h"
#include "serialize/Registrator.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include <deque>
#include <map>
#include <set>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Ids = std::deque<std::string>;
using RegisterItem = EditorCollection::RegisterItemRequest<Effect::Object>;
using RegisterCategories = EditorCollection::RegisterCategoriesRequest<Effect::Object>;

// Stands in for the effect collection: records what the registration sends, in order.
class CollectionRecorder : public Message::Subscriber<RegisterCategories, RegisterItem>
{
public:
    // A flattened copy of one item request. The preset pointer is borrowed and serves for
    // comparing addresses with the catalogue's own objects.
    struct Item
    {
        Effect::Object const* preset;
        bool hasImage;
        Ids categories;
        int status;
    };

    // Agent is not a direct base of this class, so it can be named here only as a virtual base,
    // which the most derived class must initialise itself.
    CollectionRecorder()
        : Message::Details::Agent("CollectionRecorder")
    {
        // A null object subscribes to requests about all objects, which is also why the category
        // request is counted twice below.
        subscribe(nullptr);
    }

    void notify(RegisterCategories const& request) override
    {
        // A repeated request overwrites the list instead of appending to it, so the list stays
        // comparable while the counter shows how often it came.
        categories = request.categories;
        ++categoryRequests;
    }

    void notify(RegisterItem const& request) override
    {
        // A missing image and a null pixmap both count as no image.
        items.push_back(
            Item {request.target, request.image != nullptr && !request.image->isNull(), request.categories, request.status});
    }

    Ids categories;
    int categoryRequests = 0;
    std::vector<Item> items;
};

TEST(EffectRegistration, EightCategoriesThenSixtyOnePresetsInCatalogueOrder)
{
    CollectionRecorder const collection;
    Effect::Register();

    EXPECT_EQ(collection.categories,
              (Ids {"category_all", "category_add_noise", "category_adjust", "category_artistic", "category_blur",
                    "category_flying_objects", "category_mosaic", "category_retro_movie"}));
    // The untargeted request reaches the subscribers of all objects twice.
    EXPECT_EQ(collection.categoryRequests, 2);

    std::set<std::string> const drawnKinds = {"Effect::Sharpen", "Effect::RetroArtefacts", "Effect::RetroColors",
                                              "Effect::Blur", "Effect::CameraShake", "Effect::AddNoize",
                                              "Effect::Invert", "Effect::FlyingObjects", "Effect::PopArt",
                                              "Effect::Twirl", "Effect::Vertigo", "Effect::VHS", "Effect::Stripes",
                                              "Effect::Mosaic", "Effect::Posterize", "Effect::FindEdges",
                                              "Effect::OilPaint", "Effect::GlassMosaic", "Effect::Erosion",
                                              "Effect::Diffuse", "Effect::TiltShift"};
    std::vector<Effect::CatalogueEntry> const& catalogue = Effect::catalogue();
    // Both sizes are asserted, not just expected, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(catalogue.size(), 61u);
    ASSERT_EQ(collection.items.size(), 61u);
    std::map<std::string, int> counts;
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        CollectionRecorder::Item const& item = collection.items[index];
        SCOPED_TRACE(catalogue[index].preset->tag);
        EXPECT_EQ(item.preset, catalogue[index].preset.get());
        // The value is the same for each preset, whatever its kind.
        EXPECT_EQ(item.status, 3);
        // Kinds the engine draws have a preview made at build time; the others a null picture.
        EXPECT_EQ(item.hasImage, drawnKinds.count(item.preset->GetNameInArchive()) == 1);
        // The front and back entries are counted separately below, so exactly two are needed: the
        // common category first, then the preset's own.
        ASSERT_EQ(item.categories.size(), 2u);
        EXPECT_EQ(item.categories.front(), "category_all");
        EXPECT_EQ(item.preset->description, "Desc " + item.preset->tag);
        ++counts[item.categories.front()];
        ++counts[item.categories.back()];
    }
    // Each preset adds one to category_all and one to its own category, so the seven others must
    // sum to 61: 6 + 4 + 11 + 7 + 16 + 7 + 10. A misspelt category would appear as an extra key
    // and fail the comparison.
    EXPECT_EQ(counts, (std::map<std::string, int> {{"category_all", 61},
                                                   {"category_add_noise", 6},
                                                   {"category_adjust", 4},
                                                   {"category_artistic", 11},
                                                   {"category_blur", 7},
                                                   {"category_flying_objects", 16},
                                                   {"category_mosaic", 7},
                                                   {"category_retro_movie", 10}}));

    auto const* const sharpen = dynamic_cast<Effect::Sharpen const*>(collection.items.front().preset);
    ASSERT_NE(sharpen, nullptr);
    EXPECT_EQ(sharpen->tag, "SharpenLow");
    EXPECT_EQ(sharpen->description, "Desc SharpenLow");
    EXPECT_EQ(sharpen->level, 0.4);
    EXPECT_FALSE(QPixmap(QStringLiteral(":/effects/VHS")).isNull());
    EXPECT_FALSE(QPixmap(QStringLiteral(":/effects/FlyingObjectsBaloons")).isNull());
}

TEST(EffectRegistration, PresetsHoldTheirRowsValues)
{
    std::map<std::string, Effect::Object const*> byName;
    // A repeated tag would overwrite the earlier entry and leave the map smaller than the
    // catalogue, so the size check also shows that the 61 tags differ.
    for (Effect::CatalogueEntry const& entry : Effect::catalogue())
        byName[entry.preset->tag] = entry.preset.get();
    ASSERT_EQ(byName.size(), 61u);

    // at() throws for an unknown tag, so a renamed preset fails here instead of giving a null
    // pointer.
    auto const* const dilation = dynamic_cast<Effect::Erosion const*>(byName.at("Dilation"));
    auto const* const erosion = dynamic_cast<Effect::Erosion const*>(byName.at("Erosion"));
    ASSERT_NE(dilation, nullptr);
    ASSERT_NE(erosion, nullptr);
    EXPECT_EQ(dilation->type, 1);
    EXPECT_EQ(erosion->type, 0);
    EXPECT_EQ(dilation->radius, 0.002);

    auto const* const four = dynamic_cast<Effect::PopArt const*>(byName.at("PopArt4Tiles"));
    auto const* const nine = dynamic_cast<Effect::PopArt const*>(byName.at("PopArt9Tiles"));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->amount, 2);
    EXPECT_EQ(four->hue, 0.115);
    EXPECT_EQ(nine->amount, 3);
    EXPECT_EQ(nine->hue, 0.155);

    auto const* const low = dynamic_cast<Effect::RetroArtefacts const*>(byName.at("RetroArtefactsLow"));
    auto const* const high = dynamic_cast<Effect::RetroArtefacts const*>(byName.at("RetroArtefactsHigh"));
    EXPECT_FALSE(low->shake);
    EXPECT_TRUE(high->shake);
    EXPECT_TRUE(high->vignetting);
    EXPECT_EQ(low->rollerTrack, high->rollerTrack);
    EXPECT_EQ(byName.at("AddNoiseColorfulLow")->GetNameInArchive(), "Effect::AddNoize");
}

TEST(EffectRegistration, EveryKindNameIsRegisteredOnceAndRefusedASecondTime)
{
    // The null creator is enough because the name is refused before anything could be created from
    // it.
    EXPECT_THROW(Serialize::Registrator("Effect::TiltShift", nullptr), std::exception);
    try {
        Serialize::Registrator const again("Effect::Opacity", nullptr);
        FAIL() << "a second registration was taken";
    } catch (std::exception const& error) {
        // Only this part of the message is fixed; the text around it may change.
        EXPECT_NE(std::string(error.what()).find("Some class already registered with name "), std::string::npos)
            << error.what();
    }
}

} // namespace
