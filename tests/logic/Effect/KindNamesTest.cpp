// This program names no effect kind: every kind comes from the registrations that the
// records' library makes when it is loaded.

#include "Effect/Object.h"

#include "serialize/ObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Each name is handed to the factory as it stands, and the record made from it must report the
// same name. A new kind needs its line here and the counts below raised.
char const* const kArchiveNames[] = {
    "Effect::AutoEnhance",
    "Effect::Sharpen",
    "Effect::RetroArtefacts",
    "Effect::RetroColors",
    "Effect::Flip",
    "Effect::Mirror",
    "Effect::Blur",
    "Effect::CameraShake",
    "Effect::AddNoize",
    "Effect::Invert",
    "Effect::FlyingObjects",
    "Effect::PictureInPicture",
    "Effect::SideBySide",
    "Effect::Cutaway",
    "Effect::ChromaKey",
    "Effect::Opacity",
    "Effect::PopArt",
    "Effect::Twirl",
    "Effect::Vertigo",
    "Effect::VHS",
    "Effect::Stripes",
    "Effect::Mosaic",
    "Effect::ManualEnhance",
    "Effect::Posterize",
    "Effect::FindEdges",
    "Effect::OilPaint",
    "Effect::GlassMosaic",
    "Effect::Erosion",
    "Effect::Diffuse",
    "Effect::TiltShift",
    "Effect::Crop",
    "Effect::Mask",
    "Effect::Zoom",
    "Effect::PanAndZoom",
    "Effect::Transpose",
    "Effect::FishEye",
    "Effect::ColorBrush",
    "Effect::FilmStrip",
    "Effect::ColorMixBurn",
    "Effect::ColorMixDistinguish",
    "Effect::ColorMixExchange",
    "Effect::ColorMixField"
};

TEST(EffectKindNames, EveryNameCreatesItsKindWithoutTheProgramNamingIt)
{
    // A set drops repeated ids, so 42 entries between a smallest of 1 and a largest of 42 mean
    // that each id from 1 to 42 occurs exactly once.
    std::set<std::uint32_t> ids;
    for (char const* name : kArchiveNames) {
        // The pointer takes ownership of the new record and frees it at the end of each round.
        std::unique_ptr<Serialize::ISerializable> const object(Serialize::ObjectFactory().CreateObject(name));
        auto const* const effect = dynamic_cast<Effect::Object const*>(object.get());
        // Ends the test at the first name that yields no effect, because the next lines
        // dereference it.
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(effect->GetNameInArchive(), name);
        ids.insert(effect->id);
    }
    EXPECT_EQ(ids.size(), 42u);
    EXPECT_EQ(*ids.begin(), 1u);
    EXPECT_EQ(*ids.rbegin(), 42u);
}

} // namespace
