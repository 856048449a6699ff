#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/EffectFactory.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/PictureEffects.h"
#include "Zanvel/Proc/SettingsEffectAddNoize.h"
#include "Zanvel/Proc/SettingsEffectBlurGaussian.h"
#include "Zanvel/Proc/SettingsEffectCameraShake.h"
#include "Zanvel/Proc/SettingsEffectChromakey.h"
#include "Zanvel/Proc/SettingsEffectFlip.h"
#include "Zanvel/Proc/SettingsEffectFlyingObjects.h"
#include "Zanvel/Proc/SettingsEffectInvert.h"
#include "Zanvel/Proc/SettingsEffectMagicEnhance.h"
#include "Zanvel/Proc/SettingsEffectMirror.h"
#include "Zanvel/Proc/SettingsEffectMosaic.h"
#include "Zanvel/Proc/SettingsEffectOpacity.h"
#include "Zanvel/Proc/SettingsEffectPopArt.h"
#include "Zanvel/Proc/SettingsEffectRetroArtefacts.h"
#include "Zanvel/Proc/SettingsEffectRetroColors.h"
#include "Zanvel/Proc/SettingsEffectSharpen.h"
#include "Zanvel/Proc/SettingsEffectStripes.h"
#include "Zanvel/Proc/SettingsEffectSubFrame.h"
#include "Zanvel/Proc/SettingsEffectTranspose.h"
#include "Zanvel/Proc/SettingsEffectTwirl.h"
#include "Zanvel/Proc/SettingsEffectVHS.h"
#include "Zanvel/Proc/SettingsEffectVertigo.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zanvel::Proc;

using Frame = boost::intrusive_ptr<IDataVideo>;

int constexpr kWidth = 64;
int constexpr kHeight = 48;
double const kNaN = std::numeric_limits<double>::quiet_NaN();

std::uint8_t* pixelOf(DataVideoFF& frame, int x, int y)
{
    AVFrame& picture = frame.GetAVFrame();
    return picture.data[0] + y * picture.linesize[0] + x * 4;
}

std::uint8_t const* pixelOf(IDataVideo const& frame, int x, int y)
{
    AVFrame const& picture = DataVideoFF::From(&frame).GetAVFrame();
    return picture.data[0] + y * picture.linesize[0] + x * 4;
}

// A BGRA frame whose pixels count: blue = x, green = y, red = x + y, alpha opaque; each
// pixel differs from its neighbours.
boost::intrusive_ptr<DataVideoFF> counterFrame(int width = kWidth, int height = kHeight, long long time = 0)
{
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, width, height, 1, 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = pixelOf(*frame, x, y);
            pixel[0] = static_cast<std::uint8_t>(x * 3);
            pixel[1] = static_cast<std::uint8_t>(y * 5);
            pixel[2] = static_cast<std::uint8_t>(x + y);
            pixel[3] = 255;
        }
    }
    frame->SetTime(time);
    frame->SetDuration(40000);
    return frame;
}

boost::intrusive_ptr<IEffect> effectFor(Settings const& settings, long long start = 0, long long end = 10000000)
{
    boost::intrusive_ptr<EffectFactory> const factory(new EffectFactory);
    boost::intrusive_ptr<IEffect> effect = factory->CreateEffect(settings.GetClassId(), ImplNames::OGL);
    effect->SetSettings(settings);
    effect->SetTimeInterval(start, end, &TimeToProgress::Linear);
    return effect;
}

Frame applied(Settings const& settings, Frame frame)
{
    effectFor(settings)->Apply(frame);
    return frame;
}

std::vector<std::uint8_t> bytesOf(IDataVideo const& frame)
{
    AVFrame const& picture = DataVideoFF::From(&frame).GetAVFrame();
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < picture.height; ++y)
        bytes.insert(bytes.end(), picture.data[0] + y * picture.linesize[0],
                     picture.data[0] + y * picture.linesize[0] + picture.width * 4);
    return bytes;
}

TEST(EffectKindsEngine, EveryPictureKindIsMadeByTheFactory)
{
    boost::intrusive_ptr<EffectFactory> const factory(new EffectFactory);
    EXPECT_EQ(PictureEffectKindTable().size(), 22u);
    for (PictureEffectKind const& kind : PictureEffectKindTable())
        EXPECT_NE(factory->CreateEffect(*kind.classId, ImplNames::OGL), nullptr) << *kind.classId;
}

TEST(EffectKindsEngine, InvertGivesTheComplementAndKeepsAlpha)
{
    Frame const out = applied(SettingsEffectInvert(), counterFrame());
    for (int y = 0; y < kHeight; y += 7) {
        for (int x = 0; x < kWidth; x += 5) {
            std::uint8_t const* pixel = pixelOf(*out, x, y);
            EXPECT_EQ(pixel[0], 255 - static_cast<std::uint8_t>(x * 3));
            EXPECT_EQ(pixel[1], 255 - static_cast<std::uint8_t>(y * 5));
            EXPECT_EQ(pixel[2], 255 - static_cast<std::uint8_t>(x + y));
            EXPECT_EQ(pixel[3], 255);
        }
    }
}

TEST(EffectKindsEngine, FlipMirrorsTheCounter)
{
    SettingsEffectFlip flip;
    flip.horizontal = true;
    Frame const across = applied(flip, counterFrame());
    EXPECT_EQ(pixelOf(*across, 0, 3)[0], static_cast<std::uint8_t>((kWidth - 1) * 3));
    EXPECT_EQ(pixelOf(*across, 0, 3)[1], 15);
    flip.horizontal = false;
    flip.vertical = true;
    Frame const down = applied(flip, counterFrame());
    EXPECT_EQ(pixelOf(*down, 4, 0)[1], static_cast<std::uint8_t>((kHeight - 1) * 5));
    EXPECT_EQ(pixelOf(*down, 4, 0)[0], 12);
}

TEST(EffectKindsEngine, MosaicCellsAreFlatAndHugeCountsStayBounded)
{
    SettingsEffectMosaic mosaic;
    mosaic.amountHor = 4;
    mosaic.amountVer = 3;
    Frame const out = applied(mosaic, counterFrame());
    for (int cellY = 0; cellY < 3; ++cellY) {
        for (int cellX = 0; cellX < 4; ++cellX) {
            std::uint8_t const* first = pixelOf(*out, cellX * 16, cellY * 16);
            for (int y = cellY * 16; y < cellY * 16 + 16; ++y) {
                for (int x = cellX * 16; x < cellX * 16 + 16; ++x)
                    ASSERT_EQ(std::memcmp(pixelOf(*out, x, y), first, 4), 0) << x << "," << y;
            }
        }
    }
    EXPECT_NE(std::memcmp(pixelOf(*out, 0, 0), pixelOf(*out, 16, 0), 4), 0);

    // A cell per pixel or fewer pixels than cells gives the picture back; no count divides by 0.
    for (int const count : {0, -5, 1000000000}) {
        mosaic.amountHor = count;
        mosaic.amountVer = count;
        mosaic.type = 1;
        Frame const bounded = applied(mosaic, counterFrame());
        EXPECT_EQ(DataVideoFF::From(bounded.get()).GetAVFrame().width, kWidth) << count;
    }
}

TEST(EffectKindsEngine, ChromaKeyMakesTheKeyGreenTransparentAndKeepsTheRest)
{
    boost::intrusive_ptr<DataVideoFF> frame = counterFrame();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth / 2; ++x) {
            std::uint8_t* pixel = pixelOf(*frame, x, y);
            pixel[0] = 10;
            pixel[1] = 190;
            pixel[2] = 20;
        }
        for (int x = kWidth / 2; x < kWidth; ++x) {
            std::uint8_t* pixel = pixelOf(*frame, x, y);
            pixel[0] = 30;
            pixel[1] = 40;
            pixel[2] = 200;
        }
    }
    SettingsEffectChromakey key;
    key.SetParams(40, 0.0);
    Frame const out = applied(key, frame);
    EXPECT_EQ(pixelOf(*out, 3, 5)[3], 0);
    EXPECT_EQ(pixelOf(*out, kWidth - 3, 5)[3], 255);
    EXPECT_EQ(pixelOf(*out, kWidth - 3, 5)[2], 200);
}

TEST(EffectKindsEngine, PictureInPictureShowsTheClipInTheTopRightQuarterOverNothing)
{
    SettingsEffectSubFrame inset;
    inset.targetX1 = 0.5;
    inset.targetY2 = 0.5;
    Frame const out = applied(inset, counterFrame());
    EXPECT_EQ(pixelOf(*out, 5, 5)[3], 0);
    EXPECT_EQ(pixelOf(*out, 5, kHeight - 5)[3], 0);
    EXPECT_EQ(pixelOf(*out, kWidth - 5, kHeight - 5)[3], 0);
    EXPECT_EQ(pixelOf(*out, kWidth * 3 / 4, kHeight / 4)[3], 255);
    // The inset shows the whole clip shrunk: its left edge holds the clip's left edge.
    EXPECT_LT(pixelOf(*out, kWidth / 2, kHeight / 4)[0], 6);
}

TEST(EffectKindsEngine, TransposeSwapsTheSizeEverywhereInTheStream)
{
    SettingsEffectTranspose turn;
    turn.AddAngle90();
    boost::intrusive_ptr<IEffect> const effect = effectFor(turn, 1000000, 2000000);
    Frame frame = counterFrame(kWidth, kHeight, 0);
    effect->Apply(frame);
    AVFrame const& picture = DataVideoFF::From(frame.get()).GetAVFrame();
    EXPECT_EQ(picture.width, kHeight);
    EXPECT_EQ(picture.height, kWidth);
    // Clockwise: the bottom-left pixel comes to the top-left.
    EXPECT_EQ(pixelOf(*frame, 0, 0)[1], static_cast<std::uint8_t>((kHeight - 1) * 5));
}

TEST(EffectKindsEngine, StripesOpacityAndStrangeValuesStayInRange)
{
    SettingsEffectStripes stripes;
    stripes.SetCount(0);
    stripes.SetDeep(kNaN);
    EXPECT_EQ(DataVideoFF::From(applied(stripes, counterFrame()).get()).GetAVFrame().height, kHeight);

    SettingsEffectOpacity opacity;
    opacity.opacity = 0.5;
    EXPECT_EQ(pixelOf(*applied(opacity, counterFrame()), 3, 3)[3], 128);
    opacity.opacity = kNaN;
    EXPECT_EQ(pixelOf(*applied(opacity, counterFrame()), 3, 3)[3], 255);

    SettingsEffectBlurGaussian blur;
    blur.SetScale(1e300);
    EXPECT_EQ(DataVideoFF::From(applied(blur, counterFrame()).get()).GetAVFrame().width, kWidth);

    SettingsEffectPopArt art;
    art.SetParams(0, 1000000, kNaN, kNaN, kNaN);
    EXPECT_EQ(DataVideoFF::From(applied(art, counterFrame()).get()).GetAVFrame().width, kWidth);
}

// Animated kinds draw a frame from its time alone: the frame after a seek equals the one
// reached by playing, and frames outside the interval pass unchanged.
TEST(EffectKindsEngine, AnimatedKindsAreFunctionsOfTheFramesTime)
{
    SettingsEffectCameraShake shake;
    shake.SetSettings(0.45, 0.45, 0.2, 0.2, 0.8);
    SettingsEffectTwirl twirl;
    SettingsEffectVertigo vertigo;
    vertigo.SetParams(0.35, 0.02);
    SettingsEffectVHS vhs;
    vhs.SetParams(0.2, 0.05, 1.0, 0.5);
    SettingsEffectRetroArtefacts retro;
    retro.shake = true;
    retro.vignetting = true;
    retro.grain = 3;
    retro.scratches = 5;
    retro.rollerTrack = 30;
    SettingsEffectAddNoize noise;
    noise.level = 0.5;
    std::vector<Settings const*> const animated = {&shake, &twirl, &vertigo, &vhs, &retro, &noise};
    for (Settings const* settings : animated) {
        SCOPED_TRACE(settings->GetClassId());
        boost::intrusive_ptr<IEffect> const played = effectFor(*settings);
        Frame frame;
        for (long long time = 0; time <= 1200000; time += 40000) {
            frame = counterFrame(kWidth, kHeight, time);
            played->Apply(frame);
        }
        Frame sought = counterFrame(kWidth, kHeight, 1200000);
        effectFor(*settings)->Apply(sought);
        EXPECT_EQ(bytesOf(*frame), bytesOf(*sought));
        Frame early = counterFrame(kWidth, kHeight, 40000);
        effectFor(*settings)->Apply(early);
        EXPECT_NE(bytesOf(*early), bytesOf(*sought));

        Frame outside = counterFrame(kWidth, kHeight, 20000000);
        Frame const original = outside;
        played->Apply(outside);
        EXPECT_EQ(outside, original);
    }
}

TEST(EffectKindsEngine, FlyingObjectsDrawTheirPictureAndNoneWithoutPixels)
{
    struct Sprite : SettingsEffectFlyingObjects::ImgHandler
    {
        std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(8 * 8 * 4, 255);
    };
    auto sprite = boost::shared_ptr<Sprite>(new Sprite);
    sprite->width = 8;
    sprite->height = 8;
    sprite->pixels = sprite->bytes.data();
    SettingsEffectFlyingObjects flying;
    flying.SetImage(sprite);
    flying.SetObjectsCount(200);
    flying.SetScale(2.0);
    flying.SetMoveSpeed(0.1);
    Frame const out = applied(flying, counterFrame());
    int white = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            white += pixelOf(*out, x, y)[2] == 255 && pixelOf(*out, x, y)[0] == 255;
    }
    EXPECT_GT(white, 0);

    SettingsEffectFlyingObjects empty;
    empty.SetObjectsCount(1000000);
    Frame const untouched = applied(empty, counterFrame());
    EXPECT_EQ(bytesOf(*untouched), bytesOf(*counterFrame()));
}

TEST(EffectKindsEngine, FilterKindsKeepTheSizeAndChangeThePicture)
{
    SettingsEffectSharpen sharpen;
    sharpen.level = 0.8;
    SettingsEffectRetroColors sepia;
    sepia.type = 3;
    SettingsEffectBlurGaussian blur;
    blur.SetScale(0.05);
    SettingsEffectMagicEnhance enhance;
    enhance.autoContrastLevel = 2;
    enhance.autoWhiteBalance = 1;
    SettingsEffectMirror mirror;
    mirror.horizontal = 1;
    std::vector<Settings const*> const kinds = {&sharpen, &sepia, &blur, &enhance, &mirror};
    for (Settings const* settings : kinds) {
        SCOPED_TRACE(settings->GetClassId());
        Frame const out = applied(*settings, counterFrame());
        AVFrame const& picture = DataVideoFF::From(out.get()).GetAVFrame();
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        EXPECT_EQ(picture.format, AV_PIX_FMT_BGRA);
        EXPECT_NE(bytesOf(*out), bytesOf(*counterFrame()));
    }
}

} // namespace
