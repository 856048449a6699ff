/*
 * Checks how resize settings turn a source size and pixel aspect into an output size, a source
 * rectangle to read and a rectangle of the output to fill. The helpers box and cropped build the
 * settings, and tables of cases run through expectGeometry, which compares every field of the
 * result. The remaining tests cover settings that must be refused, the numbering of the scaling
 * algorithms, and the frame size and pixel aspect reported for the output.
 */
#include "Zanvel/Proc/SettingsResizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Zanvel::Proc::ResizeGeometry;
using Zanvel::Proc::SettingsResizer;

// Alignment counts the nine positions row by row from 0 at the top left, so the default 4 is the
// centre, 3 the middle of the left side and 8 the bottom right.
SettingsResizer box(int mode, unsigned width, unsigned height, int alignment = 4)
{
    SettingsResizer settings;
    settings.SetResizeMode(mode);
    settings.SetOutputWidth(width);
    settings.SetOutputHeight(height);
    settings.SetAlignment(alignment);
    return settings;
}

struct GeometryCase
{
    char const* name;
    SettingsResizer settings;
    unsigned sourceWidth;
    unsigned sourceHeight;
    // Width of a source pixel over its height; 0 means unknown, and the source aspect held in the
    // settings is used instead.
    boost::rational<int> sourceAspect;
    // The twelve numbers come in the order width and height of the output, then x, y, width and
    // height of the crop in source pixels, then the same four of the picture in output pixels.
    ResizeGeometry expected; // output, crop, picture
};

void expectGeometry(GeometryCase const& c)
{
    std::optional<ResizeGeometry> const geometry =
        c.settings.ComputeGeometry(c.sourceWidth, c.sourceHeight, c.sourceAspect);
    // The fields below are read through the optional, so a refused geometry has to end this
    // function here. The name in each message tells which case of the table failed.
    ASSERT_TRUE(geometry) << c.name;
    ResizeGeometry const& e = c.expected;
    EXPECT_EQ(geometry->outputWidth, e.outputWidth) << c.name;
    EXPECT_EQ(geometry->outputHeight, e.outputHeight) << c.name;
    EXPECT_EQ(geometry->cropX, e.cropX) << c.name;
    EXPECT_EQ(geometry->cropY, e.cropY) << c.name;
    EXPECT_EQ(geometry->cropWidth, e.cropWidth) << c.name;
    EXPECT_EQ(geometry->cropHeight, e.cropHeight) << c.name;
    EXPECT_EQ(geometry->pictureX, e.pictureX) << c.name;
    EXPECT_EQ(geometry->pictureY, e.pictureY) << c.name;
    EXPECT_EQ(geometry->pictureWidth, e.pictureWidth) << c.name;
    EXPECT_EQ(geometry->pictureHeight, e.pictureHeight) << c.name;
}

TEST(SettingsResizer, EachModeFitsAPictureItsOwnWay)
{
    boost::rational<int> const square(1);
    boost::rational<int> const none(0);
    SettingsResizer widePixels = box(2, 114, 114);
    // Output pixels twice as wide as high halve the columns needed: a square source filling 114
    // rows takes 57 columns.
    widePixels.SetAspect(2, 1);
    SettingsResizer anamorphicFallback = box(2, 114, 114);
    // This value counts only because its case passes a source aspect of 0.
    anamorphicFallback.SetSourceAspect(boost::rational<int>(16, 15));

    // Sizes round to the nearest pixel, halves going up: 320x240 fitted into 114 wide is 114 * 240
    // / 320 = 85.5, so 86 high. Letterboxing then has 114 - 86 = 28 spare rows, which puts the
    // picture at y 0, 14 or 28 by alignment. Cropping to a square keeps 240 of the 320 columns,
    // starting at 40 when centred. The anamorphic source is 720 * 16 / 15 = 768 wide in square
    // pixels, which is 4:3 again.
    std::vector<GeometryCase> const cases = {
        {"stretch", box(1, 114, 114), 320, 240, square, {114, 114, 0, 0, 320, 240, 0, 0, 114, 114}},
        {"fit", box(2, 114, 114), 320, 240, square, {114, 86, 0, 0, 320, 240, 0, 0, 114, 86}},
        {"fit enlarges", box(2, 114, 114), 64, 48, square, {114, 86, 0, 0, 64, 48, 0, 0, 114, 86}},
        {"letterbox centred", box(3, 114, 114), 320, 240, square, {114, 114, 0, 0, 320, 240, 0, 14, 114, 86}},
        {"letterbox top left", box(3, 114, 114, 0), 320, 240, square, {114, 114, 0, 0, 320, 240, 0, 0, 114, 86}},
        {"letterbox bottom right", box(3, 114, 114, 8), 320, 240, square, {114, 114, 0, 0, 320, 240, 0, 28, 114, 86}},
        {"pillarbox", box(3, 160, 90), 100, 100, square, {160, 90, 0, 0, 100, 100, 35, 0, 90, 90}},
        {"crop centred", box(4, 114, 114), 320, 240, square, {114, 114, 40, 0, 240, 240, 0, 0, 114, 114}},
        {"crop left", box(4, 114, 114, 3), 320, 240, square, {114, 114, 0, 0, 240, 240, 0, 0, 114, 114}},
        {"shrink", box(5, 150, 150), 320, 240, square, {150, 113, 0, 0, 320, 240, 0, 0, 150, 113}},
        {"shrink keeps a small picture", box(5, 150, 150), 64, 48, square, {64, 48, 0, 0, 64, 48, 0, 0, 64, 48}},
        {"anamorphic source", box(2, 114, 114), 720, 576, boost::rational<int>(16, 15),
         {114, 86, 0, 0, 720, 576, 0, 0, 114, 86}},
        {"source aspect assumed", anamorphicFallback, 720, 576, none, {114, 86, 0, 0, 720, 576, 0, 0, 114, 86}},
        {"wide output pixels", widePixels, 100, 100, square, {57, 114, 0, 0, 100, 100, 0, 0, 57, 114}},
    };
    for (GeometryCase const& c : cases)
        expectGeometry(c);
}

TEST(SettingsResizer, CheckNamesWhatAResizerCannotUse)
{
    SettingsResizer valid = box(3, 114, 114);
    EXPECT_EQ(valid.Check(), "");
    // No algorithm was set, so this is the default.
    EXPECT_EQ(valid.GetScaleKernel(), Zanvel::Proc::ScaleKernel::BICUBIC);

    struct Broken
    {
        SettingsResizer settings;
        std::string problem;
    };
    // Modes run from 1 to 5, so 0 here and 6 in the table below are the nearest values on either
    // side.
    SettingsResizer unknownMode = box(0, 114, 114);
    SettingsResizer badAlignment = box(3, 114, 114, 9);
    SettingsResizer badAlgorithm = box(3, 114, 114);
    badAlgorithm.SetAlgorithm(3);
    SettingsResizer noSize = box(3, 0, 114);
    SettingsResizer flatAspect = box(3, 114, 114);
    flatAspect.SetAspect(1, 0);
    for (Broken const& broken : std::vector<Broken>{{unknownMode, "Unknown resize mode 0"},
                                                    {box(6, 1, 1), "Unknown resize mode 6"},
                                                    {badAlignment, "Unknown resize alignment 9"},
                                                    {badAlgorithm, "Unknown resize algorithm 3"},
                                                    {noSize, "The resize output size is not set"},
                                                    {flatAspect, "The resize output aspect needs two positive terms"}}) {
        EXPECT_EQ(broken.settings.Check(), broken.problem);
        // The source size and aspect passed here are usable, so the refusal comes from the
        // settings alone: whatever Check reports must also leave ComputeGeometry without a result.
        EXPECT_FALSE(broken.settings.ComputeGeometry(320, 240, 1));
    }
}

TEST(SettingsResizer, AlgorithmsAreNumberedByTheirTable)
{
    SettingsResizer settings;
    // The numbers have a gap: 3 is refused in the test above, while 9 is valid. The value can
    // therefore not be taken as a plain index or checked by an upper bound.
    std::vector<std::pair<int, Zanvel::Proc::ScaleKernel>> const algorithms = {
        {0, Zanvel::Proc::ScaleKernel::BICUBIC},
        {1, Zanvel::Proc::ScaleKernel::BILINEAR},
        {2, Zanvel::Proc::ScaleKernel::NEAREST},
        {9, Zanvel::Proc::ScaleKernel::AREA},
    };
    for (auto const& [value, kernel] : algorithms) {
        settings.SetAlgorithm(value);
        EXPECT_EQ(settings.GetScaleKernel(), kernel) << value;
    }
}

TEST(SettingsResizer, OutputFrameSizeUsesTheInputsPixelAspect)
{
    SettingsResizer settings = box(2, 114, 114);
    Zanvel::Conf::FrameInfo anamorphic;
    anamorphic.width = 720;
    anamorphic.height = 576;
    anamorphic.aspectX = 16;
    anamorphic.aspectY = 15;
    Zanvel::Conf::FrameInfo const output = settings.GetOutputFrameSize(anamorphic);
    EXPECT_EQ(output.width, 114u);
    EXPECT_EQ(output.height, 86u);
    // The stretched source pixels are resampled into square ones, so the output must no longer
    // carry 16:15.
    EXPECT_EQ(output.aspectX, 1u);
    EXPECT_EQ(output.aspectY, 1u);

    // A frame without a size has no proportions to work from, so it comes back unchanged.
    Zanvel::Conf::FrameInfo const empty;
    EXPECT_EQ(settings.GetOutputFrameSize(empty).width, 0u) << "nothing to resize stays as it is";
}

// With the settings left at their default there is no mode or output size, and the crop stands
// alone.
SettingsResizer cropped(unsigned left, unsigned right, unsigned top, unsigned bottom, SettingsResizer settings = {})
{
    settings.SetCrop(left, right, top, bottom);
    return settings;
}

TEST(SettingsResizer, CropValuesComeOffFirstAndAloneMakeAPlainCrop)
{
    boost::rational<int> const square(1);
    // The crop rectangle starts at the left and top values and loses both sides: 100x100 less 2,
    // 4, 6 and 8 leaves 94x86 at 2, 6. Without a mode the output takes that size unscaled. With
    // one, the mode sees only what is left: 120 columns less 10 on each side are 100, stretched to
    // 50.
    std::vector<GeometryCase> const cases = {
        {"odd width and height", cropped(0, 1, 0, 1), 1279, 719, square, {1278, 718, 0, 0, 1278, 718, 0, 0, 1278, 718}},
        {"odd height", cropped(0, 0, 0, 1), 1280, 719, square, {1280, 718, 0, 0, 1280, 718, 0, 0, 1280, 718}},
        {"every side", cropped(2, 4, 6, 8), 100, 100, square, {94, 86, 2, 6, 94, 86, 0, 0, 94, 86}},
        {"then stretched", cropped(10, 10, 0, 0, box(1, 50, 50)), 120, 100, square,
         {50, 50, 10, 0, 100, 100, 0, 0, 50, 50}},
    };
    for (GeometryCase const& c : cases)
        expectGeometry(c);

    SettingsResizer const plain = cropped(0, 1, 0, 1);
    EXPECT_TRUE(plain.Check().empty());
    Zanvel::Conf::FrameInfo anamorphic;
    anamorphic.width = 1279;
    anamorphic.height = 719;
    anamorphic.aspectX = 16;
    anamorphic.aspectY = 15;
    Zanvel::Conf::FrameInfo const output = plain.GetOutputFrameSize(anamorphic);
    EXPECT_EQ(output.width, 1278u);
    EXPECT_EQ(output.aspectX, 16u) << "a plain crop keeps the pixel aspect";
    EXPECT_EQ(output.aspectY, 15u);
    // Cropping 50 from both sides of 100 columns leaves a width of 0, which is refused here, where
    // the source size is known.
    EXPECT_FALSE(cropped(50, 50, 0, 0).ComputeGeometry(100, 100, square)) << "nothing left";
    EXPECT_FALSE(SettingsResizer().Check().empty()) << "no size and no crop is no resize";
}

} // namespace
