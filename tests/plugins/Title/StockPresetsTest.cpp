/*
 * Checks the contents of every stock title preset against a table of script ids and item kinds,
 * and a few presets in detail against the markup and transform functions. Each check fills a fresh
 * preset from its provider, because filling the same provider twice doubles the items. The fixture
 * points PELORIN_RESOURCES at the source tree, since the SVG pictures are read while a preset is
 * filled. The last test loads each picture file by itself and checks its animation and its
 * adjustable colours.
 */
#include "Title/Markup.h"
#include "Title/StockPresets.h"

#include "SvgDocument.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Overlay::Item;

// The stock SVG pictures are read from the source tree.
class StockTitlePresets : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("PELORIN_RESOURCES", PELORIN_SOURCE_DIR); }
    // Cleared again so that tests from other files in the same program do not read from the source
    // tree by accident.
    void TearDown() override { qunsetenv("PELORIN_RESOURCES"); }

    // Fills a preset without setting a tag or description. The preset is copied out, so the result
    // does not depend on the life of the local provider.
    template <class Provider>
    static Overlay::Preset filled()
    {
        Provider provider;
        return *provider.preset();
    }
};

struct PresetRow
{
    char const* name;
    // Called anew by each test, so no test sees items left behind by another.
    std::function<Overlay::Preset()> make;
    // Several titles share the id "Empty". FadeInOut has an empty string instead, which is a
    // different value and has to stay different.
    char const* scriptId;
    // One letter per item, in order: T a text block, S an SVG picture.
    char const* kinds;
};

// Like filled(), but sets the tag and description before filling, so the table test can check that
// both reach the preset. Being a free function template, its instances can stand in the table.
template <class Provider>
Overlay::Preset fillStock()
{
    Provider provider;
    provider.tag = "tag";
    provider.description = "description";
    return *provider.preset();
}

std::vector<PresetRow> const& presetRows()
{
    using namespace Overlay;
    // Built on the first call and holding only functions, so no picture is read before SetUp has
    // set the resource folder. The rows follow the order in which the titles are registered.
    static std::vector<PresetRow> const rows = {
        {"Frame", fillStock<PresetFrame>, "Frame", "TS"},
        {"HeartLabel", fillStock<PresetHeartLabel>, "HeartLabel", "ST"},
        {"DoodleFriendship", fillStock<PresetDoodleFriendship>, "DoodleFriendship", "ST"},
        {"RibbonTheEnd", fillStock<PresetRibbonTheEnd>, "RibbonTheEnd", "ST"},
        {"LabelGeometric", fillStock<PresetLabelGeometric>, "LabelGeometric", "STT"},
        {"DiamondLabel", fillStock<PresetDiamondLabel>, "DiamondLabel", "STT"},
        {"ModernRibbon", fillStock<PresetModernRibbon>, "ModernRibbon", "STT"},
        {"RibbonAndStars", fillStock<PresetRibbonAndStars>, "RibbonAndStars", "ST"},
        {"SimpleStars", fillStock<PresetSimpleStars>, "SimpleStars", "ST"},
        {"SunLabel", fillStock<PresetSunLabel>, "SunLabel", "SSTT"},
        {"Line", fillStock<PresetLine>, "Line", "STT"},
        {"TvExperts", fillStock<PresetTvExperts>, "TvExperts", "STT"},
        {"FadeInOut", fillStock<PresetFadeInOut>, "", "T"},
        {"TwoLines", fillStock<PresetTwoLines>, "Empty", "TT"},
        {"RollDown", fillStock<PresetRollDown>, "Empty", "T"},
        {"RollUp", fillStock<PresetRollUp>, "Empty", "T"},
        {"RollLeft", fillStock<PresetRollLeft>, "Empty", "T"},
        {"RollRight", fillStock<PresetRollRight>, "Empty", "T"},
        {"Credits", fillStock<PresetCredits>, "Credits", "TT"},
        {"Overlap", fillStock<PresetOverlap>, "Overlap", "TT"},
        {"Drifting", fillStock<PresetDrifting>, "Drifting", "TT"},
        {"Typewriter", fillStock<PresetTypewriter>, "Empty", "T"},
        {"ZoomOut", fillStock<PresetZoomOut>, "Empty", "T"},
        {"ZoomIn", fillStock<PresetZoomIn>, "Empty", "T"},
        {"SimpleText", fillStock<PresetSimpleText>, "Empty", "T"},
    };
    return rows;
}

TEST_F(StockTitlePresets, EveryPresetHasItsScriptSpeedAndItems)
{
    // Guards against a row being dropped from the table, which the loop alone would not notice.
    ASSERT_EQ(presetRows().size(), 25u);
    for (PresetRow const& row : presetRows()) {
        SCOPED_TRACE(row.name);
        Overlay::Preset const preset = row.make();
        EXPECT_EQ(preset.scriptId, row.scriptId);
        EXPECT_EQ(preset.scriptSpeed, 1.0);
        EXPECT_EQ(preset.tag, "tag");
        EXPECT_EQ(preset.description, "description");
        std::string kinds;
        for (Item const& item : preset.items) {
            // The letters are gathered in item order, so SunLabel must give SSTT: two pictures,
            // then two texts. An item of any other type adds a question mark, which matches no
            // row.
            kinds += item.type == Item::TextType ? 'T' : item.type == Item::SvgType ? 'S' : '?';
            EXPECT_EQ(item.editTime, 1.0);
            EXPECT_FALSE(item.outline.enabled);
            EXPECT_EQ(item.outline.width, 0);
            // Every stock picture is in the SVG folder, and every text is in the default font.
            EXPECT_NE(item.text.find(item.type == Item::SvgType ? "<svg" : "Lucida Grande"), std::string::npos);
            // A picture carries an outline colour even though its outline is disabled and has
            // width 0. The colour is opaque white, except for the opaque red of TvExperts.
            // Pictures have neither a script role nor a text width.
            if (item.type == Item::SvgType) {
                EXPECT_EQ(item.outline.color, row.name == std::string("TvExperts") ? 0xffff0000u : 0xffffffffu);
                EXPECT_TRUE(item.scriptRole.empty());
                EXPECT_EQ(item.textWidth, 0.0);
            }
        }
        EXPECT_EQ(kinds, row.kinds);
    }
}

// Compares one radius per item, in item order, with 0 for a straight one. The two texts of
// DiamondLabel have opposite signs, 1.2 and -1.2, while only the first text of ModernRibbon is
// bent. In both, the leading 0 belongs to the picture.
TEST_F(StockTitlePresets, OnlyThreeTextsCarryAnArc)
{
    for (PresetRow const& row : presetRows()) {
        SCOPED_TRACE(row.name);
        Overlay::Preset const preset = row.make();
        std::vector<double> arcs;
        for (Item const& item : preset.items)
            arcs.push_back(item.arcRadius);
        std::string const name = row.name;
        if (name == "DiamondLabel")
            EXPECT_EQ(arcs, (std::vector<double> {0, 1.2, -1.2}));
        else if (name == "ModernRibbon")
            EXPECT_EQ(arcs, (std::vector<double> {0, 3.7, 0}));
        else
            EXPECT_EQ(arcs, std::vector<double>(preset.items.size(), 0.0));
    }
}

// Takes sample items and compares them with what the markup and transform functions return for the
// expected arguments. A change inside those functions moves both sides alike, so this test guards
// the arguments the presets pass, not the markup itself.
TEST_F(StockTitlePresets, RowsKeepTheirPlacementRoleAndMarkup)
{
    Overlay::Preset const frame = filled<Overlay::PresetFrame>();
    EXPECT_EQ(frame.items[0].text,
              Overlay::createTitleText("TITLE TEXT", Overlay::defaultFont(), 120, 0xffffffffu, 0, Overlay::TextAlignCenter));
    EXPECT_EQ(frame.items[0].transform.toQTransform(), Overlay::createItemTransform(337, 298, 0.625, 0.625, 0).toQTransform());
    EXPECT_EQ(frame.items[0].scriptRole, "Fade In Out");
    EXPECT_EQ(frame.items[0].textWidth, 997);
    // The picture of Frame comes after its text, unlike in the other titles with a picture, so the
    // index here is 1.
    EXPECT_EQ(frame.items[1].text, Overlay::createSvgText("Frame.svg"));
    EXPECT_EQ(frame.items[1].transform.toQTransform(), Overlay::createItemTransform(113, 269, 1.77, 1.77, 0).toQTransform());

    Overlay::Preset const tv = filled<Overlay::PresetTvExperts>();
    EXPECT_EQ(tv.items[0].transform.toQTransform(), Overlay::createItemTransform(34, 544, 1.0, 1.0, 0).toQTransform());

    Overlay::Preset const stars = filled<Overlay::PresetRibbonAndStars>();
    // Here 337 is the angle in degrees, the same direction as -23. In Frame above the same number
    // is the horizontal offset.
    EXPECT_EQ(stars.items[1].transform.toQTransform(), Overlay::createItemTransform(469, 405, 0.625, 0.625, 337).toQTransform());

    Overlay::Preset const overlap = filled<Overlay::PresetOverlap>();
    // The subtitle is opaque yellow and left-aligned, unlike the centred white text of Frame.
    EXPECT_EQ(overlap.items[1].text,
              Overlay::createTitleText("Subtitle", Overlay::defaultFont(), 100, 0xffffff00u, 0, Overlay::TextAlignLeft));
    EXPECT_TRUE(overlap.items[0].scriptRole.empty());

    Overlay::Preset const credits = filled<Overlay::PresetCredits>();
    QString const line
        = Overlay::createTitleLine("Name Description", Overlay::defaultFont(), 80, 0xffffffffu, 0, Overlay::TextAlignCenter);
    // The second text is the same line three times, joined as bare paragraphs without a document
    // head.
    EXPECT_EQ(credits.items[1].text, Overlay::createTitleMultilineText({line, line, line}));
    EXPECT_EQ(credits.items[1].scriptRole, "Roll Up");

    Overlay::Preset const heart = filled<Overlay::PresetHeartLabel>();
    EXPECT_EQ(heart.items[1].text,
              Overlay::createTitleMultilineText(
                  {Overlay::createTitleLine("ALWAYS LOVE", Overlay::defaultFont(), 50, 0xffffffffu, 0, Overlay::TextAlignCenter),
                   Overlay::createTitleLine("YOU", Overlay::defaultFont(), 50, 0xffffffffu, 0, Overlay::TextAlignCenter)}));
    EXPECT_TRUE(heart.items[1].scriptRole.empty());
}

// Calling preset() appends to the items already there, so the count goes from 1 to 2. Code that
// wants a clean preset needs a new provider, as filled() and fillStock() use.
TEST_F(StockTitlePresets, FillingAgainAppendsTheItemsOnceMore)
{
    Overlay::PresetRollUp provider;
    EXPECT_EQ(provider.preset()->items.size(), 1u);
    EXPECT_EQ(provider.preset()->items.size(), 2u);
}

} // namespace

namespace {

// The hand-drawn pictures: each one is read by the scene items library with its own size,
// animated, closing in its last second, and has parts that take the outline colour.
TEST_F(StockTitlePresets, EveryStockPictureIsAnimatedWithAClosingPart)
{
    // Thirteen files serve the twelve titles that have pictures, because SunLabel uses two.
    for (char const* file : {"Frame.svg", "HeartLabel.svg", "DoodleFriendship.svg", "RibbonTheEnd.svg",
                             "LabelGeometric.svg", "DiamondLabel.svg", "ModernRibbon.svg", "RibbonAndStars.svg",
                             "SimpleStars.svg", "SunLabel-1.svg", "SunLabel-2.svg", "Line.svg", "TV.svg"}) {
        SCOPED_TRACE(file);
        std::string const text = Overlay::createSvgText(file);
        // A file that cannot be found gives an empty text, so this also catches a wrong or missing
        // file name.
        ASSERT_FALSE(text.empty());
        SvgDocument document(QString::fromStdString(text));
        EXPECT_FALSE(document.viewBox().isEmpty());
        EXPECT_TRUE(document.isAnimated());
        // The times are in milliseconds: of the 5000 in all, the closing part takes the last 1000,
        // from 4000 on.
        EXPECT_EQ(document.animationDurationTotal(), 5000);
        EXPECT_EQ(document.animationConclusionDuration(), 1000);
        // The attributes are prepared first and the text is taken only afterwards, so a rewrite
        // made by the preparation itself does not count as a change of colour.
        document.prepareAdjustedAttibutes({"fill", "stroke"});
        QByteArray const before = document.text();
        document.adjustAttribute("fill", "#00ff00");
        document.adjustAttribute("stroke", "#00ff00");
        // One changed part is enough, whether by its fill or by its stroke.
        EXPECT_NE(document.text(), before);
    }
}

} // namespace
