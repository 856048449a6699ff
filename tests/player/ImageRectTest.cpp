/*
 * Checks the margins ComputeImageRect leaves around a frame in a view, from a table of modes,
 * aspects and sizes, and its exception for an unknown aspect.
 */
#include "Zanvel/Player/ComputeImageRect.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Zanvel;
using namespace Zanvel::Player;

namespace {

struct RectCase
{
    ViewResizeMode mode;
    AspectRatioMode aspect;
    unsigned width, height, aspectX, aspectY, viewWidth, viewHeight;
    ImageMargins expected;
};

class ImageRect : public ::testing::TestWithParam<RectCase>
{
};

TEST_P(ImageRect, PlacesTheFrameInTheView)
{
    RectCase const c = GetParam();
    Conf::FrameInfo frame;
    frame.width = c.width;
    frame.height = c.height;
    frame.aspectX = c.aspectX;
    frame.aspectY = c.aspectY;
    ImageMargins const margins = ComputeImageRect(c.mode, c.aspect, frame, Proc::Size{c.viewWidth, c.viewHeight});
    EXPECT_EQ(margins.left, c.expected.left);
    EXPECT_EQ(margins.right, c.expected.right);
    EXPECT_EQ(margins.top, c.expected.top);
    EXPECT_EQ(margins.bottom, c.expected.bottom);
}

// Sizes are cut to whole pixels before the rest is halved: 1920 x 1080 fits 1000 x 1000 as 1000 x
// 562, and 438 / 2 = 219. Filling makes it 1777 wide, so the overhang of 777 splits into -388 and
// -389. Doubling 640 x 360 would overflow 1000 x 600, so it is fitted to 1000 x 562, leaving 19
// and 19.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageRect,
    ::testing::Values(RectCase{ResizeFit, AspectSource, 1920, 1080, 1, 1, 1000, 1000, {0, 0, 219, 219}},
                      RectCase{ResizeFill, AspectSource, 1920, 1080, 1, 1, 1000, 1000, {-388, -389, 0, 0}},
                      RectCase{ResizeOriginal, AspectSource, 640, 360, 1, 1, 1280, 720, {320, 320, 180, 180}},
                      RectCase{ResizeDouble, AspectSource, 640, 360, 1, 1, 1000, 600, {0, 0, 19, 19}},
                      RectCase{ResizeHalf, AspectSource, 720, 576, 2, 1, 1000, 1000, {320, 320, 428, 428}},
                      RectCase{ResizeFit, AspectSource, 720, 576, 16, 15, 1280, 720, {160, 160, 0, 0}},
                      RectCase{ResizeFit, Aspect4x3, 1920, 1080, 1, 1, 1000, 1000, {0, 0, 125, 125}},
                      // A portrait frame widens to 3413 x 1920 before fitting: 1000 x 562.
                      RectCase{ResizeFit, Aspect16x9, 1080, 1920, 1, 1, 1000, 1000, {0, 0, 219, 219}},
                      RectCase{ResizeStretch, Aspect235, 333, 777, 3, 1, 640, 480, {0, 0, 0, 0}}));

// The cast makes a value outside the known aspects; the sizes are ordinary, so the aspect alone
// can cause the exception.
TEST(ImageRectFailures, AnUnknownAspectThrowsOutOfRange)
{
    Conf::FrameInfo frame;
    frame.width = 100;
    frame.height = 100;
    EXPECT_THROW(ComputeImageRect(ResizeFit, static_cast<AspectRatioMode>(5), frame, Proc::Size{10, 10}), std::out_of_range);
}

} // namespace
