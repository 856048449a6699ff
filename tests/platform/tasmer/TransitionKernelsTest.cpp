/*
 * Tests the table of transition kernels, the renderer that runs them and the mixing effects that
 * the factory makes from them. Two fixed pictures go in, and the output is compared with them,
 * with a plain crossfade or with another rendering of the same progress. Most tests walk the whole
 * table, so a kernel added to it is covered without new code. The last test takes the path through
 * video frames and effect timing, and expects the same pixels as the renderer used directly.
 */
#include "TransitionFrames.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/EffectFactory.h"
#include "Zanvel/Proc/IEffectVideoMixing.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsTransitionBarnDoor.h"
#include "Zanvel/Proc/SettingsTransitionCircle.h"
#include "Zanvel/Proc/SettingsTransitionCrossfade.h"
#include "Zanvel/Proc/SettingsTransitionPush.h"
#include "Zanvel/Proc/SettingsTransitionRadial.h"
#include "Zanvel/Proc/SettingsTransitionSlide.h"
#include "Zanvel/Proc/SettingsTransitionWipe.h"
#include "Zanvel/Proc/TimeToProgress.h"
#include "Zanvel/Proc/TransitionKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zanvel::Proc;
using namespace TransitionTest;

// Small enough to draw many times; the height divides by eight, which the split test relies on.
int constexpr kWidth = 64;
int constexpr kHeight = 48;

// Shared by the tests below as the outgoing and the incoming picture; being const, they cannot be
// changed by one test for the next.
Picture const from = outgoingPicture(kWidth, kHeight);
Picture const to = incomingPicture(kWidth, kHeight);

// The reference for a transition that merely blends. The lookup is dereferenced unchecked, so the
// crossfade has to be in the table.
Picture dissolved(double progress)
{
    TransitionRenderer renderer(*FindTransitionKernel(SettingsTransitionCrossfade::CLASS_ID));
    return drawn(renderer, from, to, progress);
}

TEST(TransitionKernels, ThereIsOneKernelPerSettingsClass)
{
    std::set<std::string> classes;
    for (TransitionKernel const& kernel : TransitionKernelTable()) {
        classes.insert(*kernel.classId);
        // The address is compared, so the lookup must return the table's own entry. Two entries
        // with the same id would fail here, as one lookup cannot return both.
        EXPECT_EQ(FindTransitionKernel(*kernel.classId), &kernel);
        // Copying from null gives the default settings of the kernel's class.
        EXPECT_EQ(kernel.copySettings(nullptr)->GetClassId(), *kernel.classId);
    }
    // The set drops duplicates, so this counts distinct ids. Adding or removing a kernel means
    // changing this number.
    EXPECT_EQ(classes.size(), 39u);
    EXPECT_EQ(FindTransitionKernel("TransitionCrossDissolve"), nullptr);
}

TEST(TransitionKernels, EveryKernelAtItsDefaultsRunsFromTheOutgoingToTheIncomingPicture)
{
    Picture const middleDissolve = dissolved(0.5);
    for (TransitionKernel const& kernel : TransitionKernelTable()) {
        SCOPED_TRACE(*kernel.classId);
        TransitionRenderer renderer(kernel);
        // A difference of 1 leaves room for rounding at either end.
        EXPECT_LE(largestDifference(drawn(renderer, from, to, 0.0), from), 1);
        EXPECT_LE(largestDifference(drawn(renderer, from, to, 1.0), to), 1);
        Picture const middle = drawn(renderer, from, to, 0.5);
        // Half way, a kernel has to differ clearly from a plain blend, which catches one that does
        // no more than dissolve. The crossfade is left out, as it would be compared with itself.
        if (*kernel.classId != SettingsTransitionCrossfade::CLASS_ID) {
            EXPECT_GT(meanDifference(middle, middleDissolve), 3.0);
        }
        // Fixed seeds: the same frames and progress give the same picture.
        EXPECT_EQ(drawn(renderer, from, to, 0.5).pixels, middle.pixels);
    }
}

TEST(TransitionKernels, RowsDrawnInPartsMakeTheSamePictureAsTheWholeFrame)
{
    for (TransitionKernel const& kernel : TransitionKernelTable()) {
        SCOPED_TRACE(*kernel.classId);
        TransitionRenderer renderer(kernel);
        Picture const whole = drawn(renderer, from, to, 0.4);
        // Split on a multiple of eight rows and off one, for kernels that work in groups of rows.
        for (int const split : {kHeight / 3, 13}) {
            SCOPED_TRACE(split);
            Picture parts(kWidth, kHeight);
            // The views point into the three pictures, so `parts` must stay alive and keep its
            // size until both ranges are drawn. The progress is that of `whole`.
            Kernels::TransitionFrames const frames {from.view(), to.view(), parts.mutableView(), 0.4};
            // Prepared once with the size of the whole frame, not of a part, before the first
            // render.
            renderer.prepare(kWidth, kHeight);
            // The lower rows come first, so a kernel that relies on the rows above having been
            // drawn would fail. For a split of 16 the ranges are 16 to 48 and then 0 to 16.
            renderer.render(frames, Kernels::RowRange {split, kHeight});
            renderer.render(frames, Kernels::RowRange {0, split});
            EXPECT_EQ(parts.pixels, whole.pixels);
        }
    }
}

// A pixel that shows a given picture, itself or moved.
struct Expected {
    // The pixel of the output that is looked at.
    int x;
    int y;
    // True if it must show the incoming picture, false for the outgoing one.
    bool incoming;
    // The pixel of that picture it must show; the same place unless the transition moves the
    // picture.
    int sourceX;
    int sourceY;
};

struct DirectionCase {
    char const* name;
    // A function that makes the settings, not the settings themselves: the braces below build the
    // vector by copying its cases, and a unique_ptr cannot be copied.
    std::function<std::unique_ptr<SettingsTransition>()> settings;
    double progress;
    std::vector<Expected> pixels;
};

// Wraps a change to default settings into a factory for a DirectionCase. `change` is captured by
// value, because the factory runs long after this call. The class has to be named by the caller,
// since it cannot be deduced from a lambda.
template <class SettingsClass>
std::function<std::unique_ptr<SettingsTransition>()> make(std::function<void(SettingsClass&)> change)
{
    return [change] {
        auto settings = std::make_unique<SettingsClass>();
        change(*settings);
        return settings;
    };
}

TEST(TransitionKernels, NamedDirectionsShowTheRightPictureWhereTheyShould)
{
    int const w = kWidth;
    int const h = kHeight;
    // With w = 64 and h = 48 the halves are 32 and 24. Pushing left at 0.5 moves both pictures by
    // 32: x = 0 shows the outgoing x = 32, and x = 32 shows the incoming x = 0. Sliding down moves
    // just the incoming one, so row 0 shows its row 24 while the outgoing rows below stay in
    // place.
    std::vector<DirectionCase> const cases = {
        {"wipe right",
         make<SettingsTransitionWipe>([](auto& s) { s.direction = 3; }),
         0.5,
         {{2, 10, true, 2, 10},
          {w / 2 - 2, 30, true, w / 2 - 2, 30},
          {w / 2 + 2, 30, false, w / 2 + 2, 30},
          {w - 2, 5, false, w - 2, 5}}},
        {"push left",
         make<SettingsTransitionPush>([](auto& s) { s.SetDir(SettingsTransitionPush::LEFT); }),
         0.5,
         {{0, 7, false, w / 2, 7},
          {w / 2 - 1, 9, false, w - 1, 9},
          {w / 2, 11, true, 0, 11},
          {w - 1, 13, true, w / 2 - 1, 13}}},
        {"slide down",
         make<SettingsTransitionSlide>([](auto& s) { s.direction = 3; }),
         0.5,
         {{5, 0, true, 5, h / 2},
          {9, h / 2 - 1, true, 9, h - 1},
          {9, h / 2, false, 9, h / 2},
          {20, h - 1, false, 20, h - 1}}},
        {"circle out",
         make<SettingsTransitionCircle>([](auto& s) { s.direction = 1; }),
         0.5,
         {{w / 2, h / 2, true, w / 2, h / 2}, {0, 0, false, 0, 0}, {w - 1, h - 1, false, w - 1, h - 1}}},
        {"circle in",
         make<SettingsTransitionCircle>([](auto& s) { s.direction = 0; }),
         0.5,
         {{w / 2, h / 2, false, w / 2, h / 2}, {0, 0, true, 0, 0}, {w - 1, h - 1, true, w - 1, h - 1}}},
        {"barn door horizontal",
         make<SettingsTransitionBarnDoor>([](auto& s) { s.direction = 0; }),
         0.5,
         {{10, h / 2, true, 10, h / 2}, {10, 0, false, 10, 0}, {40, h - 1, false, 40, h - 1}}},
        {"barn door vertical",
         make<SettingsTransitionBarnDoor>([](auto& s) { s.direction = 3; }),
         0.5,
         {{w / 2, 5, true, w / 2, 5}, {0, 5, false, 0, 5}, {w - 1, 30, false, w - 1, 30}}},
        {"radial clockwise",
         make<SettingsTransitionRadial>([](auto& s) { s.direction = 0; }),
         0.5,
         {{w * 3 / 4, h / 4, true, w * 3 / 4, h / 4},
          {w / 4, h / 4, false, w / 4, h / 4},
          {w / 4, h * 3 / 4, false, w / 4, h * 3 / 4}}},
        {"radial counterclockwise",
         make<SettingsTransitionRadial>([](auto& s) { s.direction = 1; }),
         0.5,
         {{w / 4, h / 4, true, w / 4, h / 4}, {w * 3 / 4, h / 4, false, w * 3 / 4, h / 4}}},
    };
    for (DirectionCase const& test : cases) {
        SCOPED_TRACE(test.name);
        std::unique_ptr<SettingsTransition> const settings = test.settings();
        // The kernel is looked up by the id of the settings, so the two belong together.
        TransitionRenderer renderer(*FindTransitionKernel(settings->GetClassId()));
        // Set before drawing; otherwise the renderer would draw with its defaults.
        renderer.setSettings(*settings);
        Picture const out = drawn(renderer, from, to, test.progress);
        for (Expected const& pixel : test.pixels) {
            Picture const& source = pixel.incoming ? to : from;
            EXPECT_TRUE(showsFrom(out, pixel.x, pixel.y, source, pixel.sourceX, pixel.sourceY))
                << "at " << pixel.x << ", " << pixel.y;
        }
    }
}

// Copies the picture, which must be kWidth x kHeight, into a new BGRA frame. It goes row by row
// because a frame's line size may be larger than the 64 pixels it shows.
boost::intrusive_ptr<IDataVideo> frameOf(Picture const& picture)
{
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, kWidth, kHeight, 1, 1);
    VideoPlanes const planes = frame->GetPlanes();
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(planes.data[0] + y * planes.lineSize[0], picture.at(0, y), kWidth * kBytesPerPixel);
    return frame;
}

// The way back: the padding at the end of the rows is dropped, so that the pixel vectors can be
// compared as a whole.
Picture pictureOf(IDataVideo const& frame)
{
    Picture picture(kWidth, kHeight);
    VideoPlanes const planes = frame.GetPlanes();
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(picture.pixels.data() + y * kWidth * kBytesPerPixel, planes.data[0] + y * planes.lineSize[0],
                    kWidth * kBytesPerPixel);
    return picture;
}

TEST(TransitionEffects, TheFactoryMakesATwoInputEffectPerKernelThatTakesOnlyItsOwnSettings)
{
    boost::intrusive_ptr<EffectFactory> const factory(new EffectFactory);
    std::vector<VideoLayer> const layers = {{frameOf(from), 0}, {frameOf(to), 4000000}};
    for (TransitionKernel const& kernel : TransitionKernelTable()) {
        SCOPED_TRACE(*kernel.classId);
        // The cast gives null for an effect that does not mix two inputs.
        auto const effect =
            boost::dynamic_pointer_cast<IEffectVideoMixing>(factory->CreateEffect(*kernel.classId, ImplNames::DEFAULT));
        ASSERT_TRUE(effect);
        std::unique_ptr<SettingsTransition> const settings = kernel.copySettings(nullptr);
        effect->SetSettings(*settings);
        // Progress then runs linearly over the window given to Mix(): (4500000 - 4000000) /
        // (5000000 - 4000000) = 0.5.
        effect->SetTimeInterval(0, 1000000, &TimeToProgress::Linear);
        // The middle of the window is progress 0.5, and the effect draws what the kernel draws.
        Picture const mixed = pictureOf(*effect->Mix(layers, 4500000, 4000000, 5000000));
        TransitionRenderer renderer(kernel);
        EXPECT_EQ(mixed.pixels, drawn(renderer, from, to, 0.5).pixels);
        // One piece alone is handed back.
        EXPECT_EQ(effect->Mix({layers.front()}, 4500000, 4000000, 5000000), layers.front().frame);
        SettingsTransitionCrossfade const other;
        // The crossfade is left out because these are its own settings.
        if (kernel.classId != &SettingsTransitionCrossfade::CLASS_ID) {
            EXPECT_THROW(effect->SetSettings(other), FilterException);
        }
    }
}

} // namespace
