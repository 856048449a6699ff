/*
 * Tests video effects, first applied directly to frames and then inside filters that pull frames
 * from a decoder. Apply() takes the frame pointer by reference and either leaves it alone or puts
 * a new frame in its place, so the tests compare pointers as well as pixels. How far an effect
 * goes comes from its progress function, asked for the frame's time inside the effect's interval.
 * The later tests cover chains of effects, resizing, and the deshake effect, which needs the whole
 * stream before it can give its first frame.
 */
#include "TestMedia.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsEffectAudioFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsEffectDeshake.h"
#include "Zanvel/Proc/SettingsEffectVideoFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsFrameUploader.h"
#include "Zanvel/Proc/SettingsResizer.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using Zanvel::Proc::DataVideoFF;
using Zanvel::Proc::FrameColour;
using Zanvel::Proc::FilterException;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IEffect;
using Zanvel::Proc::IFilterEffectVideo;
using Zanvel::Proc::IStreamVideo;
using Zanvel::Proc::ImplNames;
using Zanvel::Proc::SettingsResizer;

// 75 frames of 40000 microseconds: 3 s.
long long constexpr kVideoDuration = kFrameCount * kFrameDuration;

boost::intrusive_ptr<IEffect> createEffect(std::string const& classId, std::string const& implName = ImplNames::DEFAULT)
{
    return Zanvel::Core::CoreManager::Instance()->GetEffectFactory()->CreateEffect(classId, implName);
}

boost::intrusive_ptr<IStreamVideo> decodedVideo()
{
    return Zanvel::Proc::DecodingStreamVideo::Open(TestMedia::Get().videoOnly, 0);
}

// Ignores the three times it is given, so a test can fix the strength of an effect whatever the
// frame's time.
Zanvel::Proc::IEffectBase::ProgressFunction constantProgress(double progress)
{
    return [progress](long long, long long, long long) { return progress; };
}

// The interval covers the whole test video. A frame with a time outside it would pass unfaded,
// whatever the progress.
boost::intrusive_ptr<IEffect> fadeAt(double progress)
{
    boost::intrusive_ptr<IEffect> fade = createEffect(Zanvel::Proc::SettingsEffectVideoFadeInFadeOut::CLASS_ID);
    fade->SetTimeInterval(0, kVideoDuration, constantProgress(progress));
    return fade;
}

// The pointer is taken by value, so Apply() replaces this copy and the caller still holds the
// source frame. At progress 1 the same frame comes back.
boost::intrusive_ptr<IDataVideo> faded(boost::intrusive_ptr<IDataVideo> frame, double progress)
{
    fadeAt(progress)->Apply(frame);
    return frame;
}

// A 6 x 4 frame of one colour. Its time of 40000 lies inside the interval of fadeAt(), which the
// fade needs to act on it.
boost::intrusive_ptr<DataVideoFF> filled(Zanvel::PixFmt format, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                         std::uint8_t alpha)
{
    boost::intrusive_ptr<DataVideoFF> frame = DataVideoFF::Create(format, 6, 4, 1, 1);
    frame->Fill(0, 0, 0, 0, red, green, blue, alpha);
    frame->SetTime(40000);
    frame->SetDuration(40000);
    return frame;
}

TEST(VideoFade, MovesColourTowardsBlackByTheProgressAndKeepsAlpha)
{
    struct Case
    {
        double progress;
        int red, green, blue;
    };
    // The colour is multiplied by the progress and rounded: 50 * 0.25 = 12.5 becomes 13. A
    // progress below 0 counts as 0.
    for (Case const& c : {Case{0.0, 0, 0, 0}, Case{0.5, 100, 50, 25}, Case{0.25, 50, 25, 13}, Case{-3.0, 0, 0, 0}}) {
        boost::intrusive_ptr<DataVideoFF> const rgb = filled(Zanvel::PIX_FMT_RGB24, 200, 100, 50, 255);
        boost::intrusive_ptr<IDataVideo> const result = faded(rgb, c.progress);
        // A real fade gives a new frame; time, duration and format have to be carried over to it.
        ASSERT_NE(result, rgb);
        EXPECT_EQ(result->GetTime(), 40000);
        EXPECT_EQ(result->GetDuration(), 40000);
        EXPECT_EQ(result->GetPixFmt(), Zanvel::PIX_FMT_RGB24);
        // The last pixel, row 3 and column 5 at three bytes each, so that a loop ending too early
        // or a wrong line size shows.
        std::uint8_t const* last = result->GetPlanes().data[0] + 3 * result->GetPlanes().lineSize[0] + 5 * 3;
        EXPECT_EQ(last[0], c.red) << c.progress;
        EXPECT_EQ(last[1], c.green) << c.progress;
        EXPECT_EQ(last[2], c.blue) << c.progress;
        EXPECT_EQ(rgb->GetPlanes().data[0][0], 200) << "the source frame stays as it was";

        boost::intrusive_ptr<IDataVideo> const transparent = faded(filled(Zanvel::PIX_FMT_BGRA, 200, 100, 50, 128), c.progress);
        std::uint8_t const* bgra = transparent->GetPlanes().data[0];
        // In BGRA the blue byte comes first and the red one third, the reverse of RGB24.
        EXPECT_EQ(bgra[0], c.blue);
        EXPECT_EQ(bgra[2], c.red);
        EXPECT_EQ(bgra[3], 128) << "alpha stays";
    }
    boost::intrusive_ptr<DataVideoFF> const rgb = filled(Zanvel::PIX_FMT_RGB24, 200, 100, 50, 255);
    EXPECT_EQ(faded(rgb, 1.0), rgb) << "progress 1 leaves the frame as it is";
}

TEST(VideoFade, MovesLumaTowardsSixteenAndChromaTowardsTheMiddleOfADecodedFrame)
{
    boost::intrusive_ptr<IStreamVideo> stream = decodedVideo();
    boost::intrusive_ptr<IDataVideo> const source = stream->Read();
    ASSERT_EQ(source->GetPixFmt(), Zanvel::PIX_FMT_YUV420P);
    Zanvel::Proc::VideoPlanes const in = source->GetPlanes();
    for (double const progress : {0.0, 0.3, 0.5}) {
        boost::intrusive_ptr<IDataVideo> const result = faded(source, progress);
        Zanvel::Proc::VideoPlanes const out = result->GetPlanes();
        for (int plane = 0; plane < 3; ++plane) {
            // Black in this format is luma 16 with both chroma planes at 128, so fading to plain
            // zeros would give a colour cast. The chroma planes have half the width and half the
            // height.
            int const black = plane == 0 ? 16 : 128;
            int const width = plane == 0 ? 320 : 160;
            int const height = plane == 0 ? 240 : 120;
            for (int y = 0; y < height; y += 7) {
                for (int x = 0; x < width; x += 5) {
                    int const before = in.data[plane][y * in.lineSize[plane] + x];
                    int const after = out.data[plane][y * out.lineSize[plane] + x];
                    // The distance to black is scaled, not the value. Luma 235 at 0.3 gives 16 +
                    // round(65.7) = 82. lround takes halves away from zero, so chroma 101 at 0.5
                    // gives 128 + round(-13.5) = 114. ASSERT stops at the first wrong sample
                    // instead of reporting thousands.
                    ASSERT_EQ(after, black + std::lround((before - black) * progress))
                        << "plane " << plane << " at " << x << "," << y << " progress " << progress;
                }
            }
        }
    }
}

TEST(VideoFade, FadesBothChromaSamplesOfATwoPlaneFrame)
{
    boost::intrusive_ptr<DataVideoFF> nv12 = DataVideoFF::Allocate(AV_PIX_FMT_NV12, 6, 4, AVRational{1, 1},
                                                                   FrameColour::Default(AV_PIX_FMT_NV12, 4));
    AVFrame& frame = nv12->GetAVFrame();
    // Row by row, because a line in memory may be longer than its 6 pixels.
    for (int y = 0; y < 4; ++y)
        std::memset(frame.data[0] + y * frame.linesize[0], 200, 6);
    // The second plane holds Cb and Cr in turns at half size: 3 pairs in each of 2 rows.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            frame.data[1][y * frame.linesize[1] + 2 * x] = 60;
            frame.data[1][y * frame.linesize[1] + 2 * x + 1] = 180;
        }
    }
    boost::intrusive_ptr<IDataVideo> const half = faded(nv12, 0.5);
    AVFrame const& result = DataVideoFF::From(half.get()).GetAVFrame();
    // 16 + (200 - 16) / 2 = 108, read at the last luma pixel.
    EXPECT_EQ(result.data[0][3 * result.linesize[0] + 5], 108);
    // The last pair of the last chroma row, bytes 4 and 5: 128 - 68 / 2 = 94, and below 128 + 52 /
    // 2 = 154. The two move in opposite directions, so a fade that treats both alike shows.
    EXPECT_EQ(result.data[1][result.linesize[1] + 4], 94) << "Cb halfway to 128";
    EXPECT_EQ(result.data[1][result.linesize[1] + 5], 154) << "Cr halfway to 128";
}

TEST(VideoFade, ReusesTheMemoryOfFramesLetGoButNeverOfFramesStillHeld)
{
    // One effect serves all three frames, because the memory being reused is what this effect gave
    // out earlier.
    boost::intrusive_ptr<IEffect> const fade = fadeAt(0.5);
    // The source frame is let go when Apply() replaces the pointer, so the caller holds just the
    // faded one.
    auto fadedRed = [&fade](std::uint8_t red) {
        boost::intrusive_ptr<IDataVideo> frame = filled(Zanvel::PIX_FMT_RGB24, red, 0, 0, 255);
        fade->Apply(frame);
        return frame;
    };
    boost::intrusive_ptr<IDataVideo> const held = fadedRed(200);
    boost::intrusive_ptr<IDataVideo> released = fadedRed(100);
    // Noted while the frame is alive and later merely compared as an address, not read through.
    std::uint8_t const* const releasedPixels = released->GetPlanes().data[0];
    EXPECT_NE(releasedPixels, held->GetPlanes().data[0]);
    // Gives up the test's hold on the frame, so that its memory may serve the next one.
    released.reset();
    boost::intrusive_ptr<IDataVideo> const next = fadedRed(50);
    EXPECT_EQ(next->GetPlanes().data[0], releasedPixels);
    // 50 * 0.5 = 25: the old contents, 100 * 0.5 = 50, have been written over.
    EXPECT_EQ(next->GetPlanes().data[0][0], 25);
    EXPECT_EQ(held->GetPlanes().data[0][0], 100) << "a frame still held is not written over";
}

TEST(VideoFade, FadesDeeperFormatsOnTheirOwnScale)
{
    boost::intrusive_ptr<DataVideoFF> deep = DataVideoFF::Allocate(
        AV_PIX_FMT_YUV420P10LE, 4, 2, AVRational{1, 1}, FrameColour::Default(AV_PIX_FMT_YUV420P10LE, 2));
    AVFrame& frame = deep->GetAVFrame();
    for (int plane = 0; plane < 3; ++plane) {
        int const width = plane == 0 ? 4 : 2;
        int const height = plane == 0 ? 2 : 1;
        for (int y = 0; y < height; ++y) {
            // The line size counts bytes, so the row's offset is added before the cast to 16-bit
            // samples.
            auto* row = reinterpret_cast<std::uint16_t*>(frame.data[plane] + y * frame.linesize[plane]);
            for (int x = 0; x < width; ++x)
                row[x] = plane == 0 ? 940 : 1000;
        }
    }
    boost::intrusive_ptr<IDataVideo> const half = faded(deep, 0.5);
    AVFrame const& result = DataVideoFF::From(half.get()).GetAVFrame();
    // With ten bits black is luma 64 and chroma 512, four times the 8-bit values. 940 goes to 502,
    // and chroma 1000 to 756.
    EXPECT_EQ(reinterpret_cast<std::uint16_t const*>(result.data[0])[3], (940 - 64) / 2 + 64);
    EXPECT_EQ(reinterpret_cast<std::uint16_t const*>(result.data[1])[1], (1000 - 512) / 2 + 512);
}

TEST(VideoFade, InAnEffectFilterFollowsTheProgressOfEachFramesTime)
{
    boost::intrusive_ptr<IEffect> fade = createEffect(Zanvel::Proc::SettingsEffectVideoFadeInFadeOut::CLASS_ID);
    // Progress grows from 0 at the start of the video to 1 at its end.
    fade->SetTimeInterval(0, kVideoDuration, &Zanvel::Proc::TimeToProgress::Linear);
    boost::intrusive_ptr<IFilterEffectVideo> filter =
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateVideoEffectFilter(decodedVideo(), ImplNames::DEFAULT);
    filter->AddEffect(fade);
    EXPECT_EQ(filter->GetDuration(), kVideoDuration);

    boost::intrusive_ptr<IDataVideo> const first = filter->Read();
    Zanvel::Proc::VideoPlanes const black = first->GetPlanes();
    // The first frame has time 0 and so progress 0: its luma is 16 along the row, whatever the
    // picture shows.
    for (int x = 0; x < 320; x += 9)
        EXPECT_EQ(black.data[0][100 * black.lineSize[0] + x], 16) << x;

    // 1500000 lies between two frame starts, inside the frame that begins at 1480000.
    filter->RequestSeek(kVideoDuration / 2, nullptr);
    filter->DoSeek();
    boost::intrusive_ptr<IDataVideo> const middle = filter->Read();
    // A second decoder moved to the same place supplies the unfaded value to compare with.
    boost::intrusive_ptr<IStreamVideo> original = decodedVideo();
    original->RequestSeek(kVideoDuration / 2, nullptr);
    original->DoSeek();
    boost::intrusive_ptr<IDataVideo> const unfaded = original->Read();
    // Taken from the frame's own time and not from the time asked for: 1480000 / 3000000 is about
    // 0.493, not 0.5.
    double const progress = static_cast<double>(middle->GetTime()) / kVideoDuration;
    int const before = unfaded->GetPlanes().data[0][0];
    EXPECT_EQ(middle->GetPlanes().data[0][0], 16 + std::lround((before - 16) * progress));
}

TEST(VideoFade, FramesOutsideTheIntervalPassAsTheyAre)
{
    boost::intrusive_ptr<IEffect> fade = createEffect(Zanvel::Proc::SettingsEffectVideoFadeInFadeOut::CLASS_ID);
    // The frame's time of 40000 is before this interval, so even a fade to full black must leave
    // it alone.
    fade->SetTimeInterval(100000, 200000, constantProgress(0.0));
    boost::intrusive_ptr<DataVideoFF> const early = filled(Zanvel::PIX_FMT_RGB24, 200, 100, 50, 255);
    boost::intrusive_ptr<IDataVideo> frame = early;
    fade->Apply(frame);
    EXPECT_EQ(frame, early);
    // `frame` still points to the same object as `early`, so this moves it into the interval and
    // the second Apply() fades it.
    early->SetTime(150000);
    fade->Apply(frame);
    EXPECT_EQ(frame->GetPlanes().data[0][0], 0);

    boost::intrusive_ptr<IEffect> untimed = createEffect(Zanvel::Proc::SettingsEffectVideoFadeInFadeOut::CLASS_ID);
    boost::intrusive_ptr<IDataVideo> kept = early;
    untimed->Apply(kept);
    EXPECT_EQ(kept, early) << "without an interval the progress is 1";
    // The effect takes settings of its own class and refuses those of another, even a fade for
    // audio.
    EXPECT_THROW(untimed->SetSettings(Zanvel::Proc::SettingsEffectAudioFadeInFadeOut()), FilterException);
    EXPECT_NO_THROW(untimed->SetSettings(Zanvel::Proc::SettingsEffectVideoFadeInFadeOut()));
}

// Settings for a square of 114. The tests expect the 320 x 240 video to keep its shape in it and
// come out as 114 x 86, since 114 * 240 / 320 = 85.5.
SettingsResizer toPreview()
{
    SettingsResizer settings;
    settings.SetResizeMode(2);
    settings.SetOutputWidth(114);
    settings.SetOutputHeight(114);
    return settings;
}

TEST(VideoEffectFilter, RunsItsEffectsInTheOrderAddedAndDescribesTheirOutput)
{
    boost::intrusive_ptr<IFilterEffectVideo> filter =
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateVideoEffectFilter(decodedVideo(), ImplNames::DEFAULT);
    // Reading before the first AddEffect() also shows that effects may be added to a stream
    // already under way.
    EXPECT_EQ(FrameCounterOf(*filter->Read()), 0) << "without effects frames pass";

    boost::intrusive_ptr<IEffect> uploader = createEffect(Zanvel::Proc::SettingsFrameUploader::CLASS_ID, ImplNames::OGL);
    boost::intrusive_ptr<IEffect> resizer = createEffect(SettingsResizer::CLASS_ID, ImplNames::FFMPEG);
    resizer->SetTimeInterval(0, kVideoDuration, &Zanvel::Proc::TimeToProgress::Linear);
    resizer->SetSettings(toPreview());
    filter->AddEffect(uploader);
    filter->AddEffect(resizer);
    // Added last, so it works on the resized picture.
    filter->AddEffect(fadeAt(0.0));
    // The described format changes as soon as the effects are added, before a resized frame has
    // been read.
    EXPECT_EQ(filter->GetFormatCodec()->GetFrameInfo().width, 114u);
    EXPECT_EQ(filter->GetFormatCodec()->GetFrameInfo().height, 86u);

    boost::intrusive_ptr<IDataVideo> const frame = filter->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFrameInfo().width, 114u);
    EXPECT_EQ(frame->GetPlanes().data[0][0], 16) << "faded after the resize";
    // A null effect is refused when it is added, not when the next frame is read.
    EXPECT_THROW(filter->AddEffect(nullptr), FilterException);
}

TEST(Resizer, AsAFilterPassesFramesUntilItHasSettings)
{
    boost::intrusive_ptr<Zanvel::Proc::IFilterResizer> resizer =
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateResizer(decodedVideo(), ImplNames::DEFAULT);
    EXPECT_EQ(resizer->GetFormatCodec()->GetFrameInfo().width, 320u);
    // Without settings the frames keep their size; the filter does not need them to start.
    EXPECT_EQ(resizer->Read()->GetFrameInfo().width, 320u);

    resizer->SetSettings(toPreview());
    EXPECT_EQ(resizer->GetFormatCodec()->GetFrameInfo().width, 114u);
    EXPECT_EQ(resizer->GetFormatCodec()->GetFrameInfo().height, 86u);
    // Frame 40 starts at 40 * 40000 = 1600000. Its drawn number is still readable after the
    // resize, so the seek and the picture can be checked together.
    resizer->RequestSeek(40 * kFrameDuration, nullptr);
    resizer->DoSeek();
    boost::intrusive_ptr<IDataVideo> const frame = resizer->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFrameInfo().height, 86u);
    EXPECT_EQ(FrameCounterOf(*frame), 40);

    // Default settings carry no output size, so they are refused, and the earlier ones stay in
    // force.
    SettingsResizer unsized;
    EXPECT_THROW(resizer->SetSettings(unsized), FilterException);
    EXPECT_EQ(resizer->GetFormatCodec()->GetFrameInfo().width, 114u) << "refused settings change nothing";
    EXPECT_THROW(Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateResizer(nullptr, ImplNames::DEFAULT),
                 FilterException);
}

TEST(Deshake, ReadsTheWholeStreamBeforeTheFirstFrameAndLeavesNoTransformsFile)
{
    // Found before TMPDIR is changed, as this lookup depends on that variable too.
    std::filesystem::path const temporary = std::filesystem::temp_directory_path() / "deshake-effect-test";
    // Clears what an earlier, broken-off run may have left; the directory must start empty for the
    // check at the end to mean something.
    std::filesystem::remove_all(temporary);
    std::filesystem::create_directories(temporary);
    // Copied into a string, because the pointer from getenv may no longer hold after setenv.
    std::string const previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    // Sends temporary files to the test's own directory, so that one left behind is noticed. It
    // has to be in place before the effect is made.
    setenv("TMPDIR", temporary.c_str(), 1);

    boost::intrusive_ptr<IEffect> const deshake = createEffect(Zanvel::Proc::SettingsEffectDeshake::CLASS_ID);
    // Comes from a decoder of its own. It also serves below as the model for width and pixel
    // format.
    boost::intrusive_ptr<IDataVideo> first = decodedVideo()->Read();
    EXPECT_THROW(deshake->Apply(first), FilterException) << "no frame before the stream was read";
    deshake->SetSettings(Zanvel::Proc::SettingsEffectDeshake());
    boost::intrusive_ptr<IFilterEffectVideo> const filter =
        Zanvel::Core::CoreManager::Instance()->GetFilterFactory()->CreateVideoEffectFilter(decodedVideo(), ImplNames::DEFAULT);
    filter->AddEffect(deshake);
    // Adding the effect does not read the stream yet; the first Read() does.
    EXPECT_EQ(deshake->GetPreparedFraction(), 0.0);
    int frames = 0;
    while (boost::intrusive_ptr<IDataVideo> const frame = filter->Read())
    {
        // Already 1 at the first frame: the analysis is finished before any frame is handed out.
        EXPECT_EQ(deshake->GetPreparedFraction(), 1.0);
        EXPECT_EQ(frame->GetFrameInfo().width, first->GetFrameInfo().width);
        EXPECT_EQ(frame->GetPixFmt(), first->GetPixFmt());
        // Times run from 0 in steps of 40000, so no frame is lost to the analysis that went
        // before.
        EXPECT_EQ(frame->GetTime(), frames * kFrameDuration);
        ++frames;
    }
    EXPECT_EQ(frames, kFrameCount) << "the analysis rewinds to the start";
    // Checked while the effect and the filter are still alive, so the file must go after use and
    // not merely when they are destroyed.
    EXPECT_TRUE(std::filesystem::is_empty(temporary));

    // A variable that was not set is removed again, so later tests in the same process find the
    // environment as it was. The checks above use EXPECT, which does not leave the function on
    // failure.
    if (previous.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", previous.c_str(), 1);
    std::filesystem::remove_all(temporary);
}

} // namespace
