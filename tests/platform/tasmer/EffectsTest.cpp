/*
 * Runs frames through effects made by the core's factory: scaling, pixel format conversion and
 * transfer. An effect is created by class and engine name, given its settings, then applied to a
 * frame pointer, in which it may put another frame. The helpers resized and converted do this on
 * their own copy of the pointer, so a test can compare what went in with what came out. An equal
 * pointer then means the frame was passed on, and an equal pixel address means the pixels are
 * shared.
 */
#include "TestMedia.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/IResize.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/PixFmtFF.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsColorspaceConverter.h"
#include "Zanvel/Proc/SettingsFrameDownloader.h"
#include "Zanvel/Proc/SettingsFrameUploader.h"
#include "Zanvel/Proc/SettingsResizer.h"
#include "Zanvel/Proc/SettingsStreamOneFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

using Zanvel::PixFmt;
using Zanvel::Proc::DataVideoFF;
using Zanvel::Proc::FilterException;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IEffect;
using Zanvel::Proc::ImplNames;
using Zanvel::Proc::SettingsColorspaceConverter;
using Zanvel::Proc::SettingsResizer;

// Leaving the engine out picks ImplNames::DEFAULT. The factory throws FilterException for a class
// or an engine it does not know.
boost::intrusive_ptr<IEffect> createEffect(std::string const& classId, std::string const& implName = ImplNames::DEFAULT)
{
    return Zanvel::Core::CoreManager::Instance()->GetEffectFactory()->CreateEffect(classId, implName);
}

// Frame 37 of the test video, as decoded (YUV 4:2:0, 320 x 240).
boost::intrusive_ptr<IDataVideo> decodedFrame()
{
    // Each call opens its own stream, so two calls give equal pictures in separate memory; the
    // test of shared scaled pictures depends on that.
    auto stream = Zanvel::Proc::DecodingStreamVideo::Open(TestMedia::Get().videoOnly, 0);
    // The seek is requested, then carried out by DoSeek, and Read has to follow both to return
    // frame 37 and not the start of the video.
    stream->RequestSeek(37 * kFrameDuration, nullptr);
    stream->DoSeek();
    return stream->Read();
}

// For the 320 x 240 frame and a target of 114 x 114, mode 1 stretches to 114 x 114, mode 2 gives
// 114 x 86, and mode 3 gives 114 x 114 with bars.
SettingsResizer resizeTo(int mode, unsigned width, unsigned height)
{
    SettingsResizer settings;
    settings.SetResizeMode(mode);
    settings.SetOutputWidth(width);
    settings.SetOutputHeight(height);
    // 9 is the area kernel: the large picture test pairs it with SWS_AREA, and sets 0 in its place
    // to check bicubic.
    settings.SetAlgorithm(9);
    return settings;
}

// The frame is taken by value because Apply may replace the pointer it is given; the caller's
// pointer still names the source afterwards.
boost::intrusive_ptr<IDataVideo> resized(boost::intrusive_ptr<IDataVideo> frame, SettingsResizer const& settings)
{
    boost::intrusive_ptr<IEffect> resizer = createEffect(Zanvel::Proc::IResize::CLASS_ID);
    resizer->SetSettings(settings);
    resizer->Apply(frame);
    return frame;
}

TEST(Resizer, ScalesADecodedFrameTo114By114InItsOwnFormat)
{
    boost::intrusive_ptr<IDataVideo> const original = decodedFrame();
    ASSERT_TRUE(original);
    boost::intrusive_ptr<IDataVideo> const frame = resized(original, resizeTo(1, 114, 114));
    // Scaling must make a new frame and not write into the source, whose picture is read again at
    // the end.
    EXPECT_NE(frame, original);
    EXPECT_EQ(frame->GetFrameInfo().width, 114u);
    EXPECT_EQ(frame->GetFrameInfo().height, 114u);
    EXPECT_EQ(frame->GetPixFmt(), Zanvel::PIX_FMT_YUV420P);
    EXPECT_EQ(frame->GetTime(), original->GetTime());
    EXPECT_EQ(frame->GetDuration(), original->GetDuration());
    EXPECT_EQ(FrameCounterOf(*frame), 37);
    EXPECT_EQ(FrameCounterOf(*original), 37) << "the source frame stays as it was";
}

TEST(Resizer, LetterboxPadsWithThePadColourAroundThePicture)
{
    boost::intrusive_ptr<DataVideoFF> source = DataVideoFF::Create(Zanvel::PIX_FMT_RGB24, 320, 240, 1, 1);
    source->Fill(0, 0, 0, 0, 10, 200, 30, 255);
    SettingsResizer settings = resizeTo(3, 114, 114);
    settings.SetPadColor(0xFF8000);
    boost::intrusive_ptr<IDataVideo> const frame = resized(source, settings);
    // At 114 wide the picture is 114 * 240 / 320 = 85.5, so 86 rows high. The 28 rows left are
    // split into 14 above and 14 below, and the picture takes rows 14 to 99. The rows read below
    // include both sides of each seam.
    ASSERT_EQ(frame->GetFrameInfo().height, 114u);

    Zanvel::Proc::VideoPlanes const planes = frame->GetPlanes();
    // RGB24 has three bytes a pixel, and rows lie lineSize bytes apart, which may be more than 3 *
    // 114.
    auto pixel = [&](int row, int column) { return planes.data[0] + row * planes.lineSize[0] + column * 3; };
    for (int row : {0, 13, 100, 113}) {
        EXPECT_EQ(pixel(row, 57)[0], 0xFF) << row;
        EXPECT_EQ(pixel(row, 57)[1], 0x80) << row;
        EXPECT_EQ(pixel(row, 57)[2], 0x00) << row;
    }
    // Scaling may round the colour by a level, while the bars have to match exactly.
    for (int row : {14, 57, 99}) {
        EXPECT_NEAR(pixel(row, 57)[0], 10, 1) << row;
        EXPECT_NEAR(pixel(row, 57)[1], 200, 1) << row;
    }
}

TEST(Resizer, FitMakesAPreviewOfThePicturesShape)
{
    boost::intrusive_ptr<IDataVideo> const frame = resized(decodedFrame(), resizeTo(2, 114, 114));
    EXPECT_EQ(frame->GetFrameInfo().width, 114u);
    // The 85.5 rows are rounded up to 86 as for the letterbox, but here the frame itself gets that
    // height and no bars are added.
    EXPECT_EQ(frame->GetFrameInfo().height, 86u);
    EXPECT_EQ(FrameCounterOf(*frame), 37);
}

TEST(Resizer, PassesAFrameThatKeepsItsSizeOnAndOnlyRelabelsItsAspect)
{
    boost::intrusive_ptr<DataVideoFF> const square = DataVideoFF::Create(Zanvel::PIX_FMT_RGB24, 64, 48, 1, 1);
    // With square pixels and an unchanged size there is nothing to do in modes 1 to 5, so the very
    // same frame must come back.
    for (int const mode : {1, 2, 3, 4, 5})
        EXPECT_EQ(resized(square, resizeTo(mode, 64, 48)), square) << "mode " << mode;

    boost::intrusive_ptr<DataVideoFF> const wide = DataVideoFF::Create(Zanvel::PIX_FMT_RGB24, 64, 48, 4, 3);
    wide->SetTime(40000);
    // Stretching gives square pixels, so the aspect 4:3 becomes 1:1 although the size stays. The
    // new aspect goes on another frame object over the same pixels, because the source may still
    // be in use elsewhere.
    boost::intrusive_ptr<IDataVideo> const stretched = resized(wide, resizeTo(1, 64, 48));
    EXPECT_NE(stretched, wide);
    EXPECT_EQ(stretched->GetPlanes().data[0], wide->GetPlanes().data[0]) << "the pixels are shared, not scaled";
    EXPECT_EQ(stretched->GetFrameInfo().aspectX, 1u);
    EXPECT_EQ(stretched->GetFrameInfo().aspectY, 1u);
    EXPECT_EQ(stretched->GetTime(), 40000);
    EXPECT_EQ(wide->GetFrameInfo().aspectX, 4u) << "the source keeps its aspect";

    // With 4:3 pixels the picture's shape is 64 * 4 to 48 * 3, which is 16:9. In 64 x 48 square
    // pixels it is 36 rows high, so it must be scaled and padded.
    boost::intrusive_ptr<IDataVideo> const letterboxed = resized(wide, resizeTo(3, 64, 48));
    EXPECT_NE(letterboxed->GetPlanes().data[0], wide->GetPlanes().data[0]) << "a padded picture is a new one";
}

// A still picture repeated at a frame rate comes as frames sharing its pixels: the picture
// scaled for the first is shared by the next at their own times; other pixels are scaled anew.
TEST(Resizer, AFrameOfTheSamePixelsSharesThePictureScaledBefore)
{
    // One resizer is used throughout, since the helper resized makes a new one for each call, with
    // no earlier picture to share.
    boost::intrusive_ptr<IEffect> resizer = createEffect(Zanvel::Proc::IResize::CLASS_ID);
    resizer->SetSettings(resizeTo(1, 114, 114));
    boost::intrusive_ptr<IDataVideo> const still = decodedFrame();
    boost::intrusive_ptr<IDataVideo> first = still->Duplicate();
    resizer->Apply(first);
    boost::intrusive_ptr<IDataVideo> repeated = still->Duplicate();
    repeated->SetTime(40000);
    repeated->SetDuration(40000);
    resizer->Apply(repeated);
    EXPECT_EQ(repeated->GetPlanes().data[0], first->GetPlanes().data[0]) << "the scaled picture is shared";
    EXPECT_EQ(repeated->GetTime(), 40000);
    EXPECT_EQ(repeated->GetDuration(), 40000);
    EXPECT_EQ(first->GetTime(), still->GetTime()) << "the first frame keeps its time";

    // Comes from a resizer that has scaled nothing before, so it serves as the reference for the
    // picture made anew.
    boost::intrusive_ptr<IDataVideo> other = resized(decodedFrame(), resizeTo(1, 114, 114));
    boost::intrusive_ptr<IDataVideo> fresh = decodedFrame();
    resizer->Apply(fresh);
    // first is still held, so its memory cannot have been reused, and a different address really
    // means another picture.
    EXPECT_NE(fresh->GetPlanes().data[0], first->GetPlanes().data[0]) << "new pixels are scaled anew";
    // Compares the first luma row: 114 pixels of one byte.
    EXPECT_EQ(0, std::memcmp(fresh->GetPlanes().data[0], other->GetPlanes().data[0], 114))
        << "and show the same picture as a resizer of its own makes";
}

// Large pictures are scaled in slices on several threads; the seams must not show.
TEST(Resizer, ScalesALargePictureExactlyAsOneScalerOnOneThreadWould)
{
    int constexpr kWidth = 1920;
    int constexpr kHeight = 1080;
    boost::intrusive_ptr<DataVideoFF> source = DataVideoFF::Create(Zanvel::PIX_FMT_YUV420P, kWidth, kHeight, 1, 1);
    AVFrame& picture = source->GetAVFrame();
    for (int plane = 0; plane < 3; ++plane) {
        // In 4:2:0 both chroma planes have half the width and height, 960 x 540 here.
        int const shift = plane == 0 ? 0 : 1;
        for (int y = 0; y < kHeight >> shift; ++y) {
            std::uint8_t* const row = picture.data[plane] + y * picture.linesize[plane];
            // The value wraps at 256: x = 20, y = 3 in plane 1 gives 400 + 21 + 31 = 452, stored
            // as 196. The terms for y and plane make neighbouring rows and the planes differ, so a
            // row taken from the wrong place shows.
            for (int x = 0; x < kWidth >> shift; ++x)
                row[x] = static_cast<std::uint8_t>(x * x + 7 * y + 31 * plane);
        }
    }
    // Pairs the resizer's algorithm number with the swscale flag that must give the same bytes; if
    // that mapping changes, this table has to follow.
    struct Kernel
    {
        int algorithm;
        int flags;
    };
    for (Kernel const kernel : {Kernel{0, SWS_BICUBIC}, Kernel{9, SWS_AREA}}) {
        SettingsResizer settings = resizeTo(1, 1280, 720);
        settings.SetAlgorithm(kernel.algorithm);
        boost::intrusive_ptr<IDataVideo> const frame = resized(source, settings);
        // sliced refers into frame, so frame has to live until the comparison is done.
        AVFrame const& sliced = DataVideoFF::From(frame.get()).GetAVFrame();

        boost::intrusive_ptr<DataVideoFF> whole = DataVideoFF::Create(Zanvel::PIX_FMT_YUV420P, 1280, 720, 1, 1);
        AVFrame& expected = whole->GetAVFrame();
        // The reference is one context and one call over all 1080 rows. Its flags and filters have
        // to match the resizer's, or the bytes differ for reasons other than seams.
        SwsContext* const scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, 1280, 720, AV_PIX_FMT_YUV420P,
                                                  kernel.flags, nullptr, nullptr, nullptr);
        ASSERT_TRUE(scaler);
        sws_scale(scaler, picture.data, picture.linesize, 0, kHeight, expected.data, expected.linesize);
        sws_freeContext(scaler);
        for (int plane = 0; plane < 3; ++plane) {
            int const shift = plane == 0 ? 0 : 1;
            for (int y = 0; y < 720 >> shift; ++y) {
                // Rows are compared one by one over their visible bytes, since line sizes may
                // differ and the bytes after a row are not part of the picture.
                ASSERT_EQ(std::memcmp(sliced.data[plane] + y * sliced.linesize[plane],
                                      expected.data[plane] + y * expected.linesize[plane], 1280 >> shift),
                          0)
                    << "algorithm " << kernel.algorithm << " plane " << plane << " row " << y;
            }
        }
    }
}

TEST(Resizer, RefusesWhatItCannotDo)
{
    // The order matters: the resizer has no settings at the first Apply, then refuses two kinds of
    // settings, and must still accept valid ones, so that the last Apply fails because of the null
    // frame.
    boost::intrusive_ptr<IEffect> resizer = createEffect(Zanvel::Proc::IResize::CLASS_ID);
    boost::intrusive_ptr<IDataVideo> frame = DataVideoFF::Create(Zanvel::PIX_FMT_RGB24, 8, 8, 1, 1);
    EXPECT_THROW(resizer->Apply(frame), FilterException) << "no settings yet";
    EXPECT_THROW(resizer->SetSettings(resizeTo(7, 114, 114)), FilterException);
    EXPECT_THROW(resizer->SetSettings(Zanvel::Proc::SettingsStreamOneFrame(1)), FilterException);
    resizer->SetSettings(resizeTo(1, 4, 4));
    boost::intrusive_ptr<IDataVideo> none;
    EXPECT_THROW(resizer->Apply(none), Zanvel::Proc::ProcException);
}

// bytesPerPixel is handed to FrameCounterOf; it is 4 for RGB0 and BGR0 too, as their unused byte
// still takes up space.
struct TargetFormat
{
    PixFmt format;
    int bytesPerPixel;
};

std::vector<TargetFormat> const kTargets = {
    {Zanvel::PIX_FMT_RGB24, 3}, {Zanvel::PIX_FMT_RGBA, 4}, {Zanvel::PIX_FMT_BGRA, 4},
    {Zanvel::PIX_FMT_RGB0, 4},  {Zanvel::PIX_FMT_BGR0, 4},
};

boost::intrusive_ptr<IDataVideo> converted(boost::intrusive_ptr<IDataVideo> frame, SettingsColorspaceConverter const& settings)
{
    boost::intrusive_ptr<IEffect> converter = createEffect(SettingsColorspaceConverter::CLASS_ID);
    converter->SetSettings(settings);
    converter->Apply(frame);
    return frame;
}

TEST(ColorspaceConverter, ConvertsADecodedFrameToEachOfOurFormats)
{
    boost::intrusive_ptr<IDataVideo> const original = decodedFrame();
    for (TargetFormat const& target : kTargets) {
        // A list of one format leaves the converter no choice, so the result must have exactly
        // that one.
        boost::intrusive_ptr<IDataVideo> const frame = converted(original, SettingsColorspaceConverter({target.format}, true));
        std::string const name = Zanvel::Proc::PixFmtName(target.format);
        EXPECT_EQ(frame->GetPixFmt(), target.format) << name;
        EXPECT_EQ(frame->GetFrameInfo().width, 320u) << name;
        EXPECT_EQ(frame->GetTime(), original->GetTime()) << name;
        EXPECT_EQ(FrameCounterOf(*frame, target.bytesPerPixel), 37) << name;
    }
}

TEST(ColorspaceConverter, KeepsAllowedFramesOnlyWhenAskedTo)
{
    boost::intrusive_ptr<IDataVideo> const bgra = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 4, 4, 1, 1);
    std::vector<PixFmt> const allowed = {Zanvel::PIX_FMT_RGB24, Zanvel::PIX_FMT_BGRA};
    // BGRA is second in the list, yet with true the frame passes untouched: being allowed is
    // enough, whatever its position.
    EXPECT_EQ(converted(bgra, SettingsColorspaceConverter(allowed, true)), bgra);
    // BGRA is not in this list, so the frame has to be converted; neither entry has alpha, and the
    // first is taken.
    EXPECT_EQ(converted(bgra, SettingsColorspaceConverter({Zanvel::PIX_FMT_RGB24, Zanvel::PIX_FMT_RGB0}, false))->GetPixFmt(),
              Zanvel::PIX_FMT_RGB24);
}

TEST(ColorspaceConverter, TransparencyGoesToAFormatWithAlphaOrOverThePadColour)
{
    boost::intrusive_ptr<DataVideoFF> rgba = DataVideoFF::Create(Zanvel::PIX_FMT_RGBA, 4, 2, 1, 1);
    rgba->Fill(0, 0, 0, 0, 200, 100, 50, 128);

    // RGB24 comes first, but a source with alpha goes to BGRA: keeping alpha counts for more than
    // the order of the list.
    boost::intrusive_ptr<IDataVideo> kept =
        converted(rgba, SettingsColorspaceConverter({Zanvel::PIX_FMT_RGB24, Zanvel::PIX_FMT_BGRA}, false));
    ASSERT_EQ(kept->GetPixFmt(), Zanvel::PIX_FMT_BGRA);
    EXPECT_EQ(kept->GetPlanes().data[0][3], 128) << "alpha kept";

    SettingsColorspaceConverter overWhite({Zanvel::PIX_FMT_RGB24}, true);
    overWhite.SetPadColor(255, 255, 255);
    struct Expected
    {
        SettingsColorspaceConverter settings;
        int red, green, blue;
    };
    // Alpha 128 keeps 128 / 255 = 0.502 of the colour and lets 0.498 of the pad colour through.
    // Red 200 becomes 100 with the default pad colour, which acts as black, and 100 + 127 = 227
    // over white.
    for (Expected const& e : {Expected{SettingsColorspaceConverter({Zanvel::PIX_FMT_RGB24}, true), 100, 50, 25},
                              Expected{overWhite, 227, 177, 152}}) {
        boost::intrusive_ptr<IDataVideo> const opaque = converted(rgba, e.settings);
        ASSERT_EQ(opaque->GetPixFmt(), Zanvel::PIX_FMT_RGB24);
        std::uint8_t const* pixel = opaque->GetPlanes().data[0];
        EXPECT_NEAR(pixel[0], e.red, 1);
        EXPECT_NEAR(pixel[1], e.green, 1);
        EXPECT_NEAR(pixel[2], e.blue, 1);
    }
}

TEST(ColorspaceConverter, RefusesSettingsWithoutAFormatItCanMake)
{
    boost::intrusive_ptr<IEffect> converter = createEffect(SettingsColorspaceConverter::CLASS_ID);
    EXPECT_THROW(converter->SetSettings(SettingsColorspaceConverter({}, true)), FilterException);
    EXPECT_THROW(converter->SetSettings(SettingsColorspaceConverter({Zanvel::PIX_FMT_NONE}, true)), FilterException);
    boost::intrusive_ptr<IDataVideo> frame = DataVideoFF::Create(Zanvel::PIX_FMT_RGB24, 2, 2, 1, 1);
    // Both settings were refused, so the converter still has none and must refuse an ordinary
    // frame as well.
    EXPECT_THROW(converter->Apply(frame), FilterException);
}

TEST(FrameTransfer, DownloaderAndUploaderPassFramesOnEveryEngine)
{
    boost::intrusive_ptr<IDataVideo> const frame = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 2, 2, 1, 1);
    for (std::string const& engine : {ImplNames::DEFAULT, ImplNames::OGL, ImplNames::FFMPEG}) {
        boost::intrusive_ptr<IEffect> downloader = createEffect(Zanvel::Proc::SettingsFrameDownloader::CLASS_ID, engine);
        downloader->SetSettings(Zanvel::Proc::SettingsFrameDownloader(0));
        // passed is a second pointer to the frame, so a replacement made by Apply shows in the
        // comparison.
        boost::intrusive_ptr<IDataVideo> passed = frame;
        downloader->Apply(passed);
        EXPECT_EQ(passed, frame);

        boost::intrusive_ptr<IEffect> uploader = createEffect(Zanvel::Proc::SettingsFrameUploader::CLASS_ID, engine);
        uploader->Apply(passed);
        EXPECT_EQ(passed, frame) << "the uploader needs no settings";
        EXPECT_THROW(uploader->SetSettings(Zanvel::Proc::SettingsFrameDownloader(0)), FilterException);
    }
}

TEST(EffectFactory, RefusesUnknownClassesAndEngines)
{
    EXPECT_THROW(createEffect("NoSuchEffect"), FilterException);
    // The class is a known one here, so it is the engine name that gets refused.
    EXPECT_THROW(createEffect(Zanvel::Proc::IResize::CLASS_ID, "vulkan"), FilterException);
}

} // namespace
