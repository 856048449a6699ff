/*
 * Holds the fast code that draws pictures onto four-cornered faces to simple reference versions.
 * The samplers have to give the plain sampler's bytes for random places of several kinds. drawFace
 * is compared with ExactFace, which inverts the mapping in doubles and looks up pixel by pixel:
 * coverage must be equal and colours at most one level apart. drawFacesOver must give the same
 * bytes as filling the background and drawing the faces in turn. A Face keeps a pointer to its
 * picture's view, so the view has to outlive it.
 */
#include "TransitionFrames.h"

#include "Zanvel/Proc/Kernels/FaceRenderer.h"
#include "Zanvel/Proc/Kernels/FaceSampler.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Zanvel::Proc::Kernels;
using TransitionTest::noisePicture;
using TransitionTest::Picture;

// Places of one kind for a 40 x 30 picture.
using PlaceMaker = std::function<std::int32_t(std::mt19937&, int size)>;

// The maker's size is the picture's width when it makes an x and its height when it makes a y.
struct PlacesCase
{
    char const* name;
    PlaceMaker place;
};

std::vector<PlacesCase> const placesCases = {
    {"between pixel centres",
     [](std::mt19937& random, int size) {
         // Places are fixed point, kFixedOne to a pixel. At size 40 the largest is 39 * kFixedOne
         // - 1, which still has pixel 39 as its next neighbour.
         return std::uniform_int_distribution<std::int32_t>(0, (size - 1) * kFixedOne - 1)(random);
     }},
    {"on pixel centres",
     [](std::mt19937& random, int size) {
         // At size 40 this gives pixels 0 to 38 with no fraction. Leaving out the last one makes
         // these places pass beforeTheLast, so they reach the fetchPlaces check.
         return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(size - 1)) * kFixedOne;
     }},
    {"on the last column or row and around it",
     [](std::mt19937& random, int size) {
         // Two steps either way of the last centre: -2 and -1 still blend with the last pixel,
         // while from 0 up the next pixel would lie outside the picture.
         return (size - 1) * kFixedOne + std::uniform_int_distribution<std::int32_t>(-2, 2)(random);
     }},
    {"outside the picture and at the ends of the range",
     [](std::mt19937& random, int size) {
         // Half of the draws are the smallest or largest int32, where arithmetic on a place can
         // overflow. The rest reach up to three pixels before the picture or a few past it, and
         // the last range also gives places inside.
         switch (random() % 4) {
         case 0: return std::numeric_limits<std::int32_t>::min();
         case 1: return std::numeric_limits<std::int32_t>::max();
         case 2: return std::uniform_int_distribution<std::int32_t>(-3 * kFixedOne, -1)(random);
         default: return std::uniform_int_distribution<std::int32_t>(0, (size + 3) * kFixedOne)(random);
         }
     }},
};

// Every way of sampling the places gives the plain sampler's bytes and writes nothing past them.
void expectEveryWayAlike(FrameView const& picture, int shade, Places places)
{
    // Buffers are one pixel longer than the result and filled with 0xA5. Whole buffers are
    // compared, so a sampler that stores too much fails even if its pixels are right.
    std::size_t const bytes = static_cast<std::size_t>(places.count) * kBytesPerPixel;
    std::vector<std::uint8_t> plain(bytes + kBytesPerPixel, 0xA5);
    samplePlacesPlain(picture, shade, places, plain.data());
    EXPECT_EQ(plain[bytes], 0xA5);
    std::vector<std::uint8_t> fastest(plain.size(), 0xA5);
    samplePlaces(picture, shade, places, fastest.data());
    EXPECT_EQ(fastest, plain);
#if defined(__SSE2__)
    std::vector<std::uint8_t> sse2(plain.size(), 0xA5);
    samplePlacesSse2(picture, shade, places, sse2.data());
    EXPECT_EQ(sse2, plain);
    // The held variant has a condition on the picture and is called only where fitsSse2 allows it;
    // samplePlacesSse2 above is called without one.
    if (fitsSse2(picture)) {
        std::vector<std::uint8_t> held(plain.size(), 0xA5);
        samplePlacesHeldSse2(picture, shade, places, held.data());
        EXPECT_EQ(held, plain);
    }
#endif
#if defined(__x86_64__)
    // The build may contain AVX2 code that the processor lacks, and running it there would end the
    // test with an illegal instruction. The check for AVX-512 below has the same reason.
    if (hasAvx2()) {
        std::vector<std::uint8_t> avx2(plain.size(), 0xA5);
        samplePlacesAvx2(picture, shade, places, avx2.data());
        EXPECT_EQ(avx2, plain);
    }
    if (vectorCodeRuns(VectorCode::Avx512)) {
        std::vector<std::uint8_t> avx512(plain.size(), 0xA5);
        samplePlacesAvx512(picture, shade, places, avx512.data());
        EXPECT_EQ(avx512, plain);
    }
#endif
}

// Below (size - 1) * kFixedOne a place has a next pixel to blend with. At size 40, 39 * kFixedOne
// is refused and one step less is accepted. Both x and y must pass before places are marked as
// inside.
bool beforeTheLast(std::vector<std::int32_t> const& places, int size)
{
    return std::all_of(places.begin(), places.end(),
                       [size](std::int32_t place) { return place >= 0 && place < (size - 1) * kFixedOne; });
}

TEST(FaceSampler, EveryWayOfSamplingPlacesGivesTheBytesOfThePlainSampler)
{
    Picture const picture = noisePicture(40, 30, 3);
    // The seed is fixed, so a failing combination comes up again in the next run.
    std::mt19937 random(11);
    for (PlacesCase const& test : placesCases) {
        // The counts lie below, at and above 4, 8 and 16, so whole vector groups and leftovers are
        // both run: 47 is two sixteens and fifteen over.
        for (int const count : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 33, 47}) {
            for (int const shade : {0, 1, 100, kWeightOne - 1, kWeightOne}) {
                SCOPED_TRACE(std::string(test.name) + ", " + std::to_string(count) + " places, shade "
                             + std::to_string(shade));
                std::vector<std::int32_t> x(count);
                std::vector<std::int32_t> y(count);
                for (int index = 0; index < count; ++index) {
                    // Now and then one place of another kind among them.
                    PlaceMaker const& maker = random() % 5 == 0 ? placesCases[random() % placesCases.size()].place
                                                                : test.place;
                    // One maker serves both coordinates of a place. About one place in five comes
                    // from a kind picked at random, so one vector group can mix places inside and
                    // outside.
                    x[index] = maker(random, picture.width);
                    y[index] = maker(random, picture.height);
                }
                expectEveryWayAlike(picture.view(), shade, Places{x.data(), y.data(), count});
                // Places that lie inside are also sampled as known to.
                if (beforeTheLast(x, picture.width) && beforeTheLast(y, picture.height)) {
                    SCOPED_TRACE("known inside");
                    Places const inside{x.data(), y.data(), count, true};
                    expectEveryWayAlike(picture.view(), shade, inside);
                    // Without a fraction, blending gives one pixel unchanged, so fetching and
                    // shading that pixel must match the plain sampler.
                    if (onPixelCentres(inside)) {
                        SCOPED_TRACE("on pixel centres");
                        std::vector<std::uint8_t> plain(static_cast<std::size_t>(count) * kBytesPerPixel);
                        samplePlacesPlain(picture.view(), shade, inside, plain.data());
                        std::vector<std::uint8_t> fetched(plain.size());
                        fetchPlaces(picture.view(), shade, inside, fetched.data());
                        EXPECT_EQ(fetched, plain);
                    }
                }
            }
        }
    }
}

// The face drawn the straightforward way: for every pixel the homography maps its centre back
// onto the picture, and the pixel is drawn where that lands inside the face's part.
class ExactFace
{
public:
    // Corners 0 to 3 stand for (0, 0), (1, 0), (1, 1) and (0, 1) of the unit square. They have to
    // span an area, since the matrix made from them needs an inverse.
    explicit ExactFace(Face const& face)
        : face_(face)
    {
        auto const& p = face.corners;
        // The unit square onto the corners, then inverted.
        double const sx = p[0].x - p[1].x + p[2].x - p[3].x;
        // sx and sy are zero for a parallelogram, and then so are g and h: a square with x of 0,
        // 100, 100, 0 gives 0 - 100 + 100 - 0 = 0.
        double const sy = p[0].y - p[1].y + p[2].y - p[3].y;
        double const dx1 = p[1].x - p[2].x;
        double const dx2 = p[3].x - p[2].x;
        double const dy1 = p[1].y - p[2].y;
        double const dy2 = p[3].y - p[2].y;
        double const denominator = dx1 * dy2 - dx2 * dy1;
        // g and h are the perspective terms that bring (1, 1) onto corner 2. The denominator is
        // zero when the two edges meeting there are parallel; both terms then stay zero.
        double const g = denominator != 0.0 ? (sx * dy2 - dx2 * sy) / denominator : 0.0;
        double const h = denominator != 0.0 ? (dx1 * sy - sx * dy1) / denominator : 0.0;
        // Takes (u, v, 1) to (x * w, y * w, w). For (1, 0) that is p[1] * (1 + g) over 1 + g,
        // which is p[1].
        std::array<double, 9> const m{p[1].x - p[0].x + g * p[1].x, p[3].x - p[0].x + h * p[3].x, p[0].x,
                                      p[1].y - p[0].y + g * p[1].y, p[3].y - p[0].y + h * p[3].y, p[0].y,
                                      g, h, 1.0};
        // a, b and c are the cofactors of the first row, and with that row they give the
        // determinant. The division by it must stay, because draw relies on the sign of w.
        double const a = m[4] * m[8] - m[5] * m[7];
        double const b = m[5] * m[6] - m[3] * m[8];
        double const c = m[3] * m[7] - m[4] * m[6];
        double const scale = 1.0 / (m[0] * a + m[1] * b + m[2] * c);
        inverse_ = {a * scale, (m[2] * m[7] - m[1] * m[8]) * scale, (m[1] * m[5] - m[2] * m[4]) * scale,
                    b * scale, (m[0] * m[8] - m[2] * m[6]) * scale, (m[2] * m[3] - m[0] * m[5]) * scale,
                    c * scale, (m[1] * m[6] - m[0] * m[7]) * scale, (m[0] * m[4] - m[1] * m[3]) * scale};
    }

    // Takes no notice of which way round the corners run, so it is a reference for faces seen from
    // the front; drawFace draws nothing for the others.
    void draw(MutableFrameView const& out) const
    {
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                double const sx = x + 0.5;
                double const sy = y + 0.5;
                // w equals 1 / (g * u + h * v + 1), so it is positive on the face's side of the
                // horizon. Without the check points beyond the horizon could land on the picture;
                // the negated form skips NaN as well.
                double const w = inverse_[6] * sx + inverse_[7] * sy + inverse_[8];
                if (!(w > 0.0))
                    continue;
                double const u = (inverse_[0] * sx + inverse_[1] * sy + inverse_[2]) / w;
                double const v = (inverse_[3] * sx + inverse_[4] * sy + inverse_[5]) / w;
                // The ranges are half open, so pixels on an edge shared by two faces are not
                // claimed by both.
                if (!(u >= 0.0 && u < 1.0 && v >= 0.0 && v < 1.0))
                    continue;
                std::uint8_t* pixel = out.row(y) + x * kBytesPerPixel;
                // u and v run from edge to edge of the part, while places count from the centre of
                // pixel 0, hence the half taken off. With left 40, right 200 and u 0.25 the place
                // is 40 + 40 - 0.5 = 79.5.
                sampleBilinear(*face_.picture, toFixed(face_.left + u * (face_.right - face_.left) - 0.5),
                               toFixed(face_.top + v * (face_.bottom - face_.top) - 0.5), pixel);
                // Alpha stays as sampled, because the test reads it as the mark of a covered
                // pixel, however dark the shade.
                for (int channel = 0; channel < 3; ++channel)
                    pixel[channel] = shadedChannel(pixel[channel], face_.shade);
            }
        }
    }

private:
    Face face_;
    std::array<double, 9> inverse_{};
};

int constexpr kScreenWidth = 480;
int constexpr kScreenHeight = 270;

// Smooth in both directions and steep, 12 levels a pixel, so that a place off by a tenth of a
// pixel already shows; opaque, so that what a face leaves has the background's clear alpha.
Picture steepWaves()
{
    Picture picture(kScreenWidth, kScreenHeight);
    auto const wave = [](int position) {
        // A triangle wave without jumps: position 20 gives 240, 21 gives 499 - 252 = 247, 41 gives
        // 7 and 42 gives 4. Levels stay below 250 and so fit a byte.
        int const level = (position * 12) % 500;
        return static_cast<std::uint8_t>(level < 250 ? level : 499 - level);
    };
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            std::uint8_t* pixel =
                picture.pixels.data() + (static_cast<std::size_t>(y) * kScreenWidth + x) * kBytesPerPixel;
            // A shift along x or y alone changes two of the three channels.
            pixel[0] = wave(x);
            pixel[1] = wave(y);
            pixel[2] = wave(x + y);
            pixel[3] = 255;
        }
    }
    return picture;
}

// A face over the picture part with its corners in space.
Face spaceFace(FrameView const& picture, std::array<double, 4> part, std::array<SpacePoint, 4> const& corners,
               int shade)
{
    Face face;
    // Only the address is kept, so the caller must pass a view that outlives the face, not a
    // temporary.
    face.picture = &picture;
    face.left = part[0];
    face.top = part[1];
    face.right = part[2];
    face.bottom = part[3];
    // Depth ends here: a Face holds screen points, so perspective is left only in where the
    // corners land.
    for (std::size_t index = 0; index < corners.size(); ++index)
        face.corners[index] = project(corners[index], kScreenWidth, kScreenHeight);
    face.shade = shade;
    return face;
}

struct FaceCase
{
    char const* name;
    Face face;
};

// A cube's face turned by `angle` about the vertical axis half a width behind the screen.
Face cubeFace(FrameView const& picture, double angle, bool side)
{
    // The axis stands at x = z = half, so at angle 0 the front fills the screen plane exactly, x
    // from 0 to 480 at z 0.
    double const half = kScreenWidth / 2.0;
    double const c = std::cos(angle);
    double const s = std::sin(angle);
    // Takes depth before height, unlike SpacePoint. At angle 0.2 the front's right edge, x 240 and
    // z -240, goes to x 427.5 and z -42.9, a little before the screen.
    auto const turned = [&](double x, double z, double y) {
        return SpacePoint{half + x * c + z * s, y, half - x * s + z * c};
    };
    double const h = kScreenHeight;
    // Both lists go round the same way as seen from outside the cube; reversed, the face would
    // count as seen from behind and not be drawn.
    std::array<SpacePoint, 4> const corners = side
        ? std::array<SpacePoint, 4>{turned(half, -half, 0), turned(half, half, 0), turned(half, half, h),
                                    turned(half, -half, h)}
        : std::array<SpacePoint, 4>{turned(-half, -half, 0), turned(half, -half, 0), turned(half, -half, h),
                                    turned(-half, -half, h)};
    return spaceFace(picture, {0, 0, double(kScreenWidth), h}, corners, 200);
}

// The faces point to picture, which must outlive the list. The background test takes entries by
// index, so new cases belong at the end.
std::vector<FaceCase> faceCases(FrameView const& picture)
{
    double const w = kScreenWidth;
    double const h = kScreenHeight;
    std::vector<FaceCase> cases = {
        {"cube front, a little turned", cubeFace(picture, 0.2, false)},
        {"cube front, far turned", cubeFace(picture, 1.3, false)},
        {"cube side, coming in", cubeFace(picture, 0.25, true)},
        {"cube side, half turned", cubeFace(picture, 0.78, true)},
        {"a strip standing deep in space, part of the picture",
         spaceFace(picture, {w / 4, 0, w / 2, h}, {SpacePoint{10, 0, 0}, SpacePoint{w - 10, 0, w * 1.5},
                                                   SpacePoint{w - 10, h, w * 1.5}, SpacePoint{10, h, 0}},
                   kWeightOne)},
        {"a page leaning towards the viewer past the screen's edges",
         spaceFace(picture, {0, 0, w, h}, {SpacePoint{0, -h * 0.2, -w * 0.6}, SpacePoint{w * 1.3, 0, 0},
                                           SpacePoint{w * 1.3, h, 0}, SpacePoint{0, h * 1.2, -w * 0.6}},
                   150)},
        {"a face tilted about the horizontal axis",
         spaceFace(picture, {0, h / 2, w, h}, {SpacePoint{w * 0.1, 0, w}, SpacePoint{w * 0.9, 0, w},
                                               SpacePoint{w, h, 0}, SpacePoint{0, h, 0}},
                   kWeightOne)},
    };
    // A turned, shrunk piece flat in the screen plane.
    Face turnedPiece;
    turnedPiece.picture = &picture;
    turnedPiece.left = 40;
    turnedPiece.top = 30;
    turnedPiece.right = 200;
    turnedPiece.bottom = 150;
    // Given directly as screen points, without project. For x, 220.3 - 330.1 + 260.9 - 151.5 =
    // -0.4, so this is almost a parallelogram with very slight perspective.
    turnedPiece.corners = {ScreenPoint{220.3, 20.7}, ScreenPoint{330.1, 90.2}, ScreenPoint{260.9, 200.4},
                           ScreenPoint{151.5, 130.8}};
    turnedPiece.shade = 90;
    cases.push_back({"a turned piece in the screen plane", turnedPiece});
    return cases;
}

TEST(FaceRenderer, FacesCoverThePixelsAndShowThePlacesOfTheExactMapping)
{
    Picture const picture = steepWaves();
    FrameView const view = picture.view();
    for (FaceCase const& test : faceCases(view)) {
        SCOPED_TRACE(test.name);
        Picture exact(kScreenWidth, kScreenHeight);
        ExactFace(test.face).draw(exact.mutableView());
        Picture drawn(kScreenWidth, kScreenHeight);
        TransitionFrames const frames{view, view, drawn.mutableView(), 0.0};
        drawFace(frames, RowRange{0, kScreenHeight}, test.face);
        int covered = 0;
        int largest = 0;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                std::uint8_t const* a = exact.at(x, y);
                std::uint8_t const* b = drawn.at(x, y);
                // The source is opaque and both outputs start clear, so alpha tells covered pixels
                // from the rest. Edges get no tolerance: a single pixel more or less fails.
                ASSERT_EQ(a[3], b[3]) << "coverage differs at " << x << ", " << y;
                covered += a[3] != 0 ? 1 : 0;
                for (int channel = 0; channel < 3; ++channel)
                    largest = std::max(largest, std::abs(int(a[channel]) - int(b[channel])));
            }
        }
        // Keeps two blank pictures from passing as equal; the screen has 480 * 270 = 129600
        // pixels.
        EXPECT_GT(covered, 1000);
        // The bilinear weights resolve 1/256 of a pixel: places that move by a few of those
        // move a level.
        EXPECT_LE(largest, 1);
    }
}

TEST(FaceRenderer, FacesOutOfReachOrNotANumberDrawNothing)
{
    Picture const picture = steepWaves();
    FrameView const view = picture.view();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Hostile
    {
        char const* name;
        std::array<ScreenPoint, 4> corners;
    };
    // Products of coordinates near 1e300 overflow to infinity. In the last case all points have x
    // = y, so the edges at corner 2 give (-50) * (-80) - (-80) * (-50) = 0 and there is no area.
    std::vector<Hostile> const cases = {
        {"a corner not a number", {ScreenPoint{0, 0}, ScreenPoint{nan, 0}, ScreenPoint{100, 100}, ScreenPoint{0, 100}}},
        {"a corner infinitely far",
         {ScreenPoint{0, 0}, ScreenPoint{inf, 0}, ScreenPoint{100, 100}, ScreenPoint{0, 100}}},
        {"corners far beyond any screen",
         {ScreenPoint{-1e300, -1e300}, ScreenPoint{1e300, -1e300}, ScreenPoint{1e300, 1e300},
          ScreenPoint{-1e300, 1e300}}},
        {"seen from behind", {ScreenPoint{0, 0}, ScreenPoint{0, 100}, ScreenPoint{100, 100}, ScreenPoint{100, 0}}},
        {"all corners on one line",
         {ScreenPoint{0, 0}, ScreenPoint{50, 50}, ScreenPoint{100, 100}, ScreenPoint{20, 20}}},
    };
    for (Hostile const& test : cases) {
        SCOPED_TRACE(test.name);
        Face face;
        face.picture = &view;
        face.corners = test.corners;
        // With right and bottom set, an empty part of the picture is not what keeps the output
        // blank.
        face.right = 100;
        face.bottom = 100;
        Picture drawn(kScreenWidth, kScreenHeight);
        TransitionFrames const frames{view, view, drawn.mutableView(), 0.0};
        drawFace(frames, RowRange{0, kScreenHeight}, face);
        EXPECT_TRUE(std::all_of(drawn.pixels.begin(), drawn.pixels.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

} // namespace

namespace {

TEST(FaceRenderer, FacesOverABackgroundDrawWhatTheBackgroundAndEachFaceInTurnDraw)
{
    Picture const picture = steepWaves();
    Picture const other = noisePicture(kScreenWidth, kScreenHeight, 5);
    FrameView const view = picture.view();
    FrameView const otherView = other.view();
    std::vector<FaceCase> const all = faceCases(view);
    // All cases together on one screen: what shows where they overlap depends on their order in
    // the list.
    std::vector<Face> overlapping;
    for (FaceCase const& test : all)
        overlapping.push_back(test.face);
    // A null background stands for black.
    struct OverCase
    {
        char const* name;
        FrameView const* background;
        std::vector<Face> faces;
    };
    std::vector<OverCase> const cases = {
        {"faces crossing each other on black", nullptr, overlapping},
        {"faces crossing each other on a picture", &otherView, overlapping},
        {"a cube's two faces on black", nullptr, {all[2].face, all[3].face}},
        {"no face on a picture", &otherView, {}},
    };
    for (OverCase const& test : cases) {
        SCOPED_TRACE(test.name);
        Picture expected(kScreenWidth, kScreenHeight);
        TransitionFrames const expectedFrames{view, view, expected.mutableView(), 0.0};
        // The expected picture is built in passes over the whole screen, background first and then
        // the faces in list order.
        fillBackground(expectedFrames, RowRange{0, kScreenHeight}, test.background);
        for (Face const& face : test.faces)
            drawFace(expectedFrames, RowRange{0, kScreenHeight}, face);
        // Any leftovers of an earlier picture must be covered.
        Picture drawn = noisePicture(kScreenWidth, kScreenHeight, 9);
        TransitionFrames const frames{view, view, drawn.mutableView(), 0.0};
        // Two bands, rows 90 to 269 before rows 0 to 89: a band may not depend on another having
        // been drawn, and no seam may show at row 90.
        drawFacesOver(frames, RowRange{kScreenHeight / 3, kScreenHeight}, test.background, test.faces);
        drawFacesOver(frames, RowRange{0, kScreenHeight / 3}, test.background, test.faces);
        // No tolerance here, unlike the comparison with ExactFace: both ways must agree in all
        // bytes, alpha included.
        EXPECT_EQ(drawn.pixels, expected.pixels);
    }
}

} // namespace
