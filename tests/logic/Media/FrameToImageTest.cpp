/*
 * Checks how video frames become Qt images, comparing them pixel by pixel. makeFrame paints each
 * pixel with the colour from colourAt, and expectFramePixels computes the same colours again to
 * compare them with the image. Frames in the five table formats are tested one by one, while a
 * planar YUV frame has to pass through the converter first. frameToQImage may run on worker
 * threads, but frameToImage gives a picture only on the GUI thread, and the last two tests cover
 * that difference.
 */
#include "LogCapture.h"
#include "Media/FrameToImage.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/RefCountImpl.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

using namespace Zanvel;
using namespace Zanvel::Proc;

namespace {

struct Rgba
{
    int red;
    int green;
    int blue;
    int alpha;
};

// A frame of 5 x 3 pixels, each of its own colour, so that swapped channels, skewed rows or a
// wrong line size all show. Odd widths make every format's lines longer than their pixels.
int constexpr kWidth = 5;
int constexpr kHeight = 3;

// Every result fits a byte: the last pixel, column 4 and row 2, gets red 170, green 160 and blue
// 90. Red depends on the column alone and green on the row alone, so a shifted pixel is easy to
// tell from a shifted line.
Rgba colourAt(int column, int row, int alpha)
{
    return Rgba{40 * column + 10, 70 * row + 20, 250 - 30 * column - 20 * row, alpha};
}

// Frames may carry anything in the ignored byte of a 32-bit format; Qt takes it for opaque.
std::uint8_t constexpr kFiller = 0x10;

void setFillerBytes(IDataVideo& frame, std::uint8_t filler)
{
    // Raw pixel access needs the concrete frame class. Casting to a reference throws for any other
    // kind of frame.
    AVFrame& pixels = dynamic_cast<DataVideoFF&>(frame).GetAVFrame();
    for (int row = 0; row < pixels.height; ++row) {
        // Rows are found through the line size, not the width, because lines can be padded. The
        // row is widened before the multiplication so that the offset is not computed in int.
        std::uint8_t* line = pixels.data[0] + static_cast<std::ptrdiff_t>(row) * pixels.linesize[0];
        for (int column = 0; column < pixels.width; ++column)
            line[4 * column + 3] = filler;
    }
}

boost::intrusive_ptr<IDataVideo> makeFrame(PixFmt format, int alpha = 255)
{
    boost::intrusive_ptr<IDataVideo> frame = DataVideoFF::Create(format, kWidth, kHeight, 1, 1);
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            Rgba const colour = colourAt(column, row, alpha);
            frame->Fill(1, row, column, 1, colour.red, colour.green, colour.blue, colour.alpha);
        }
    }
    // Comes after the painting, so the filler replaces whatever that left in the fourth byte.
    if (format == PIX_FMT_RGB0 || format == PIX_FMT_BGR0)
        setFillerBytes(*frame, kFiller);
    return frame;
}

// Limited-range white in planar YUV, a format that has to be converted.
boost::intrusive_ptr<IDataVideo> makeWhiteYuvFrame(int width, int height)
{
    boost::intrusive_ptr<DataVideoFF> const frame = DataVideoFF::Create(PIX_FMT_YUV420P, width, height, 1, 1);
    AVFrame& pixels = frame->GetAVFrame();
    // Chroma planes have half the height, rounded up: 4 rows need 2 chroma rows and 5 would need
    // 3.
    int const chromaHeight = (height + 1) / 2;
    // Fills whole lines, padding included, which spares a loop over the rows.
    std::memset(pixels.data[0], 235, static_cast<size_t>(pixels.linesize[0]) * height);
    std::memset(pixels.data[1], 128, static_cast<size_t>(pixels.linesize[1]) * chromaHeight);
    std::memset(pixels.data[2], 128, static_cast<size_t>(pixels.linesize[2]) * chromaHeight);
    return frame;
}

// The default tolerance of 0 demands exact values. Tests that convert or blend colours allow 2 for
// rounding.
void expectColour(QColor const& actual, Rgba const& expected, int tolerance = 0)
{
    EXPECT_LE(std::abs(actual.red() - expected.red), tolerance) << "red " << actual.red();
    EXPECT_LE(std::abs(actual.green() - expected.green), tolerance) << "green " << actual.green();
    EXPECT_LE(std::abs(actual.blue() - expected.blue), tolerance) << "blue " << actual.blue();
    EXPECT_LE(std::abs(actual.alpha() - expected.alpha), tolerance) << "alpha " << actual.alpha();
}

// Expects full opacity everywhere, so it suits opaque frames only. It also catches a filler byte
// that was taken for alpha.
void expectFramePixels(QImage const& image)
{
    ASSERT_EQ(image.width(), kWidth);
    ASSERT_EQ(image.height(), kHeight);
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            SCOPED_TRACE(testing::Message() << "pixel " << column << "," << row);
            expectColour(image.pixelColor(column, row), colourAt(column, row, 255));
        }
    }
}

struct FormatCase
{
    PixFmt pixFmt;
    int bytesPerPixel;
    int qtFormat; // the QImage::Format value the frame's memory is read as
};

class FrameToImageFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

} // namespace

TEST_P(FrameToImageFormatTest, ReadsThePixelsOfEachFormatWithItsLineSize)
{
    boost::intrusive_ptr<IDataVideo> const frame = makeFrame(GetParam().pixFmt);
    // Guards the test itself: with unpadded lines, code that ignored the line size would pass as
    // well. For RGB24 the pixels take 15 bytes, so the line must be longer.
    ASSERT_GT(frame->GetPlanes().lineSize[0], kWidth * GetParam().bytesPerPixel) << "the lines are not padded";

    EXPECT_EQ(static_cast<int>(qImageFormatOf(GetParam().pixFmt)), GetParam().qtFormat);
    // The function returns a plain pointer that the caller has to delete, hence the smart pointer.
    std::unique_ptr<Types::Image> const image(frameToImage(frame, Qt::black));
    ASSERT_TRUE(image);
    expectFramePixels(image->toImage());
}

// BGR0 and BGRA have the same four-byte layout but different Qt formats, 4 and 5, because only the
// second has a real alpha value. The same holds for RGB0 and RGBA.
INSTANTIATE_TEST_SUITE_P(TableFormats, FrameToImageFormatTest,
                         ::testing::Values(FormatCase{PIX_FMT_BGR0, 4, 4}, FormatCase{PIX_FMT_BGRA, 4, 5},
                                           FormatCase{PIX_FMT_RGB24, 3, 13}, FormatCase{PIX_FMT_RGB0, 4, 16},
                                           FormatCase{PIX_FMT_RGBA, 4, 17}));

TEST(FrameToImage, OtherFormatsHaveNoQtFormat)
{
    // The casts give values that have no place in the table; they too must yield the invalid
    // format.
    for (PixFmt const format : {PIX_FMT_YUV420P, PIX_FMT_NONE, static_cast<PixFmt>(1), static_cast<PixFmt>(297)})
        EXPECT_EQ(qImageFormatOf(format), QImage::Format_Invalid) << format;
}

TEST(FrameToImage, ConvertsIntoTheTableFormatsInAscendingOrderOverBlack)
{
    SettingsColorspaceConverter const& settings = frameConverterSettings();
    // Comparing vectors checks the order as well as the contents.
    EXPECT_EQ(settings.GetAllowedFormats(),
              (std::vector<PixFmt>{PIX_FMT_RGB24, PIX_FMT_RGBA, PIX_FMT_BGRA, PIX_FMT_RGB0, PIX_FMT_BGR0}));
    EXPECT_TRUE(settings.GetKeepAllowed());
    SettingsColorspaceConverter::PadColor const pad = settings.GetPadColor();
    EXPECT_EQ((std::vector<int>{pad.red, pad.green, pad.blue}), (std::vector<int>{0, 0, 0}));
}

TEST(FrameToImage, ConvertsAFrameOfAnotherFormatFirst)
{
    boost::intrusive_ptr<IDataVideo> const frame = makeWhiteYuvFrame(6, 4);
    QImage const image = frameToQImage(frame, Qt::black);
    ASSERT_EQ(image.size(), QSize(6, 4));
    expectColour(image.pixelColor(3, 2), Rgba{255, 255, 255, 255}, 2);
    // The conversion must work on a frame of its own, since the caller may go on using this one.
    EXPECT_EQ(frame->GetPixFmt(), PIX_FMT_YUV420P) << "the caller's frame was changed";
}

TEST(FrameToImage, PartlyTransparentPixelsStayTransparentOverTransparentAndBlendOverBlack)
{
    for (PixFmt const format : {PIX_FMT_BGRA, PIX_FMT_RGBA}) {
        SCOPED_TRACE(format);
        boost::intrusive_ptr<IDataVideo> const frame = makeFrame(format, 128);
        Rgba const colour = colourAt(2, 1, 128);

        std::unique_ptr<Types::Image> const overTransparent(frameToImage(frame, Qt::transparent));
        expectColour(overTransparent->toImage().pixelColor(2, 1), colour, 2);

        std::unique_ptr<Types::Image> const overBlack(frameToImage(frame, Qt::black));
        // Over black each channel is scaled by alpha and the result is opaque. The pixel at column
        // 2, row 1 has red 90, green 90 and blue 170, which become 45, 45 and 85.
        Rgba const blended{colour.red * 128 / 255, colour.green * 128 / 255, colour.blue * 128 / 255, 255};
        expectColour(overBlack->toImage().pixelColor(2, 1), blended, 2);
    }
}

TEST(FrameToImage, AnOpaqueFrameCoversTheBackground)
{
    // Any background showing through would lower the alpha below the 255 that the pixel check
    // demands.
    std::unique_ptr<Types::Image> const image(frameToImage(makeFrame(PIX_FMT_RGB24), Qt::transparent));
    expectFramePixels(image->toImage());
}

TEST(FrameToImage, TheImageOutlivesTheFrame)
{
    boost::intrusive_ptr<IDataVideo> frame = makeFrame(PIX_FMT_BGRA);
    // Moving the pointer gives up the test's only reference, so the pixels can be read afterwards
    // only if the image keeps the memory alive or has its own copy.
    QImage const image = frameToQImage(std::move(frame), Qt::black);
    EXPECT_FALSE(frame);
    expectFramePixels(image);
}

TEST(FrameToImage, MediaCoreErrorsReachTheCaller)
{
    // A frame outside main memory that the downloader cannot take.
    class ForeignFrame : public RefCounted<IDataVideo>
    {
    public:
        long long GetTime() const override { return 0; }
        void SetTime(long long) override {}
        long long GetDuration() const override { return 0; }
        void SetDuration(long long) override {}
        // Reports a format from the table, so an unsupported format cannot be the reason for the
        // exception.
        PixFmt GetPixFmt() const override { return PIX_FMT_RGB24; }
        Conf::FrameInfo GetFrameInfo() const override { return Conf::FrameInfo{2, 2, 1, 1}; }
        VideoPlanes GetPlanes() const override { return VideoPlanes(); }
        void Fill(unsigned, unsigned, unsigned, unsigned, std::uint8_t, std::uint8_t, std::uint8_t,
                  std::uint8_t) override {}
        boost::intrusive_ptr<IDataVideo> Duplicate() const override { return nullptr; }
    };
    EXPECT_THROW(frameToQImage(new ForeignFrame, Qt::black), ProcException);
}

TEST(FrameToImage, QImagesAreMadeOnWorkerThreadsAtTheSameTime)
{
    std::vector<PixFmt> const formats = {PIX_FMT_BGR0, PIX_FMT_BGRA, PIX_FMT_RGB24, PIX_FMT_RGB0, PIX_FMT_RGBA,
                                         PIX_FMT_YUV420P};
    std::vector<boost::intrusive_ptr<IDataVideo>> frames;
    for (PixFmt const format : formats)
        frames.push_back(format == PIX_FMT_YUV420P ? makeWhiteYuvFrame(kWidth + 1, kHeight + 1) : makeFrame(format));
    // Sized before the threads start, so each worker writes to its own element and the vector
    // never reallocates under them.
    std::vector<QImage> images(formats.size());
    std::vector<std::thread> workers;
    // The index is captured by value because the loop changes it. The rest is captured by
    // reference, which holds since all workers are joined before these variables go away.
    for (size_t index = 0; index < formats.size(); ++index)
        workers.emplace_back([&, index] { images[index] = frameToQImage(frames[index], Qt::black); });
    for (std::thread& worker : workers)
        worker.join();

    // Stops before the last image, the white YUV one, which has other dimensions and colours and
    // is checked for size alone.
    for (size_t index = 0; index + 1 < formats.size(); ++index) {
        SCOPED_TRACE(formats[index]);
        expectFramePixels(images[index]);
    }
    EXPECT_EQ(images.back().size(), QSize(kWidth + 1, kHeight + 1));
}

// Pixmaps belong to the GUI thread: a worker that asks for a picture gets none, and the log
// says why, in every build.
TEST(FrameToImage, OffTheGuiThreadGivesNoPictureAndAnErrorLine)
{
    boost::intrusive_ptr<IDataVideo> const frame = makeFrame(PIX_FMT_BGRA);
    // In place before the worker starts, so the error line is caught.
    LogCapture log;
    // The image pointer is null from the start, so this flag is what proves that the call
    // returned.
    bool answered = false;
    std::unique_ptr<Types::Image> image;
    std::thread worker([&] {
        image.reset(frameToImage(frame, Qt::black));
        answered = true;
    });
    worker.join();

    EXPECT_TRUE(answered);
    EXPECT_EQ(image, nullptr);
    std::vector<std::string> const errors = log.texts(google::GLOG_ERROR);
    // Ends the test unless there is exactly one error, so reading the first entry below is valid.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("must run on the GUI thread"), std::string::npos) << errors[0];
}
