// The collection controllers of transitions, effects and titles take in what their stock groups
// register at start-up, and answer the stock query with it. Every name a stock group registers,
// and every effect kind's name, has a display text.
#include "EditorCollection/Controller.h"
#include "EditorCollection/GetStockCollectionNotification.h"
#include "EditorCollection/GetStockCollectionRequest.h"
#include "EditorCollection/Translator.h"
#include "Effect/Object.h"
#include "Effects/Catalogue.h"
#include "Effects/Register.h"
#include "Title/Preset.h"
#include "Title/Register.h"
#include "Title/StockCatalogue.h"
#include "Transition/Catalogue.h"
#include "Transition/Object.h"
#include "Transition/Register.h"

#include "Connection/Synchronizer.h"
#include "serialize/ISerializable.h"
#include "serialize/ObjectFactory.h"

#include "DisplayTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Asks for the stock collection of items of type T and keeps the answer to its own key.
template <class T>
class StockQuery
    : public Message::Publisher<EditorCollection::GetStockCollectionRequest<T>>
    , public Message::Subscriber<EditorCollection::GetStockCollectionNotification<T>>
{
public:
    StockQuery()
        : Message::Details::Agent("StockQuery")
    {
        this->subscribe(&key);
    }

    EditorCollection::Container<T> const* ask()
    {
        answer = nullptr;
        EditorCollection::GetStockCollectionRequest<T> request;
        request.target = &key;
        this->publish(request);
        return answer;
    }

    void notify(EditorCollection::GetStockCollectionNotification<T> const& notification) override
    {
        answer = notification.container;
    }

private:
    T const key;
    EditorCollection::Container<T> const* answer = nullptr;
};

// A browser page: brings the stock container into the collection at start-up.
template <class T>
class StockPage : public EditorCollection::View<T>
{
public:
    StockPage()
        : Message::Details::Agent("StockPage")
    {
        container.stock = true;
        typename Message::View<EditorCollection::Container<T>>::SetterChain(*this, &container, false);
    }

    ~StockPage() override
    {
        this->doRemove(&container);
    }

    EditorCollection::Container<T> container;
};

// The presets of catalogue entries, in catalogue order.
template <class Entries>
auto presetsOf(Entries const& entries)
{
    std::vector<typename decltype(Entries::value_type::preset)::element_type const*> presets;
    for (auto const& entry : entries)
        presets.push_back(entry.preset.get());
    return presets;
}

// Each stock group: its registration, and its items in catalogue order.
struct TransitionGroup
{
    using Item = Transition::Object;
    static void registerStock() { Transition::Register(); }
    static std::vector<Item const*> catalogue() { return presetsOf(Transition::catalogue()); }
    static constexpr std::size_t categoryCount = 11;
};

struct EffectGroup
{
    using Item = Effect::Object;
    static void registerStock() { Effect::Register(); }
    static std::vector<Item const*> catalogue() { return presetsOf(Effect::catalogue()); }
    static constexpr std::size_t categoryCount = 8;
};

struct TitleGroup
{
    using Item = Overlay::Preset;
    static void registerStock() { Overlay::Register(); }
    static std::vector<Item const*> catalogue()
    {
        std::vector<Item const*> items;
        for (auto const& title : Overlay::stockCatalogue())
            items.push_back(title.provider().preset());
        return items;
    }
    static constexpr std::size_t categoryCount = 3;
};

template <class Group>
class StockCollection : public testing::Test
{
protected:
    Connection::Synchronizer synchronizer;
    EditorCollection::Controller<typename Group::Item> controller;
    StockQuery<typename Group::Item> query;
    StockPage<typename Group::Item> page;
};

using Groups = testing::Types<TransitionGroup, EffectGroup, TitleGroup>;
TYPED_TEST_SUITE(StockCollection, Groups, ); // the empty argument: the default test names

TYPED_TEST(StockCollection, TheRegisteredCatalogueBecomesTheStockCollectionInOrder)
{
    TypeParam::registerStock();

    auto const* stock = this->query.ask();
    ASSERT_EQ(stock, &this->page.container);
    EXPECT_EQ(stock->categories.size(), TypeParam::categoryCount);
    EXPECT_EQ(stock->categories.front(), "category_all");
    auto const catalogue = TypeParam::catalogue();
    ASSERT_EQ(stock->items.size(), catalogue.size());
    for (std::size_t index = 0; index < catalogue.size(); ++index)
    {
        EXPECT_EQ(stock->items[index], catalogue[index]) << index;
        EXPECT_EQ(stock->item2status.at(stock->items[index]), 3) << index;
    }
    EXPECT_EQ(stock->category2items.at("category_all").size(), catalogue.size());
}

template <class Group>
class StockNames : public StockCollection<Group>
{
};

using NamedGroups = testing::Types<TransitionGroup, EffectGroup, TitleGroup>;
TYPED_TEST_SUITE(StockNames, NamedGroups, );

TYPED_TEST(StockNames, EveryRegisteredIdHasADisplayText)
{
    TypeParam::registerStock();

    auto const* stock = this->query.ask();
    ASSERT_NE(stock, nullptr);
    ASSERT_FALSE(stock->items.empty());
    EXPECT_EQ(DisplayTexts::withoutText(DisplayTexts::shownIds(*stock)), std::vector<std::string>());
    // Lists that go by the name, as the slideshow's choice of transition, keep every item.
    std::set<QString> names;
    for (auto const* item : stock->items)
        EXPECT_TRUE(names.insert(Translator::translate(item->tag)).second) << item->tag;
}

// Effects put on a clip by a tool, not from the stock, show their kind's own name.
TEST(EffectKindNames, EveryKindHasADisplayText)
{
    char const* const kinds[] = {
        "AutoEnhance", "Sharpen", "RetroArtefacts", "RetroColors", "Flip", "Mirror", "Blur", "CameraShake",
        "AddNoize", "Invert", "FlyingObjects", "PictureInPicture", "SideBySide", "Cutaway", "ChromaKey",
        "Opacity", "PopArt", "Twirl", "Vertigo", "VHS", "Stripes", "Mosaic", "ManualEnhance", "Posterize",
        "FindEdges", "OilPaint", "GlassMosaic", "Erosion", "Diffuse", "TiltShift", "Crop", "Mask", "Zoom",
        "PanAndZoom", "Transpose", "FishEye", "ColorBrush", "FilmStrip", "ColorMixBurn", "ColorMixDistinguish",
        "ColorMixExchange", "ColorMixField"};
    std::set<std::uint32_t> kindIds;
    std::set<std::string> tags;
    for (char const* kind : kinds)
    {
        std::string const name = std::string("Effect::") + kind;
        std::unique_ptr<Serialize::ISerializable> const object(Serialize::ObjectFactory().CreateObject(name.c_str()));
        auto const* const effect = dynamic_cast<Effect::Object const*>(object.get());
        ASSERT_NE(effect, nullptr) << name;
        kindIds.insert(effect->id);
        tags.insert(effect->tag);
    }
    // The list holds every kind: their type ids run from 1 to 42.
    ASSERT_EQ(kindIds.size(), 42u);
    EXPECT_EQ(*kindIds.rbegin(), 42u);
    EXPECT_EQ(DisplayTexts::withoutText(tags), std::vector<std::string>());
}

} // namespace
