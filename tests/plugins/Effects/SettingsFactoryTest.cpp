/*
 * Checks how effect objects are turned into the engine's settings objects. Each test fills in an
 * effect, constructs a SettingsRequester on its address, and reads the settings and implementation
 * name from that requester, while the fixture's SettingsFactory is alive to supply the answer. The
 * tests never call the factory directly. Settings reflect the effect as it was when the requester
 * was constructed, so a test that changes the effect makes another requester. Pointers taken from
 * a requester are to be used only while it lives.
 */
#include "Effects/FlyingObjectsImageHolder.h"
#include "Effects/SettingsFactory.h"

#include "Effect/AddNoize.h"
#include "Effect/AutoEnhance.h"
#include "Effect/Blur.h"
#include "Effect/ChromaKey.h"
#include "Effect/Crop.h"
#include "Effect/Cutaway.h"
#include "Effect/FilmStrip.h"
#include "Effect/Flip.h"
#include "Effect/FlyingObjects.h"
#include "Effect/ManualEnhance.h"
#include "Effect/Mirror.h"
#include "Effect/PictureInPicture.h"
#include "Effect/SettingsRequester.h"
#include "Effect/SideBySide.h"
#include "Effect/Transpose.h"
#include "Effect/Zoom.h"

#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsEffectAddNoize.h"
#include "Zanvel/Proc/SettingsEffectChromakey.h"
#include "Zanvel/Proc/SettingsEffectFilmStrip.h"
#include "Zanvel/Proc/SettingsEffectFlip.h"
#include "Zanvel/Proc/SettingsEffectFlyingObjects.h"
#include "Zanvel/Proc/SettingsEffectMagicEnhance.h"
#include "Zanvel/Proc/SettingsEffectMirror.h"
#include "Zanvel/Proc/SettingsEffectSubFrame.h"
#include "Zanvel/Proc/SettingsEffectTranspose.h"
#include "Zanvel/Proc/SettingsEffectZoom.h"

#include "serialize/ObjectFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rect4 = std::array<double, 4>;

// Gives null both when the requester got no settings and when they are of another class, so a null
// check on the result covers both cases.
template <class SettingsClass>
SettingsClass const* settingsOf(Effect::SettingsRequester const& requester)
{
    return dynamic_cast<SettingsClass const*>(requester.settings);
}

// The factory is only held here, not called: googletest builds a new fixture for each test, so it
// exists before the first requester in the body and outlives the last one.
class EffectSettingsFactory : public testing::Test
{
protected:
    Effect::SettingsFactory const factory;
};

// Packs the corners as x1, y1, x2, y2, so that a whole rectangle can be compared at once with an
// expected row.
Rect4 sourceOf(Zanvel::Proc::SettingsEffectSubFrame const& frame)
{
    return {frame.sourceX1, frame.sourceY1, frame.sourceX2, frame.sourceY2};
}

Rect4 targetOf(Zanvel::Proc::SettingsEffectSubFrame const& frame)
{
    return {frame.targetX1, frame.targetY1, frame.targetX2, frame.targetY2};
}

TEST_F(EffectSettingsFactory, OnlyTheEnhancementsRunOnTheDefaultEngine)
{
    // The names go through the object factory, so this also shows that each of them is registered
    // and creates an Effect::Object.
    char const* const names[] = {"Effect::AutoEnhance", "Effect::Sharpen", "Effect::Invert", "Effect::Mosaic",
                                 "Effect::ManualEnhance", "Effect::Opacity", "Effect::Transpose",
                                 "Effect::ColorMixField", "Effect::PanAndZoom", "Effect::Mask"};
    for (char const* name : names) {
        SCOPED_TRACE(name);
        // Declared before the requester, so the effect is destroyed after it.
        std::unique_ptr<Serialize::ISerializable> const object(Serialize::ObjectFactory().CreateObject(name));
        auto const* const effect = dynamic_cast<Effect::Object const*>(object.get());
        ASSERT_NE(effect, nullptr);
        Effect::SettingsRequester const requester(effect);
        ASSERT_NE(requester.settings, nullptr);
        // The choice is checked by the stored id: 1 and 23 go to the default implementation, the
        // other names listed here to OGL.
        bool const enhances = effect->id == 1 || effect->id == 23;
        EXPECT_EQ(requester.implementationName,
                  enhances ? Zanvel::Proc::ImplNames::DEFAULT : Zanvel::Proc::ImplNames::OGL);
    }
}

TEST_F(EffectSettingsFactory, AutoEnhanceLevelsFollowTheFlags)
{
    // Four input flags, followed by the three levels expected from them.
    struct Row
    {
        bool magic, contrast, saturation, whiteBalance;
        int contrastLevel, saturationLevel, balance;
    };
    // Supplies the levels that conversion should leave alone, so the rows need not repeat the
    // class's defaults.
    Zanvel::Proc::SettingsEffectMagicEnhance const initial;
    // Magic alone sets both levels to 1, and autoContrast on top of it raises the contrast level
    // to 2. Without magic, saturation alone gives level 1, and a level whose flag is off keeps its
    // initial value. White balance follows its own flag.
    std::vector<Row> const rows = {
        {true, false, false, false, 1, 1, 0},
        {true, true, false, false, 2, 1, 0},
        {false, false, true, true, initial.autoContrastLevel, 1, 1},
        {false, false, false, false, initial.autoContrastLevel, initial.autoSaturationLevel, 0},
    };
    for (Row const& row : rows) {
        Effect::AutoEnhance enhance;
        enhance.magicEnhance = row.magic;
        enhance.autoContrast = row.contrast;
        enhance.autoSaturation = row.saturation;
        enhance.autoWhiteBalance = row.whiteBalance;
        Effect::SettingsRequester const requester(&enhance);
        auto const* const settings = settingsOf<Zanvel::Proc::SettingsEffectMagicEnhance>(requester);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->autoContrastLevel, row.contrastLevel);
        EXPECT_EQ(settings->autoSaturationLevel, row.saturationLevel);
        EXPECT_EQ(settings->autoWhiteBalance, row.balance);
    }
}

TEST_F(EffectSettingsFactory, HueIsBroughtIntoOneTurn)
{
    // The result lies in 0 to 359: -30 + 360 = 330, 400 - 360 = 40, and the full turns 360 and 720
    // both become 0. The negative row matters because % in C++ keeps the sign of the dividend, so
    // -30 % 360 is still -30.
    std::vector<std::pair<int, int>> const rows = {{-30, 330}, {400, 40}, {720, 0}, {360, 0}, {359, 359}};
    for (auto const& [hue, expected] : rows) {
        Effect::ManualEnhance enhance;
        enhance.hue = hue;
        Effect::SettingsRequester const requester(&enhance);
        ASSERT_NE(settingsOf<Zanvel::Proc::SettingsEffectMagicEnhance>(requester), nullptr);
        EXPECT_EQ(settingsOf<Zanvel::Proc::SettingsEffectMagicEnhance>(requester)->hue, expected) << hue;
    }
}

TEST_F(EffectSettingsFactory, ChromaKeyNoiseIsDividedAndTheColourLosesItsAlpha)
{
    Effect::ChromaKey key;
    // The divisor is 256, so 256 becomes exactly 1.0, whereas the hue tolerance below passes
    // through unchanged.
    key.noiseLevel = 256;
    key.hueTolerance = 80;
    // The top byte, 0x80, is dropped, and the remaining bytes are red 0x12, green 0x34 and blue
    // 0x56.
    key.color = 0x80123456u;
    Effect::SettingsRequester const requester(&key);
    auto const* const settings = settingsOf<Zanvel::Proc::SettingsEffectChromakey>(requester);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetNoiseLevel(), 1.0);
    EXPECT_EQ(settings->GetHueTolerance(), 80);
    EXPECT_EQ(settings->red, 0x12);
    EXPECT_EQ(settings->green, 0x34);
    EXPECT_EQ(settings->blue, 0x56);
    key.noiseLevel = 0;
    // The first requester already holds converted settings, so the changed noise level needs a new
    // one.
    Effect::SettingsRequester const quiet(&key);
    EXPECT_EQ(settingsOf<Zanvel::Proc::SettingsEffectChromakey>(quiet)->GetNoiseLevel(), 0.0);
}

TEST_F(EffectSettingsFactory, NoiseLevelIsClampedAndAStrangeTypeStaysColourful)
{
    struct Row
    {
        int type;
        double level;
        int expectedType;
        double expectedLevel;
    };
    // Level 1.7 is cut to 1.0 and -0.2 to 0.0, and type 5 becomes 1 while its level is kept. NaN
    // has its own row because it compares false with both limits and could slip through a simple
    // clamp; it must come out as 0.0.
    std::vector<Row> const rows = {{0, 1.7, 0, 1.0}, {1, -0.2, 1, 0.0}, {5, 0.3, 1, 0.3},
                                   {0, std::numeric_limits<double>::quiet_NaN(), 0, 0.0}};
    for (Row const& row : rows) {
        Effect::AddNoize noise;
        noise.type = row.type;
        noise.level = row.level;
        Effect::SettingsRequester const requester(&noise);
        auto const* const settings = settingsOf<Zanvel::Proc::SettingsEffectAddNoize>(requester);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->type, row.expectedType);
        EXPECT_EQ(settings->level, row.expectedLevel);
    }
}

TEST_F(EffectSettingsFactory, FlipAndMirrorMembers)
{
    Effect::Flip flip;
    flip.vertical = true;
    Effect::SettingsRequester const flipped(&flip);
    // Both members are checked, since only one flag is set and a swap of the two would show here.
    EXPECT_FALSE(settingsOf<Zanvel::Proc::SettingsEffectFlip>(flipped)->horizontal);
    EXPECT_TRUE(settingsOf<Zanvel::Proc::SettingsEffectFlip>(flipped)->vertical);

    Effect::Mirror mirror;
    mirror.vertical = 1;
    // A value of 7 must come out as 2, while the vertical value 1 above is kept.
    mirror.horizontal = 7;
    Effect::SettingsRequester const mirrored(&mirror);
    EXPECT_EQ(settingsOf<Zanvel::Proc::SettingsEffectMirror>(mirrored)->vertical, 1);
    EXPECT_EQ(settingsOf<Zanvel::Proc::SettingsEffectMirror>(mirrored)->horizontal, 2);
}

TEST_F(EffectSettingsFactory, PictureInPictureRectanglesCutWhatFallsOutside)
{
    // Offset and scale place the inset in a unit frame. The expected source is the part of the
    // picture still visible, and the target is where that part lands.
    struct Row
    {
        double offsetX, offsetY, scaleX, scaleY;
        Rect4 source, target;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // In the second row the inset spans x from 0.75 to 1.25, so the target stops at 1 and only the
    // left half of the source is left. In the third it spans -0.25 to 0.25, so the right half is
    // left. The fractions are exact in binary, which lets the rectangles be compared without a
    // tolerance.
    std::vector<Row> const rows = {
        {0.5, 0.0, 0.5, 0.5, {0, 0, 1, 1}, {0.5, 0, 1, 0.5}},
        {0.75, 0.0, 0.5, 0.5, {0, 0, 0.5, 1}, {0.75, 0, 1, 0.5}},
        {-0.25, 0.0, 0.5, 0.5, {0.5, 0, 1, 1}, {0, 0, 0.25, 0.5}},
        // A scale of no size shows nothing and divides by nothing; a NaN stands for the default.
        {0.5, 0.0, 0.0, 0.5, {0, 0, 1, 1}, {0.5, 0, 0.5, 0.5}},
        {nan, 0.0, 0.5, nan, {0, 0, 1, 1}, {0.5, 0, 1, 0.5}},
    };
    for (Row const& row : rows) {
        Effect::PictureInPicture inset;
        inset.offsetX = row.offsetX;
        inset.offsetY = row.offsetY;
        inset.scaleX = row.scaleX;
        inset.scaleY = row.scaleY;
        Effect::SettingsRequester const requester(&inset);
        auto const* const frame = settingsOf<Zanvel::Proc::SettingsEffectSubFrame>(requester);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(sourceOf(*frame), row.source) << row.offsetX << " " << row.scaleX;
        EXPECT_EQ(targetOf(*frame), row.target) << row.offsetX << " " << row.scaleX;
    }
}

TEST_F(EffectSettingsFactory, SideBySideAndCutawayRectangles)
{
    Effect::SideBySide side;
    Effect::SettingsRequester const right(&side);
    // The default mode takes the right half of the picture and puts it in the right half of the
    // frame, so nothing is stretched.
    EXPECT_EQ(sourceOf(*settingsOf<Zanvel::Proc::SettingsEffectSubFrame>(right)), (Rect4 {0.5, 0, 1, 1}));
    EXPECT_EQ(targetOf(*settingsOf<Zanvel::Proc::SettingsEffectSubFrame>(right)), (Rect4 {0.5, 0, 1, 1}));
    // A mode of 7 falls back to the whole frame as the target.
    side.mode = 7;
    Effect::SettingsRequester const whole(&side);
    EXPECT_EQ(targetOf(*settingsOf<Zanvel::Proc::SettingsEffectSubFrame>(whole)), (Rect4 {0, 0, 1, 1}));
    Effect::Cutaway cutaway;
    Effect::SettingsRequester const cut(&cutaway);
    EXPECT_EQ(sourceOf(*settingsOf<Zanvel::Proc::SettingsEffectSubFrame>(cut)), (Rect4 {0, 0, 1, 1}));
}

TEST_F(EffectSettingsFactory, TheKindComesFromTheClassNotFromTheStoredId)
{
    // A blur that claims to be a cutaway converts as a blur: nothing throws, nothing is framed.
    Effect::Blur blur;
    // The id now contradicts the class. Had the id decided, the blur would be treated as a Cutaway
    // and come back with sub-frame settings.
    blur.id = Effect::Cutaway::ID;
    Effect::SettingsRequester const requester(&blur);
    EXPECT_NE(requester.settings, nullptr);
    EXPECT_EQ(settingsOf<Zanvel::Proc::SettingsEffectSubFrame>(requester), nullptr);

    // A plain record gets no settings, whatever id it carries.
    for (std::uint32_t const id : {0u, 14u, 43u}) {
        Effect::Object plain;
        plain.id = id;
        Effect::SettingsRequester const none(&plain);
        EXPECT_EQ(none.settings, nullptr) << id;
        // An effect without settings leaves no implementation name either, so the two can be
        // tested together.
        EXPECT_TRUE(none.implementationName.empty());
    }
}

TEST_F(EffectSettingsFactory, FilmStripTransposeCropAndZoom)
{
    Effect::FilmStrip strip;
    Effect::SettingsRequester const first(&strip);
    EXPECT_EQ(settingsOf<Zanvel::Proc::SettingsEffectFilmStrip>(first)->GetType(),
              Zanvel::Proc::SettingsEffectFilmStrip::Classic);
    // The effect and the settings number their types differently: 2 here becomes 3 there, so a
    // plain cast between them would pick the wrong strip.
    strip.type = 2;
    Effect::SettingsRequester const third(&strip);
    EXPECT_EQ(static_cast<int>(settingsOf<Zanvel::Proc::SettingsEffectFilmStrip>(third)->GetType()), 3);

    // Angles are rounded to the nearest quarter turn and wrapped to 0 to 3. 45 rounds up to 1 and
    // 44 down to 0; 315 is 3.5 quarters, which rounds to 4 and wraps to 0. 2000000000 leaves 200
    // after whole turns, which is nearest to 2 quarters.
    std::vector<std::pair<int, int>> const turns = {{0, 0}, {90, 1}, {270, 3}, {450, 1}, {-90, 3}, {2000000000, 2},
                                                       {45, 1}, {44, 0}, {315, 0}};
    for (auto const& [angle, quarterTurns] : turns) {
        Effect::Transpose turn;
        turn.angle = angle;
        Effect::SettingsRequester const requester(&turn);
        EXPECT_EQ(settingsOf<Zanvel::Proc::SettingsEffectTranspose>(requester)->quarterTurns, quarterTurns) << angle;
    }

    Effect::Crop crop;
    Effect::SettingsRequester const cropped(&crop);
    // Crop and Zoom share one settings class, and the mode tells them apart: 1 for a crop, 0 for a
    // zoom.
    auto const* const cropZoom = settingsOf<Zanvel::Proc::SettingsEffectZoom>(cropped);
    EXPECT_EQ(cropZoom->mode, 1);
    EXPECT_EQ(cropZoom->GetPartIn(), 0.0);
    EXPECT_EQ(cropZoom->left, 0.25);
    Effect::Zoom zoom;
    Effect::SettingsRequester const zoomed(&zoom);
    EXPECT_EQ(settingsOf<Zanvel::Proc::SettingsEffectZoom>(zoomed)->mode, 0);
    EXPECT_EQ(settingsOf<Zanvel::Proc::SettingsEffectZoom>(zoomed)->GetPartOut(), 0.1);
}

TEST_F(EffectSettingsFactory, FlyingObjectsPresetsShareOnePictureHandle)
{
    Effect::FlyingObjects sakura;
    sakura.preset = Effect::FlyingObjects::Sakura;
    Effect::SettingsRequester const first(&sakura);
    auto const* const settings = settingsOf<Zanvel::Proc::SettingsEffectFlyingObjects>(first);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetObjectsCount(), 200);
    EXPECT_EQ(settings->GetScale(), 0.29);
    EXPECT_EQ(settings->GetMoveDirection(), -90);
    EXPECT_EQ(settings->swingAmplitude, 1);
    EXPECT_EQ(Effect::FlyingObjectsImageHolder::fileName(11), QStringLiteral("flower1.png"));
    Effect::SettingsRequester const second(&sakura);
    // Checked first, because two null handles would pass the comparison below as equal.
    ASSERT_NE(settings->GetImage(), nullptr);
    EXPECT_EQ(settings->GetImage(), settingsOf<Zanvel::Proc::SettingsEffectFlyingObjects>(second)->GetImage());

    // Preset numbers outside the table must give no settings at all, not those of some other
    // preset.
    for (int const preset : {16, -1, 1000}) {
        Effect::FlyingObjects outside;
        outside.preset = static_cast<Effect::FlyingObjects::Presets>(preset);
        Effect::SettingsRequester const none(&outside);
        EXPECT_EQ(none.settings, nullptr) << preset;
    }
}

// Two requesters of one effect at once: only the one that asked takes the answer, so the
// settings object has one owner.
TEST_F(EffectSettingsFactory, OnlyTheRequesterThatAskedOwnsTheAnswer)
{
    Effect::Blur blur;
    Effect::SettingsRequester const first(&blur);
    Effect::SettingsRequester const second(&blur);
    ASSERT_NE(first.settings, nullptr);
    ASSERT_NE(second.settings, nullptr);
    // Both requesters are still alive here, so different addresses really mean two objects and not
    // one block of memory used again.
    EXPECT_NE(first.settings, second.settings);
}

} // namespace
