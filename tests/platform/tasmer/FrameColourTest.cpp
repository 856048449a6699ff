#include "SharedTestMedia.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/BgraFrames.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/FrameColour.h"
#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/IResize.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsResizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

using Zanvel::Proc::BgraFrames::Converted;
using Zanvel::Proc::DataVideoFF;
using Zanvel::Proc::FrameColour;
using Zanvel::Proc::FrameScaler;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::PixelRect;

using Rgb = std::array<int, 3>;

FrameColour colour(AVColorRange range, AVColorSpace matrix)
{
    FrameColour described;
    described.range = range;
    described.matrix = matrix;
    return described;
}

PixelRect wholeOf(AVFrame const& frame)
{
    return PixelRect{0, 0, frame.width, frame.height};
}

// The red, green and blue of a BGRA pixel.
Rgb pixelAt(IDataVideo const& bgra, int x, int y)
{
    Zanvel::Proc::VideoPlanes const planes = bgra.GetPlanes();
    std::uint8_t const* const pixel = planes.data[0] + y * planes.lineSize[0] + x * 4;
    return {pixel[2], pixel[1], pixel[0]};
}

int distance(Rgb const& a, Rgb const& b)
{
    int largest = 0;
    for (std::size_t channel = 0; channel < a.size(); ++channel)
        largest = std::max(largest, std::abs(a[channel] - b[channel]));
    return largest;
}

std::string nameOf(AVPixelFormat format, FrameColour const& described)
{
    return std::string(av_get_pix_fmt_name(format)) + " " + av_color_range_name(described.range) + " "
           + av_color_space_name(described.matrix);
}

struct Described
{
    AVPixelFormat format;
    FrameColour colour;
};

// Each step converts from what its source is tagged with into what its target is tagged with,
// between any two descriptions, at one size and between sizes: a colour taken through any two
// of them comes back, as close as three roundings to eight bits allow (a wrong matrix or range
// is 15 to 40 off).
TEST(FrameScaler, ConvertsBetweenTheColoursBothFramesAreTaggedWith)
{
    Described const kinds[] = {
        {AV_PIX_FMT_YUV420P, colour(AVCOL_RANGE_MPEG, AVCOL_SPC_BT709)},
        {AV_PIX_FMT_YUV420P, colour(AVCOL_RANGE_JPEG, AVCOL_SPC_BT709)},
        {AV_PIX_FMT_YUV420P, colour(AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M)},
        {AV_PIX_FMT_YUVJ420P, colour(AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG)},
        {AV_PIX_FMT_YUV444P, colour(AVCOL_RANGE_MPEG, AVCOL_SPC_BT2020_NCL)},
    };
    Rgb const shown = {210, 40, 40};
    boost::intrusive_ptr<DataVideoFF> const original = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 64, 48, 1, 1);
    original->Fill(0, 0, 0, 0, 210, 40, 40, 255);
    for (Described const& first : kinds) {
        for (Described const& second : kinds) {
            for (int const secondWidth : {64, 40}) {
                SCOPED_TRACE(nameOf(first.format, first.colour) + " to " + nameOf(second.format, second.colour)
                             + " at width " + std::to_string(secondWidth));
                FrameScaler scaler;
                boost::intrusive_ptr<DataVideoFF> const a =
                    DataVideoFF::Allocate(first.format, 64, 48, AVRational{1, 1}, first.colour);
                scaler.Scale(original->GetAVFrame(), wholeOf(original->GetAVFrame()), a->GetAVFrame(),
                             wholeOf(a->GetAVFrame()), SWS_BILINEAR);
                boost::intrusive_ptr<DataVideoFF> const b =
                    DataVideoFF::Allocate(second.format, secondWidth, 48, AVRational{1, 1}, second.colour);
                FrameScaler().Scale(a->GetAVFrame(), wholeOf(a->GetAVFrame()), b->GetAVFrame(),
                                    wholeOf(b->GetAVFrame()), SWS_BILINEAR);
                EXPECT_TRUE(FrameColour::Of(b->GetAVFrame()) == second.colour) << "the target keeps its tags";
                FrameScaler back;
                boost::intrusive_ptr<IDataVideo> const seen = Converted(b, 64, 48, back);
                EXPECT_LE(distance(pixelAt(*seen, 32, 24), shown), 3);
            }
        }
    }
}

// A picture of smooth ramps of red, green and blue, with a sharp-edged block of saturated
// magenta in its middle, as BGRA.
boost::intrusive_ptr<DataVideoFF> rampsWithABlock(int width, int height)
{
    boost::intrusive_ptr<DataVideoFF> const picture = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, width, height, 1, 1);
    Zanvel::Proc::VideoPlanes const planes = picture->GetPlanes();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* const pixel = planes.data[0] + y * planes.lineSize[0] + x * 4;
            bool const block = x >= width / 3 && x < 2 * width / 3 && y >= height / 3 && y < 2 * height / 3;
            pixel[0] = static_cast<std::uint8_t>(block ? 230 : 255 * (x + y) / (width + height));
            pixel[1] = static_cast<std::uint8_t>(block ? 20 : 255 * y / height);
            pixel[2] = static_cast<std::uint8_t>(block ? 220 : 255 * x / width);
            pixel[3] = 255;
        }
    }
    return picture;
}

// Of two BGRA pictures of one size, the largest difference of a channel at a pixel away from the
// block's edges (`margin` pixels or fewer from them), and the largest anywhere; pixels at the
// picture's own border are left out, where scaling the halved chroma back blends in what lies
// beside it.
std::pair<int, int> largestDifferences(IDataVideo const& a, IDataVideo const& b, int margin)
{
    Zanvel::Conf::FrameInfo const size = a.GetFrameInfo();
    int const width = static_cast<int>(size.width);
    int const height = static_cast<int>(size.height);
    auto const nearEdge = [margin](int position, int length) {
        return std::abs(position - length / 3) <= margin || std::abs(position - 2 * length / 3) <= margin;
    };
    int away = 0;
    int anywhere = 0;
    for (int y = 2; y < height - 2; ++y) {
        for (int x = 2; x < width - 2; ++x) {
            int const difference = distance(pixelAt(a, x, y), pixelAt(b, x, y));
            anywhere = std::max(anywhere, difference);
            if (!nearEdge(x, width) && !nearEdge(y, height))
                away = std::max(away, difference);
        }
    }
    return {away, anywhere};
}

// A YUV picture takes another matrix and range without going through RGB, and shows the
// original picture as faithfully as the way through RGB does: on smooth colours within the
// roundings of the RGB way, at the sharp edges of saturated colours (where each way
// interpolates the halved chroma differently) a little further. Into a whole frame, into a part
// of one (the rest untouched) and while scaling.
TEST(FrameScaler, ChangesTheMatrixOfYuvAsTheWayThroughRgbDoes)
{
    struct Change
    {
        Described from;
        Described to;
    } const changes[] = {
        {{AV_PIX_FMT_YUVJ420P, colour(AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG)}, {AV_PIX_FMT_YUV420P, colour(AVCOL_RANGE_MPEG, AVCOL_SPC_BT709)}},
        {{AV_PIX_FMT_YUV420P, colour(AVCOL_RANGE_MPEG, AVCOL_SPC_BT709)}, {AV_PIX_FMT_YUV420P, colour(AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M)}},
        {{AV_PIX_FMT_YUV420P, colour(AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M)}, {AV_PIX_FMT_YUVJ420P, colour(AVCOL_RANGE_JPEG, AVCOL_SPC_BT709)}},
        {{AV_PIX_FMT_YUV422P, colour(AVCOL_RANGE_MPEG, AVCOL_SPC_BT2020_NCL)}, {AV_PIX_FMT_YUV420P, colour(AVCOL_RANGE_MPEG, AVCOL_SPC_BT709)}},
        {{AV_PIX_FMT_YUVJ444P, colour(AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG)}, {AV_PIX_FMT_YUV444P, colour(AVCOL_RANGE_MPEG, AVCOL_SPC_BT709)}},
    };
    struct Placement
    {
        int targetWidth;
        PixelRect to;
    } const placements[] = {{96, {0, 0, 96, 64}}, {128, {16, 0, 96, 64}}, {80, {0, 0, 80, 54}}};
    boost::intrusive_ptr<DataVideoFF> const original = rampsWithABlock(96, 64);
    for (Change const& change : changes) {
        FrameScaler toSource;
        boost::intrusive_ptr<DataVideoFF> const source =
            DataVideoFF::Allocate(change.from.format, 96, 64, AVRational{1, 1}, change.from.colour);
        toSource.Scale(original->GetAVFrame(), wholeOf(original->GetAVFrame()), source->GetAVFrame(),
                       wholeOf(source->GetAVFrame()), SWS_BILINEAR);
        for (Placement const& placement : placements) {
            SCOPED_TRACE(nameOf(change.from.format, change.from.colour) + " to "
                         + nameOf(change.to.format, change.to.colour) + " in a frame " + std::to_string(placement.targetWidth)
                         + " wide at " + std::to_string(placement.to.x));
            PixelRect const to = placement.to;
            boost::intrusive_ptr<DataVideoFF> const direct =
                DataVideoFF::Allocate(change.to.format, placement.targetWidth, 64, AVRational{1, 1}, change.to.colour);
            boost::intrusive_ptr<DataVideoFF> const green =
                DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, static_cast<unsigned>(placement.targetWidth), 64, 1, 1);
            green->Fill(0, 0, 0, 0, 0, 255, 0, 255);
            FrameScaler().Scale(green->GetAVFrame(), wholeOf(green->GetAVFrame()), direct->GetAVFrame(),
                                wholeOf(direct->GetAVFrame()), SWS_BILINEAR);
            FrameScaler().Scale(source->GetAVFrame(), wholeOf(source->GetAVFrame()), direct->GetAVFrame(), to,
                                SWS_BILINEAR);
            EXPECT_TRUE(FrameColour::Of(direct->GetAVFrame()) == change.to.colour);
            // The same through RGB: the source as BGRA, scaled into the target's part.
            FrameScaler toRgb;
            boost::intrusive_ptr<IDataVideo> const rgb = Converted(source, 96, 64, toRgb);
            boost::intrusive_ptr<DataVideoFF> const throughRgb =
                DataVideoFF::Allocate(change.to.format, to.width, to.height, AVRational{1, 1}, change.to.colour);
            FrameScaler().Scale(DataVideoFF::From(rgb.get()).GetAVFrame(), wholeOf(DataVideoFF::From(rgb.get()).GetAVFrame()),
                                throughRgb->GetAVFrame(), wholeOf(throughRgb->GetAVFrame()), SWS_BILINEAR);

            FrameScaler directSeen;
            FrameScaler throughRgbSeen;
            boost::intrusive_ptr<IDataVideo> const seen = Converted(direct, static_cast<unsigned>(placement.targetWidth), 64, directSeen);
            boost::intrusive_ptr<IDataVideo> const expected = Converted(throughRgb, static_cast<unsigned>(to.width),
                                                                        static_cast<unsigned>(to.height), throughRgbSeen);
            boost::intrusive_ptr<DataVideoFF> const part = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, static_cast<unsigned>(to.width),
                                                                               static_cast<unsigned>(to.height), 1, 1);
            for (int y = 0; y < to.height; ++y)
                std::memcpy(part->GetPlanes().data[0] + y * part->GetPlanes().lineSize[0],
                            seen->GetPlanes().data[0] + y * seen->GetPlanes().lineSize[0] + to.x * 4,
                            static_cast<std::size_t>(to.width) * 4);
            FrameScaler originalScaler;
            boost::intrusive_ptr<IDataVideo> const shown =
                Converted(original, static_cast<unsigned>(to.width), static_cast<unsigned>(to.height), originalScaler);
            std::pair<int, int> const directWay = largestDifferences(*part, *shown, 3);
            std::pair<int, int> const rgbWay = largestDifferences(*expected, *shown, 3);
            EXPECT_LE(directWay.first, rgbWay.first + 1) << "on smooth colours, the way through RGB " << rgbWay.first;
            EXPECT_LE(directWay.second, rgbWay.second + 6) << "at the block's edges, the way through RGB " << rgbWay.second;
            if (to.x > 0)
                EXPECT_LE(distance(pixelAt(*seen, to.x / 2, 32), Rgb{0, 255, 0}), 2) << "beside the part";
        }
    }
}

// What a frame's pixels mean where its tags say nothing, and that a YUV frame converted to RGB
// and back keeps only its primaries and transfer.
TEST(FrameColour, FillsInWhatTheTagsLeaveOpen)
{
    struct Case
    {
        AVPixelFormat format;
        int height;
        AVColorRange taggedRange;
        AVColorSpace taggedMatrix;
        AVColorRange range;
        AVColorSpace matrix;
    } const cases[] = {
        {AV_PIX_FMT_YUV420P, 1080, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709},
        {AV_PIX_FMT_YUV420P, 576, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M},
        {AV_PIX_FMT_YUV420P, 1080, AVCOL_RANGE_JPEG, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG},
        {AV_PIX_FMT_YUVJ420P, 3000, AVCOL_RANGE_MPEG, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG},
        {AV_PIX_FMT_YUV420P, 480, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709},
        {AV_PIX_FMT_YUV420P, 480, AVCOL_RANGE_MPEG, AVCOL_SPC_YCGCO, AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M},
        {AV_PIX_FMT_BGRA, 720, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG, AVCOL_SPC_RGB},
        {AV_PIX_FMT_GRAY8, 720, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_JPEG, AVCOL_SPC_UNSPECIFIED},
    };
    for (Case const& sample : cases) {
        AVFrame frame{};
        frame.format = sample.format;
        frame.height = sample.height;
        frame.color_range = sample.taggedRange;
        frame.colorspace = sample.taggedMatrix;
        frame.color_primaries = AVCOL_PRI_BT2020;
        frame.color_trc = AVCOL_TRC_SMPTE170M;
        FrameColour const described = FrameColour::Of(frame);
        SCOPED_TRACE(nameOf(sample.format, described) + " at " + std::to_string(sample.height) + " rows");
        EXPECT_EQ(described.range, sample.range);
        EXPECT_EQ(described.matrix, sample.matrix);
        EXPECT_EQ(described.primaries, AVCOL_PRI_BT2020);
        EXPECT_EQ(described.transfer, AVCOL_TRC_SMPTE170M);
        FrameColour const throughRgb = described.In(AV_PIX_FMT_BGRA, 720).In(AV_PIX_FMT_YUV420P, 720);
        EXPECT_EQ(throughRgb.matrix, AVCOL_SPC_BT709);
        EXPECT_EQ(throughRgb.range, AVCOL_RANGE_MPEG);
        EXPECT_EQ(throughRgb.primaries, AVCOL_PRI_BT2020);
    }
}

// Photos and a clip as other tools write them, resized into frames of either kind (HD and SD)
// with bars beside them, show the colours they show unresized, and the bars stay black: also
// where the picture's width is no multiple of 8 and libswscale writes its rows in blocks past
// it.
TEST(Resizer, KeepsTheColoursOfRealPicturesAndTheirBarsBlack)
{
    struct Source
    {
        char const* name;
        int pictureWidthAt720; // the width of the picture in a 1280x720 frame
    } const sources[] = {
        {"colour_cjpeg.jpg", 960},
        {"colour_magick.jpg", 1012},
        {"colour_yellow.png", 1002},
        {"colour_bt709.mp4", 1280},
    };
    struct Frame
    {
        unsigned width;
        unsigned height;
    } const frames[] = {{1280, 720}, {640, 360}};
    for (Source const& source : sources) {
        auto const stream = Zanvel::Proc::DecodingStreamVideo::Open(SharedTestMedia(source.name), 0);
        boost::intrusive_ptr<IDataVideo> const decoded = stream->Read();
        ASSERT_TRUE(decoded) << source.name;
        Zanvel::Conf::FrameInfo const size = decoded->GetFrameInfo();
        FrameScaler unresized;
        boost::intrusive_ptr<IDataVideo> const original = Converted(decoded, size.width, size.height, unresized);
        Rgb const shown = pixelAt(*original, static_cast<int>(size.width / 2), static_cast<int>(size.height / 2));
        for (Frame const& target : frames) {
            SCOPED_TRACE(std::string(source.name) + " in " + std::to_string(target.width) + "x"
                         + std::to_string(target.height));
            Zanvel::Proc::SettingsResizer settings;
            settings.SetResizeMode(3);
            settings.SetOutputWidth(target.width);
            settings.SetOutputHeight(target.height);
            settings.SetAlgorithm(9);
            boost::intrusive_ptr<Zanvel::Proc::IEffect> const resizer =
                Zanvel::Core::CoreManager::Instance()->GetEffectFactory()->CreateEffect(
                    Zanvel::Proc::IResize::CLASS_ID, Zanvel::Proc::ImplNames::FFMPEG);
            resizer->SetSettings(settings);
            boost::intrusive_ptr<IDataVideo> resized = decoded;
            resizer->Apply(resized);
            FrameScaler toScreen;
            boost::intrusive_ptr<IDataVideo> const seen = Converted(resized, target.width, target.height, toScreen);

            int const width = source.pictureWidthAt720 * static_cast<int>(target.height) / 720;
            int const left = (static_cast<int>(target.width) - width) / 2;
            int const rows = static_cast<int>(target.height);
            EXPECT_LE(distance(pixelAt(*seen, left + width / 2, rows / 2), shown), 2);
            // The bars, short of the two columns at the picture's edges that scaling blends.
            for (int y = 0; y < rows; y += 7) {
                for (int x = 0; x < static_cast<int>(target.width); ++x) {
                    if (x >= left - 2 && x < left + width + 2)
                        continue;
                    ASSERT_LE(distance(pixelAt(*seen, x, y), Rgb{0, 0, 0}), 1) << "at " << x << ", " << y;
                }
            }
        }
    }
}

} // namespace
