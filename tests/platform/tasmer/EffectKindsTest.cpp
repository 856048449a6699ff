/*
 * Checks picture effects by their pixels: a test fills a settings object, the factory builds the
 * effect for its class id, the effect is applied to a small generated BGRA frame, and the bytes of
 * the result are compared with values worked out by hand or with a second rendering. The result is
 * read from the same frame handle that went into Apply, since an effect may swap in a frame of
 * another size. Inputs are therefore generated afresh for comparisons rather than reused after an
 * effect has run. The frame's time stamp, set before Apply, is what places it inside or outside
 * the effect's interval. Later tests feed NaN, huge, negative and empty values and mostly require
 * that the frame keeps its size and nothing is thrown.
 */
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/EffectFactory.h"
#include "Zanvel/Proc/EffectFilterGraph.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/PictureEffects.h"
#include "Zanvel/Proc/SettingsEffectAddNoize.h"
#include "Zanvel/Proc/SettingsEffectBlurGaussian.h"
#include "Zanvel/Proc/SettingsEffectCameraShake.h"
#include "Zanvel/Proc/SettingsEffectChromakey.h"
#include "Zanvel/Proc/SettingsEffectColorBrush.h"
#include "Zanvel/Proc/SettingsEffectColorMixBurn.h"
#include "Zanvel/Proc/SettingsEffectColorMixDistinguish.h"
#include "Zanvel/Proc/SettingsEffectColorMixExchange.h"
#include "Zanvel/Proc/SettingsEffectColorMixField.h"
#include "Zanvel/Proc/SettingsEffectDiffuse.h"
#include "Zanvel/Proc/SettingsEffectErosion.h"
#include "Zanvel/Proc/SettingsEffectFilmStrip.h"
#include "Zanvel/Proc/SettingsEffectFindEdges.h"
#include "Zanvel/Proc/SettingsEffectFishEye.h"
#include "Zanvel/Proc/SettingsEffectFlip.h"
#include "Zanvel/Proc/SettingsEffectFlyingObjects.h"
#include "Zanvel/Proc/SettingsEffectGlassMosaic.h"
#include "Zanvel/Proc/SettingsEffectInvert.h"
#include "Zanvel/Proc/SettingsEffectMagicEnhance.h"
#include "Zanvel/Proc/SettingsEffectMask.h"
#include "Zanvel/Proc/SettingsEffectMirror.h"
#include "Zanvel/Proc/SettingsEffectMosaic.h"
#include "Zanvel/Proc/SettingsEffectOilPaint.h"
#include "Zanvel/Proc/SettingsEffectOpacity.h"
#include "Zanvel/Proc/SettingsEffectPanAndZoom.h"
#include "Zanvel/Proc/SettingsEffectPopArt.h"
#include "Zanvel/Proc/SettingsEffectPosterize.h"
#include "Zanvel/Proc/SettingsEffectRetroArtefacts.h"
#include "Zanvel/Proc/SettingsEffectRetroColors.h"
#include "Zanvel/Proc/SettingsEffectSharpen.h"
#include "Zanvel/Proc/SettingsEffectStripes.h"
#include "Zanvel/Proc/SettingsEffectSubFrame.h"
#include "Zanvel/Proc/SettingsEffectTiltShiftVEM.h"
#include "Zanvel/Proc/SettingsEffectTranspose.h"
#include "Zanvel/Proc/SettingsEffectTwirl.h"
#include "Zanvel/Proc/SettingsEffectVHS.h"
#include "Zanvel/Proc/SettingsEffectVertigo.h"
#include "Zanvel/Proc/SettingsEffectZoom.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// Literal coordinates and bounds below depend on this size. It splits into 4 x 3 mosaic cells of
// 16 pixels, its halves and quarters are whole pixels, and the counters still fit a byte: 47 * 5 =
// 235 for green and 63 * 4 = 252 for the alpha ramp of the retro colour test.
int constexpr kWidth = 64;
int constexpr kHeight = 48;
// NaN fails each ordered comparison, so a range check written as "below the minimum" and "above
// the maximum" lets it through. That is why it is tested apart from merely huge values.
double const kNaN = std::numeric_limits<double>::quiet_NaN();

// Writable access to one packed pixel: plane 0, four bytes in the order blue, green, red, alpha.
// Rows are stepped by linesize, which can exceed width * 4 because of alignment. Nothing checks x
// and y, so the caller must stay inside the frame.
std::uint8_t* pixelOf(DataVideoFF& frame, int x, int y)
{
    AVFrame& picture = frame.GetAVFrame();
    return picture.data[0] + y * picture.linesize[0] + x * 4;
}

// Read access for a frame held by its interface. DataVideoFF::From reaches the AVFrame behind it,
// and the address is then found as in the writable overload.
std::uint8_t const* pixelOf(IDataVideo const& frame, int x, int y)
{
    AVFrame const& picture = DataVideoFF::From(&frame).GetAVFrame();
    return picture.data[0] + y * picture.linesize[0] + x * 4;
}

// A BGRA frame whose pixels count: blue = x, green = y, red = x + y, alpha opaque; each
// pixel differs from its neighbours.
boost::intrusive_ptr<DataVideoFF> counterFrame(int width = kWidth, int height = kHeight, long long time = 0)
{
    // The frame is allocated in packed BGRA because the pixel helpers and bytesOf count on four
    // bytes a pixel in plane 0.
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, width, height, 1, 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = pixelOf(*frame, x, y);
            // The factors 3 and 5 spread the values without wrapping at the default size: blue
            // ends at 63 * 3 = 189, green at 47 * 5 = 235 and red at 63 + 47 = 110. So a byte
            // tells its column or row, and no generated colour reaches 255. A frame wider than 86
            // or taller than 52 pixels would wrap.
            pixel[0] = static_cast<std::uint8_t>(x * 3);
            pixel[1] = static_cast<std::uint8_t>(y * 5);
            pixel[2] = static_cast<std::uint8_t>(x + y);
            pixel[3] = 255;
        }
    }
    // The time decides where in its interval an effect sees the frame. With a duration of 40000,
    // the default interval of 10000000 holds 250 such frames.
    frame->SetTime(time);
    frame->SetDuration(40000);
    return frame;
}

// Builds a fresh effect ready for Apply: the class id of the settings picks the kind, then the
// settings and the interval with linear progress are handed over. As a new object comes from each
// call, no state from earlier frames can leak into a comparison. The effect outlives the local
// factory.
boost::intrusive_ptr<IEffect> effectFor(Settings const& settings, long long start = 0, long long end = 10000000)
{
    boost::intrusive_ptr<EffectFactory> const factory(new EffectFactory);
    boost::intrusive_ptr<IEffect> effect = factory->CreateEffect(settings.GetClassId(), ImplNames::OGL);
    effect->SetSettings(settings);
    effect->SetTimeInterval(start, end, &TimeToProgress::Linear);
    return effect;
}

// Applies a fresh effect with the default interval at whatever time the frame already carries,
// which is 0 for a plain counterFrame. Returning the handle after Apply matters, because it may by
// then point to another frame.
Frame applied(Settings const& settings, Frame frame)
{
    effectFor(settings)->Apply(frame);
    return frame;
}

// Gathers the visible pixels row by row and leaves out the padding between width * 4 and linesize,
// whose content is arbitrary. Two frames with equal pictures thus give equal vectors even if their
// strides differ; a 64 x 48 frame gives 12288 bytes.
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
    // The number is pinned so that a kind added to or dropped from the table shows up here; it has
    // to change together with the table.
    EXPECT_EQ(PictureEffectKindTable().size(), 38u);
    for (PictureEffectKind const& kind : PictureEffectKindTable())
        EXPECT_NE(factory->CreateEffect(*kind.classId, ImplNames::OGL), nullptr) << *kind.classId;
}

TEST(EffectKindsEngine, InvertGivesTheComplementAndKeepsAlpha)
{
    Frame const out = applied(SettingsEffectInvert(), counterFrame());
    for (int y = 0; y < kHeight; y += 7) {
        // Steps of 5 and 7 sample the frame instead of visiting each pixel. At x = 10, y = 7 the
        // input is blue 30, green 35, red 17, so 225, 220 and 238 are expected with alpha still
        // 255.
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
    // Column 0 now holds what was column 63, so blue is 63 * 3 = 189, while green stays 3 * 5 = 15
    // and shows that the rows did not move.
    EXPECT_EQ(pixelOf(*across, 0, 3)[0], static_cast<std::uint8_t>((kWidth - 1) * 3));
    EXPECT_EQ(pixelOf(*across, 0, 3)[1], 15);
    // The settings object is reused, so the first direction must be switched off or the second
    // frame would be flipped both ways. Then row 0 holds row 47, with green 235, and column 4
    // keeps its blue of 12.
    flip.horizontal = false;
    flip.vertical = true;
    Frame const down = applied(flip, counterFrame());
    EXPECT_EQ(pixelOf(*down, 4, 0)[1], static_cast<std::uint8_t>((kHeight - 1) * 5));
    EXPECT_EQ(pixelOf(*down, 4, 0)[0], 12);
}

TEST(EffectKindsEngine, MosaicCellsAreFlatAndHugeCountsStayBounded)
{
    SettingsEffectMosaic mosaic;
    // Four cells across 64 pixels and three down 48 make each cell exactly 16 x 16, which the
    // loops below rely on.
    mosaic.amountHor = 4;
    mosaic.amountVer = 3;
    Frame const out = applied(mosaic, counterFrame());
    for (int cellY = 0; cellY < 3; ++cellY) {
        for (int cellX = 0; cellX < 4; ++cellX) {
            // The top-left pixel of a cell stands for the whole cell: the other 255 pixels must
            // match it in all four bytes.
            std::uint8_t const* first = pixelOf(*out, cellX * 16, cellY * 16);
            for (int y = cellY * 16; y < cellY * 16 + 16; ++y) {
                for (int x = cellX * 16; x < cellX * 16 + 16; ++x)
                    ASSERT_EQ(std::memcmp(pixelOf(*out, x, y), first, 4), 0) << x << "," << y;
            }
        }
    }
    // A picture of one single colour would pass the loop above, so two neighbouring cells must
    // also differ.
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
    // The left half gets the green that has to vanish and the right half a red that has to stay.
    // Alpha is 255 everywhere from counterFrame, so a 0 in the result can only come from the
    // effect.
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
    // Both probes lie well away from the border at column 32, at columns 3 and 61. The red value
    // is checked as well, so that colour and not just alpha survives on the kept side.
    EXPECT_EQ(pixelOf(*out, 3, 5)[3], 0);
    EXPECT_EQ(pixelOf(*out, kWidth - 3, 5)[3], 255);
    EXPECT_EQ(pixelOf(*out, kWidth - 3, 5)[2], 200);
}

TEST(EffectKindsEngine, PictureInPictureShowsTheClipInTheTopRightQuarterOverNothing)
{
    SettingsEffectSubFrame inset;
    // Only two sides of the target are moved, which leaves the inset in columns 32 to 63 and rows
    // 0 to 23. The three probes with alpha 0 lie in the other quarters, and (48, 12) is the middle
    // of the inset.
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
    // The frame's time 0 lies before this interval, yet the turn must still happen: if it applied
    // only inside the interval, the picture size would change in the middle of the stream.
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
    // No stripes and a NaN depth must still yield a frame of the usual height; what is drawn is
    // left open.
    stripes.SetCount(0);
    stripes.SetDeep(kNaN);
    EXPECT_EQ(DataVideoFF::From(applied(stripes, counterFrame()).get()).GetAVFrame().height, kHeight);

    SettingsEffectOpacity opacity;
    opacity.opacity = 0.5;
    // Half of 255 is 127.5, which has to round up to 128.
    EXPECT_EQ(pixelOf(*applied(opacity, counterFrame()), 3, 3)[3], 128);
    opacity.opacity = kNaN;
    // A NaN opacity must leave the picture fully opaque, not make it vanish.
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
    SettingsEffectFilmStrip film;
    SettingsEffectZoom zoom;
    zoom.left = 0.25;
    zoom.top = 0.25;
    zoom.right = 0.75;
    zoom.bottom = 0.75;
    zoom.SetInOut(0.2, 0.2);
    SettingsEffectPanAndZoom pan;
    pan.inRight = 0.5;
    pan.outLeft = 0.5;
    // The vector holds pointers, so the settings above must outlive it and keep their own derived
    // types; storing Settings by value would slice them.
    std::vector<Settings const*> const animated = {&shake, &twirl, &vertigo, &vhs, &retro, &noise, &film, &zoom, &pan};
    for (Settings const* settings : animated) {
        SCOPED_TRACE(settings->GetClassId());
        boost::intrusive_ptr<IEffect> const played = effectFor(*settings);
        Frame frame;
        // Plays 31 frames, from 0 to 1200000 in steps of 40000, through one effect object. The
        // last of them is kept in frame and compared below with the one drawn by a new effect that
        // has seen no other frame.
        for (long long time = 0; time <= 1200000; time += 40000) {
            frame = counterFrame(kWidth, kHeight, time);
            played->Apply(frame);
        }
        Frame sought = counterFrame(kWidth, kHeight, 1200000);
        effectFor(*settings)->Apply(sought);
        // Any state carried from frame to frame, or a random seed that differs between effect
        // objects, would break this equality. Grain, noise and shake must therefore be derived
        // from the frame's time.
        EXPECT_EQ(bytesOf(*frame), bytesOf(*sought));
        Frame early = counterFrame(kWidth, kHeight, 40000);
        effectFor(*settings)->Apply(early);
        // Guards against a kind that ignores time altogether, as it would pass the equality above
        // without moving.
        EXPECT_NE(bytesOf(*early), bytesOf(*sought));

        // The time 20000000 is twice the end of the interval.
        Frame outside = counterFrame(kWidth, kHeight, 20000000);
        Frame const original = outside;
        played->Apply(outside);
        // This compares the handles, not the pixels: the effect must leave the very same frame
        // object in place.
        EXPECT_EQ(outside, original);
    }
}

TEST(EffectKindsEngine, FlyingObjectsDrawTheirPictureAndNoneWithoutPixels)
{
    // Owns the pixels that the base class only points to. As the vector lives inside the object,
    // the shared pointer given to the effect keeps both alive together, provided the vector is not
    // resized after pixels has been set.
    struct Sprite : SettingsEffectFlyingObjects::ImgHandler
    {
        // 8 * 8 * 4 = 256 bytes of 255 give an opaque white square.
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
    // White can only come from the sprite, because the counter frame's blue stops at 189 and its
    // red at 110.
    int white = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            white += pixelOf(*out, x, y)[2] == 255 && pixelOf(*out, x, y)[0] == 255;
    }
    EXPECT_GT(white, 0);

    SettingsEffectFlyingObjects empty;
    // The large count shows that without an image nothing is drawn, however many objects are asked
    // for.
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
        // Each kind gets its own new input, and the output must stay BGRA so that the byte
        // comparison with the untouched counter makes sense.
        Frame const out = applied(*settings, counterFrame());
        AVFrame const& picture = DataVideoFF::From(out.get()).GetAVFrame();
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        EXPECT_EQ(picture.format, AV_PIX_FMT_BGRA);
        EXPECT_NE(bytesOf(*out), bytesOf(*counterFrame()));
    }
}

// The four colour schemes mix the channels as the filters they were first drawn with did,
// within a level of rounding, and keep alpha.
TEST(EffectKindsEngine, RetroColorsMixTheChannelsAsTheirFilters)
{
    // The index in this array is the scheme's type, so the order must not change. In the last
    // entry the red weights sum to 0.393 + 0.769 + 0.189 = 1.351, so white has to be cut off at
    // 255.
    char const* const filters[] = {
        "colorchannelmixer=rr=0.8:rg=0.2:gg=0.75:gb=0.1:bb=0.6:bg=0.1",
        "colorchannelmixer=rr=1.0:rg=0.1:gg=0.85:gr=0.1:bb=0.55:bg=0.05",
        "colorchannelmixer=rr=0.3:rg=0.59:rb=0.11:gr=0.3:gg=0.59:gb=0.11:br=0.3:bg=0.59:bb=0.11",
        "colorchannelmixer=rr=0.393:rg=0.769:rb=0.189:gr=0.349:gg=0.686:gb=0.168:br=0.272:bg=0.534:bb=0.131",
    };
    // Alpha rises by 4 a column, from 0 to 252, so a mix that touched or multiplied by alpha would
    // show. Building the picture in a lambda gives the effect its own copy while input stays
    // unchanged for the filter and the alpha check.
    auto const picture = [] {
        boost::intrusive_ptr<DataVideoFF> frame = counterFrame();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                pixelOf(*frame, x, y)[3] = static_cast<std::uint8_t>(x * 4);
        }
        // White and black at two corners, where the mixes reach their ends.
        std::memset(pixelOf(*frame, 0, 0), 255, 3);
        // Three bytes are set, not four, so the corners keep the alpha of their columns: 0 for the
        // white one and 252 for the black one.
        std::memset(pixelOf(*frame, kWidth - 1, kHeight - 1), 0, 3);
        return frame;
    };
    boost::intrusive_ptr<DataVideoFF> const input = picture();
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(filters[type]);
        SettingsEffectRetroColors scheme;
        scheme.type = type;
        Frame const out = applied(scheme, picture());
        FilterGraphRenderer filter(filters[type]);
        boost::intrusive_ptr<DataVideoFF> const expected = filter.Render(*input, 0.0);
        // Holds the largest colour difference over the whole frame, so a failure reports one
        // number instead of thousands of pixels. Alpha has no such tolerance and must match
        // exactly.
        int worst = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int channel = 0; channel < 3; ++channel)
                    worst = std::max(worst, std::abs(pixelOf(*out, x, y)[channel] - pixelOf(*expected, x, y)[channel]));
                ASSERT_EQ(pixelOf(*out, x, y)[3], pixelOf(*input, x, y)[3]);
            }
        }
        EXPECT_LE(worst, 1);
    }
}

// A frame of one colour.
boost::intrusive_ptr<DataVideoFF> solidFrame(std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    // Starting from counterFrame supplies the format, the times and alpha 255; only the three
    // colour bytes are then replaced.
    boost::intrusive_ptr<DataVideoFF> frame = counterFrame();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* pixel = pixelOf(*frame, x, y);
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    }
    return frame;
}

// White where `white` says, black elsewhere.
boost::intrusive_ptr<DataVideoFF> twoToneFrame(std::function<bool(int x, int y)> const& white)
{
    // The predicate is asked once for each pixel. Writing three bytes leaves alpha at 255, so
    // black here is opaque.
    boost::intrusive_ptr<DataVideoFF> frame = counterFrame();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            std::memset(pixelOf(*frame, x, y), white(x, y) ? 255 : 0, 3);
    }
    return frame;
}

// The finest pattern the frame can hold: each pixel differs from its four direct neighbours, so
// even a weak blur changes single pixels.
boost::intrusive_ptr<DataVideoFF> checkerFrame()
{
    return twoToneFrame([](int x, int y) { return (x + y) % 2 == 0; });
}

// The white square of 20 x 20 pixels from (20, 14).
boost::intrusive_ptr<DataVideoFF> squareFrame()
{
    return twoToneFrame([](int x, int y) { return x >= 20 && x < 40 && y >= 14 && y < 34; });
}

// Compares alpha along with the colours, so a change of transparency alone also counts as a
// difference.
bool samePixel(IDataVideo const& a, IDataVideo const& b, int x, int y)
{
    return std::memcmp(pixelOf(a, x, y), pixelOf(b, x, y), 4) == 0;
}

// Like applied, but sets the frame's time first. With the default interval of 10000000, a time of
// 500000 is 5 percent of the way through.
Frame appliedAt(Settings const& settings, long long time, Frame frame)
{
    frame->SetTime(time);
    effectFor(settings)->Apply(frame);
    return frame;
}

// Makes zoom settings whose rectangle, given in fractions of the frame, is shown at once, even at
// time 0. Tests of moving kinds use it as their still reference, and resetting mode to 0 turns it
// back into the animated zoom.
SettingsEffectZoom cropTo(double left, double top, double right, double bottom)
{
    SettingsEffectZoom crop;
    crop.left = left;
    crop.top = top;
    crop.right = right;
    crop.bottom = bottom;
    crop.mode = 1;
    return crop;
}

// One property a kind shows through the factory on a small generated frame.
struct KindProperty
{
    char const* name;
    // Must return void, because the ASSERT macros used in some of the checks leave the function
    // with a bare return.
    std::function<void()> check;
};

TEST(EffectKindsEngine, EachKindShowsItsProperty)
{
    std::vector<KindProperty> const properties = {
        {"opacity 0.25 gives alpha 64",
         [] {
             SettingsEffectOpacity opacity;
             opacity.opacity = 0.25;
             // A quarter of 255 is 63.75, which rounds to 64.
             EXPECT_EQ(pixelOf(*applied(opacity, counterFrame()), 5, 5)[3], 64);
         }},
        {"manual enhance at its defaults is the identity within 1",
         [] {
             std::vector<std::uint8_t> const in = bytesOf(*counterFrame());
             std::vector<std::uint8_t> const out = bytesOf(*applied(SettingsEffectMagicEnhance(), counterFrame()));
             // Sizes are asserted first because the loop indexes both vectors by the length of the
             // first.
             ASSERT_EQ(in.size(), out.size());
             for (std::size_t index = 0; index < in.size(); ++index)
                 ASSERT_LE(std::abs(in[index] - out[index]), 1) << index;
         }},
        {"hue 180 turns red to cyan",
         [] {
             SettingsEffectMagicEnhance enhance;
             enhance.hue = 180;
             // The arguments run blue, green, red, so this is pure red. Only the hue is pinned
             // down: red must almost vanish and green and blue must agree within 2, while
             // brightness merely has to pass 80.
             Frame const out = applied(enhance, solidFrame(0, 0, 255));
             std::uint8_t const* pixel = pixelOf(*out, 4, 4);
             EXPECT_LE(pixel[2], 5);
             EXPECT_GT(pixel[1], 80);
             EXPECT_NEAR(pixel[0], pixel[1], 2);
         }},
        {"saturation 0 gives grey",
         [] {
             SettingsEffectMagicEnhance enhance;
             enhance.SetSaturation(0.0);
             Frame const out = applied(enhance, counterFrame());
             for (int y = 0; y < kHeight; y += 5) {
                 for (int x = 0; x < kWidth; x += 3) {
                     std::uint8_t const* pixel = pixelOf(*out, x, y);
                     EXPECT_NEAR(pixel[0], pixel[1], 1);
                     EXPECT_NEAR(pixel[1], pixel[2], 1);
                 }
             }
         }},
        {"posterize 5 leaves at most 5 values a channel",
         [] {
             SettingsEffectPosterize posterize;
             Frame const out = applied(posterize, counterFrame());
             // One set for each colour channel collects the distinct values of the whole frame.
             // The last check demands more than one blue value, because a picture flattened to a
             // single colour would also stay within the limit.
             std::set<int> values[3];
             for (int y = 0; y < kHeight; ++y) {
                 for (int x = 0; x < kWidth; ++x) {
                     for (int channel = 0; channel < 3; ++channel)
                         values[channel].insert(pixelOf(*out, x, y)[channel]);
                 }
             }
             for (auto const& channel : values)
                 EXPECT_LE(channel.size(), 5u);
             EXPECT_GT(values[0].size(), 1u);
         }},
        {"erosion shrinks and dilation grows the square by the radius",
         [] {
             SettingsEffectErosion erosion;
             // The radius is given as a share of the height, so 2.0 / 48 means 2 pixels. The
             // square covers columns 20 to 39 and rows 14 to 33; eroded it begins at column 22 and
             // row 16, and dilated it covers columns 18 to 41.
             erosion.SetParams(2.0 / kHeight, SettingsEffectErosion::Erode);
             Frame const eroded = applied(erosion, squareFrame());
             EXPECT_EQ(pixelOf(*eroded, 21, 24)[0], 0);
             EXPECT_EQ(pixelOf(*eroded, 22, 24)[0], 255);
             EXPECT_EQ(pixelOf(*eroded, 30, 15)[1], 0);
             EXPECT_EQ(pixelOf(*eroded, 30, 16)[1], 255);
             erosion.SetParams(2.0 / kHeight, SettingsEffectErosion::Dilate);
             Frame const dilated = applied(erosion, squareFrame());
             EXPECT_EQ(pixelOf(*dilated, 17, 24)[0], 0);
             EXPECT_EQ(pixelOf(*dilated, 18, 24)[0], 255);
             EXPECT_EQ(pixelOf(*dilated, 41, 24)[2], 255);
             EXPECT_EQ(pixelOf(*dilated, 42, 24)[2], 0);
         }},
        {"find edges marks a step edge, with both detectors",
         [] {
             for (auto const type : {SettingsEffectFindEdges::Sobel, SettingsEffectFindEdges::Laplace}) {
                 SettingsEffectFindEdges edges;
                 edges.SetParams(type, 1.0, 1.0);
                 Frame const out = applied(edges, twoToneFrame([](int x, int) { return x >= 32; }));
                 // A detector may put its response on either side of the step between columns 31
                 // and 32, so the stronger of the two counts. Columns 10 and 50 lie in flat areas
                 // and must stay black.
                 EXPECT_GT(std::max(pixelOf(*out, 31, 10)[1], pixelOf(*out, 32, 10)[1]), 128) << type;
                 EXPECT_EQ(pixelOf(*out, 10, 10)[1], 0) << type;
                 EXPECT_EQ(pixelOf(*out, 50, 10)[1], 0) << type;
             }
         }},
        {"crop at its default shows the middle quarter full size",
         [] {
             Frame const out = applied(cropTo(0.25, 0.25, 0.75, 0.75), counterFrame());
             // Blue counts 3 a column, green 5 a row: the output spans columns 16 .. 48 and rows 12 .. 36.
             EXPECT_NEAR(pixelOf(*out, 0, 0)[0], 47, 2);
             EXPECT_NEAR(pixelOf(*out, kWidth - 1, 0)[0], 142, 2);
             EXPECT_NEAR(pixelOf(*out, 0, 0)[1], 59, 2);
             EXPECT_NEAR(pixelOf(*out, 0, kHeight - 1)[1], 176, 2);
         }},
        {"zoom shows the whole frame at its start and its rectangle from partIn on",
         [] {
             SettingsEffectZoom zoom = cropTo(0.25, 0.25, 0.75, 0.75);
             zoom.mode = 0;
             // A tenth of 10000000 is 1000000 on either side. So 500000 lies halfway through the
             // move in, 1000000 and 5000000 show the full rectangle, and 9500000 is already on the
             // way out.
             zoom.SetInOut(0.1, 0.1);
             std::vector<std::uint8_t> const cropped = bytesOf(*applied(cropTo(0.25, 0.25, 0.75, 0.75), counterFrame()));
             EXPECT_EQ(bytesOf(*appliedAt(zoom, 0, counterFrame())), bytesOf(*counterFrame()));
             std::vector<std::uint8_t> const during = bytesOf(*appliedAt(zoom, 500000, counterFrame()));
             EXPECT_NE(during, cropped);
             EXPECT_NE(during, bytesOf(*counterFrame()));
             EXPECT_EQ(bytesOf(*appliedAt(zoom, 1000000, counterFrame())), cropped);
             EXPECT_EQ(bytesOf(*appliedAt(zoom, 5000000, counterFrame())), cropped);
             EXPECT_NE(bytesOf(*appliedAt(zoom, 9500000, counterFrame())), cropped);
         }},
        {"pan and zoom starts at rectIn and ends at rectOut",
         [] {
             SettingsEffectPanAndZoom pan;
             pan.inLeft = 0.0;
             pan.inTop = 0.28;
             pan.inRight = 0.45;
             pan.inBottom = 0.75;
             pan.outLeft = 0.55;
             pan.outTop = 0.28;
             pan.outRight = 1.0;
             pan.outBottom = 0.75;
             EXPECT_EQ(bytesOf(*appliedAt(pan, 0, counterFrame())),
                       bytesOf(*applied(cropTo(0.0, 0.28, 0.45, 0.75), counterFrame())));
             // The end of the interval still belongs to the effect: at exactly 10000000 the frame
             // must show the final rectangle and not pass through unchanged.
             EXPECT_EQ(bytesOf(*appliedAt(pan, 10000000, counterFrame())),
                       bytesOf(*applied(cropTo(0.55, 0.28, 1.0, 0.75), counterFrame())));
         }},
        {"mask blurs only inside its rectangle, and only outside when inverted",
         [] {
             SettingsEffectMask mask;
             mask.borderType = 0;
             mask.opacity = 1.0;
             Frame const in = checkerFrame();
             Frame const out = applied(mask, checkerFrame());
             // The centre lies inside the default rectangle and the two corner pixels outside it.
             // The checker makes a blur visible in a single pixel, so one probe for each area is
             // enough.
             EXPECT_FALSE(samePixel(*in, *out, kWidth / 2, kHeight / 2));
             EXPECT_TRUE(samePixel(*in, *out, 3, 3));
             EXPECT_TRUE(samePixel(*in, *out, kWidth - 3, kHeight - 3));
             mask.invertType = 1;
             Frame const inverted = applied(mask, checkerFrame());
             EXPECT_TRUE(samePixel(*in, *inverted, kWidth / 2, kHeight / 2));
             EXPECT_FALSE(samePixel(*in, *inverted, 3, 3));
             mask.maskType = 0;
             EXPECT_EQ(pixelOf(*applied(mask, checkerFrame()), 3, 4)[1], 0);
         }},
        {"tilt-shift leaves the band between its lines sharp",
         [] {
             SettingsEffectTiltShiftVEM tilt;
             tilt.SetParams(0.05, 0.01);
             // Read as a * x + b * y + c = 0, the two lines lie at heights 0.1 and 0.9. Row 24 is
             // between them and must stay untouched, while rows 0 and 47 are outside and must be
             // blurred.
             tilt.SetUpperLine(0.0, 1.0, -0.1);
             tilt.SetLowerLine(0.0, 1.0, -0.9);
             Frame const in = checkerFrame();
             Frame const out = applied(tilt, checkerFrame());
             for (int x = 0; x < kWidth; x += 7) {
                 EXPECT_TRUE(samePixel(*in, *out, x, kHeight / 2)) << x;
                 EXPECT_FALSE(samePixel(*in, *out, x, 0)) << x;
                 EXPECT_FALSE(samePixel(*in, *out, x, kHeight - 1)) << x;
             }
         }},
        {"oil paint flattens fine texture and keeps a square's edges",
         [] {
             SettingsEffectOilPaint oil;
             Frame const flattened = applied(oil, checkerFrame());
             // Two neighbours in the checker, one white and one black, must both come out near the
             // mean of 127.5.
             EXPECT_NEAR(pixelOf(*flattened, kWidth / 2, kHeight / 2)[1], 128, 1);
             EXPECT_NEAR(pixelOf(*flattened, kWidth / 2 + 1, kHeight / 2)[1], 128, 1);
             Frame const square = applied(oil, squareFrame());
             // Pixels on both sides of the square's left and top borders keep their exact values,
             // which a plain averaging blur would not manage.
             EXPECT_EQ(pixelOf(*square, 20, 24)[0], 255);
             EXPECT_EQ(pixelOf(*square, 19, 24)[0], 0);
             EXPECT_EQ(pixelOf(*square, 30, 13)[0], 0);
             EXPECT_EQ(pixelOf(*square, 30, 14)[0], 255);
         }},
        {"diffuse moves some pixels and keeps the rest",
         [] {
             Frame const in = counterFrame();
             Frame const out = applied(SettingsEffectDiffuse(), counterFrame());
             int moved = 0;
             for (int y = 0; y < kHeight; ++y) {
                 for (int x = 0; x < kWidth; ++x)
                     moved += samePixel(*in, *out, x, y) ? 0 : 1;
             }
             // Of the 3072 pixels, more than 307 and fewer than 1536 have to change, so neither an
             // idle effect nor a full scramble passes.
             EXPECT_GT(moved, kWidth * kHeight / 10);
             EXPECT_LT(moved, kWidth * kHeight / 2);
         }},
    };
    // A failed ASSERT leaves only the lambda it stands in, so the remaining properties still run,
    // and the trace names the one that failed.
    for (KindProperty const& property : properties) {
        SCOPED_TRACE(property.name);
        property.check();
    }
}

TEST(EffectKindsEngine, KindsWithoutEditorChangeThePictureAndKeepItsSize)
{
    SettingsEffectFishEye fishEye;
    SettingsEffectFilmStrip film;
    SettingsEffectColorMixBurn burn;
    SettingsEffectColorMixDistinguish distinguish;
    SettingsEffectColorMixExchange exchange;
    SettingsEffectColorMixField field;
    SettingsEffectGlassMosaic glass;
    SettingsEffectColorBrush brush;
    std::vector<Settings const*> const kinds = {&fishEye, &brush, &film, &burn, &distinguish, &exchange, &field, &glass};
    // The counter with a fine checker over it: averages along any direction change it.
    auto const textured = [] {
        boost::intrusive_ptr<DataVideoFF> frame = counterFrame();
        for (int y = 0; y < kHeight; ++y) {
            // Halves green where x + y is even. In row 10 the values then alternate between 25 and
            // 50; without this, averaging a steady ramp evenly to both sides would return the same
            // values.
            for (int x = (y % 2); x < kWidth; x += 2)
                pixelOf(*frame, x, y)[1] = static_cast<std::uint8_t>(pixelOf(*frame, x, y)[1] / 2);
        }
        return frame;
    };
    for (Settings const* settings : kinds) {
        SCOPED_TRACE(settings->GetClassId());
        Frame const out = applied(*settings, textured());
        AVFrame const& picture = DataVideoFF::From(out.get()).GetAVFrame();
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        EXPECT_NE(bytesOf(*out), bytesOf(*textured()));
    }
}

// Values from project files are outside input: each kind holds them to its ranges, never
// reads outside the frame and keeps its work per frame bounded.
TEST(EffectKindsEngine, HostileValuesAreHeldToTheirRanges)
{
    double const huge = 1e300;
    SettingsEffectPosterize posterizeZero;
    posterizeZero.SetColorsNumber(0);
    SettingsEffectPosterize posterizeOne;
    posterizeOne.SetColorsNumber(1);
    SettingsEffectPosterize posterizeMany;
    posterizeMany.SetColorsNumber(-2000000000);
    SettingsEffectErosion erosion;
    erosion.SetParams(huge, SettingsEffectErosion::Dilate);
    SettingsEffectErosion erosionNaN;
    erosionNaN.SetParams(kNaN, SettingsEffectErosion::Erode);
    SettingsEffectErosion erosionNegative;
    erosionNegative.SetParams(-5.0, SettingsEffectErosion::Erode);
    SettingsEffectDiffuse diffuse;
    diffuse.SetParams(huge, -huge);
    SettingsEffectDiffuse diffuseNaN;
    diffuseNaN.SetParams(kNaN, kNaN);
    SettingsEffectTiltShiftVEM tilt;
    tilt.SetParams(kNaN, huge);
    // A line whose coefficients are all 0 has no direction, so scaling it by its length would mean
    // dividing 0 by 0.
    tilt.SetUpperLine(0.0, 0.0, 0.0);
    tilt.SetLowerLine(kNaN, huge, -huge);
    // The rectangles cover separate cases: no area at all, sides in reversed order, NaN on each
    // side, and corners far outside the frame.
    SettingsEffectZoom emptyCrop = cropTo(0.5, 0.5, 0.5, 0.5);
    SettingsEffectZoom invertedCrop = cropTo(0.9, 0.8, 0.1, 0.2);
    SettingsEffectZoom nanCrop = cropTo(kNaN, kNaN, kNaN, kNaN);
    SettingsEffectZoom outsideCrop = cropTo(-5.0, 7.0, huge, -huge);
    SettingsEffectZoom zoom = cropTo(0.2, 0.2, 0.4, 0.4);
    zoom.mode = 0;
    // The parts for moving in and out sum to 1.8 of the interval, so they overlap and leave no
    // time to rest.
    zoom.SetInOut(0.9, 0.9);
    SettingsEffectZoom zoomNaN = zoom;
    zoomNaN.SetInOut(kNaN, -huge);
    SettingsEffectPanAndZoom pan;
    pan.inLeft = kNaN;
    pan.inRight = -3.0;
    pan.outTop = huge;
    pan.outBottom = huge;
    SettingsEffectMask mask;
    mask.left = kNaN;
    mask.right = huge;
    mask.top = 0.6;
    mask.bottom = 0.6;
    mask.width = huge;
    mask.opacity = kNaN;
    mask.frameType = 1;
    // Copied only after the mask's odd values are set, so the matte inherits the NaN side, the
    // empty height and the huge width, and differs only in its type and background colour.
    SettingsEffectMask matte = mask;
    matte.maskType = 0;
    matte.SetBackGColor(kNaN, -1.0F, 2.0F, 1.0F);
    SettingsEffectFindEdges edges;
    edges.SetParams(SettingsEffectFindEdges::Laplace, kNaN, huge);
    SettingsEffectFishEye fishEye;
    fishEye.SetParams(huge, kNaN, 0.0, 0.0);
    SettingsEffectFishEye fishEyeNaN;
    fishEyeNaN.SetParams(kNaN, huge, -huge, kNaN);
    SettingsEffectGlassMosaic glass;
    glass.SetParams(kNaN, huge, 0.0, -1.0);
    SettingsEffectColorMixBurn burn;
    burn.SetStrength(kNaN);
    SettingsEffectColorMixField field;
    field.SetThreshold(-huge);
    field.SetContrast(kNaN);
    SettingsEffectMagicEnhance enhance;
    // The smallest int, written this way because 2147483648 does not fit an int as a literal.
    // Negating it or taking its absolute value would overflow.
    enhance.hue = -2147483647 - 1;
    enhance.SetGamma(0.0);
    enhance.SetSaturation(kNaN);
    enhance.SetTemperature(2000000000);
    enhance.SetTint(-2000000000);
    enhance.highlights = 1000000;
    enhance.shadows = -1000000;
    SettingsEffectOilPaint oil;
    oil.radius = 1000000000;
    SettingsEffectOilPaint oilNegative;
    oilNegative.radius = -7;
    SettingsEffectColorBrush brush;
    brush.angle = -2147483647 - 1;
    brush.size = 0;
    brush.rough = 2000000000;
    brush.brushType = 1;
    std::vector<Settings const*> const hostile = {&oil, &oilNegative, &brush,
        &posterizeZero, &posterizeOne, &posterizeMany, &erosion, &erosionNaN, &erosionNegative, &diffuse,
        &diffuseNaN, &tilt, &emptyCrop, &invertedCrop, &nanCrop, &outsideCrop, &zoom, &zoomNaN, &pan, &mask,
        &matte, &edges, &fishEye, &fishEyeNaN, &glass, &burn, &field, &enhance};
    // Differs from the usual height, so these values also meet a frame of other proportions.
    int constexpr kSmallHeight = 36;
    for (Settings const* settings : hostile) {
        SCOPED_TRACE(settings->GetClassId());
        boost::intrusive_ptr<IEffect> const effect = effectFor(*settings);
        // Start, middle and end of the default interval, all drawn by one effect object. Animated
        // kinds meet their odd values in each phase this way, including progress 0 and 1, where
        // divisions by a part's length are most delicate.
        for (long long const time : {0LL, 5000000LL, 10000000LL}) {
            Frame frame = counterFrame(kWidth, kSmallHeight, time);
            EXPECT_NO_THROW(effect->Apply(frame));
            AVFrame const& picture = DataVideoFF::From(frame.get()).GetAVFrame();
            EXPECT_EQ(picture.width, kWidth);
            EXPECT_EQ(picture.height, kSmallHeight);
        }
    }
    // Fewer than two colours would divide by zero: they give two levels.
    std::set<int> values;
    Frame const two = applied(posterizeOne, counterFrame());
    for (int x = 0; x < kWidth; ++x)
        values.insert(pixelOf(*two, x, 0)[0]);
    // Row 0 holds blue from 0 to 189, which crosses the middle of the range, so both levels must
    // appear and nothing between them.
    EXPECT_EQ(values, (std::set<int>{0, 255}));
}

} // namespace
