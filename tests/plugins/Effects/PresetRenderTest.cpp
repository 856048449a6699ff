#include "Effects/Catalogue.h"
#include "Effects/SettingsFactory.h"

#include "Effect/SettingsRequester.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/EffectFilterGraph.h"
#include "Zanvel/Proc/PictureEffects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using Zanvel::Proc::DataVideoFF;

int constexpr kPresetWidth = 96;
int constexpr kPresetHeight = 54;
double constexpr kPresetSeconds = 1.2;

boost::intrusive_ptr<DataVideoFF> presetPicture()
{
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, kPresetWidth, kPresetHeight, 1, 1);
    AVFrame& picture = frame->GetAVFrame();
    for (int y = 0; y < kPresetHeight; ++y) {
        for (int x = 0; x < kPresetWidth; ++x) {
            std::uint8_t* pixel = picture.data[0] + y * picture.linesize[0] + x * 4;
            pixel[0] = static_cast<std::uint8_t>(x * 5 + y);
            pixel[1] = static_cast<std::uint8_t>(y * 4);
            pixel[2] = static_cast<std::uint8_t>(((x / 8) + (y / 8)) % 2 == 0 ? 220 : 30);
            pixel[3] = 255;
        }
    }
    return frame;
}

std::uint64_t hashOf(DataVideoFF const& frame)
{
    AVFrame const& picture = frame.GetAVFrame();
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width * 4; ++x)
            hash = (hash ^ picture.data[0][y * picture.linesize[0] + x]) * 1099511628211ull;
    }
    return hash;
}

// The stock presets drawn by the engine's own kernels, which give the same bytes on every
// machine (the libavfilter kinds and the flying pictures, which come from files, are left out).
// After a deliberate change of a kernel, replace the hashes with those the failures print.
std::map<std::string, std::uint64_t> const goldenHashes = {
#include "PresetGoldenHashes.inc"
};

// The kinds drawn from files, and the blur, whose presets' deviations stay below a pixel at
// this size, so that it would draw the picture itself.
std::set<std::string> const notHashed = {"EffectFlyingObjects", "EffectBlurGaussian"};

TEST(EffectPresetRender, OwnKernelsDrawTheirPresetsAsBefore)
{
    Effect::SettingsFactory const factory;
    boost::intrusive_ptr<DataVideoFF> const picture = presetPicture();
    std::string printed;
    int drawn = 0;
    for (Effect::CatalogueEntry const& entry : Effect::catalogue()) {
        Effect::SettingsRequester const requester(entry.preset.get());
        if (!requester.settings || notHashed.count(requester.settings->GetClassId()) != 0)
            continue;
        for (Zanvel::Proc::PictureEffectKind const& kind : Zanvel::Proc::PictureEffectKindTable()) {
            if (*kind.classId != requester.settings->GetClassId())
                continue;
            std::unique_ptr<Zanvel::Proc::PictureRenderer> const renderer = kind.createRenderer(*requester.settings);
            if (dynamic_cast<Zanvel::Proc::FilterGraphRenderer*>(renderer.get()) != nullptr)
                continue;
            std::string const& name = entry.preset->tag;
            std::uint64_t const hash = hashOf(*renderer->Render(*picture, kPresetSeconds));
            auto const golden = goldenHashes.find(name);
            EXPECT_TRUE(golden != goldenHashes.end() && golden->second == hash) << name;
            char line[96];
            std::snprintf(line, sizeof line, "    {\"%s\", 0x%016llxull},\n", name.c_str(),
                          static_cast<unsigned long long>(hash));
            printed += line;
            ++drawn;
        }
    }
    EXPECT_EQ(drawn, static_cast<int>(goldenHashes.size()));
    if (testing::Test::HasFailure())
        std::printf("The hashes drawn now:\n%s", printed.c_str());
}

} // namespace
