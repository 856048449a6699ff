/*
 * Runs whole rebuilds on generated media and judges the engines by the frames and samples they put
 * out. The video tests read the frame counter drawn into the clip and the brightness below it, or
 * compare a mixed frame with the one a transition kernel renders from the two clips alone. The
 * audio test compares the crossfade with the weighted sum of the two tones. In each case the clips
 * are added first, then the rebuild places them, and only then is the output sought and read.
 * Composition times are in milliseconds and stream times in microseconds, with kMs converting
 * between them.
 */
#include "EngineTestSupport.h"
#include "MediaGenerator.h"
#include "SharedTestMedia.h"

#include "Media/FrameToImage.h"
#include "Media/SourceController.h"
#include "Transition/Catalogue.h"
#include "Transition/Object.h"
#include "Transition/SettingsFactory.h"
#include "Transition/SettingsRequester.h"

#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/TransitionKernels.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Composition::EngineAudio;
using Composition::EngineVideo;

// The media of the tests, made once per build (tests/media).
struct GeneratedMedia
{
    // The function-local static is initialised on the first call, so the tests of this process
    // share one set of paths.
    static GeneratedMedia const& get()
    {
        static GeneratedMedia const media;
        return media;
    }

    std::string video = SharedTestMedia("six_seconds.mp4");      // 320x240 at kFrameRate, 6 s
    std::string lowTone = SharedTestMedia("tone_440_5s.wav");    // 440 Hz at kSampleRate, 5 s
    std::string highTone = SharedTestMedia("tone_660_5s.wav");   // 660 Hz at kSampleRate, 5 s
};

// What a test reads off one output frame.
struct Picture
{
    // This value and the -1 below remain when the stream delivers no frame, so a missing frame
    // fails the brightness checks that need a lit picture.
    int counter = kFrameCounterUnreadable;
    // The mean of the first colour channel over the lower half, below the counter blocks.
    double lowerBrightness = -1;
};

Picture pictureAt(Zanvel::Proc::IStreamVideo& stream, long long time)
{
    // The seek is first requested and then carried out, and both must come before Read() for the
    // frame to belong to `time`.
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    Picture picture;
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream.Read();
    if (!frame)
        return picture;
    // RGB888 stores three bytes per pixel, which the counter reader is told and which the `x * 3`
    // below relies on.
    QImage const image = frameToQImage(frame, Qt::black).convertToFormat(QImage::Format_RGB888);
    picture.counter = ReadFrameCounter(image.constBits(), image.width(), image.height(),
                                       static_cast<int>(image.bytesPerLine()), 3);
    double sum = 0;
    int count = 0;
    for (int y = image.height() / 2; y < image.height(); ++y) {
        // Rows are fetched one at a time because a scan line may be padded beyond its pixels.
        std::uint8_t const* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, ++count)
            sum += row[x * 3];
    }
    picture.lowerBrightness = sum / count;
    return picture;
}

// `frames` interleaved 16-bit samples from `time` on.
std::vector<int> samplesFrom(Zanvel::Proc::IStreamAudio& stream, long long time, int frames)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    std::vector<int> samples;
    while (boost::intrusive_ptr<Zanvel::Proc::IDataAudio> block = stream.Read()) {
        EXPECT_EQ(block->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
        auto const* data = reinterpret_cast<std::int16_t const*>(block->GetBuffer()->GetData());
        int const channels = block->GetChannelCount();
        // A block may begin before the requested time. One that starts 10 ms early has 10000 *
        // 48000 / 1000000 = 480 frames to skip. Blocks that start later give a negative number,
        // which the maximum turns into 0, and a block that ends before `time` is skipped whole
        // because the loop below does not run.
        long long const skip = std::max(0LL, (time - block->GetTime()) * kSampleRate / 1000000);
        for (long long frame = skip; frame < block->GetSampleCount(); ++frame) {
            for (int channel = 0; channel < channels; ++channel)
                samples.push_back(data[frame * channels + channel]);
            // `frames` counts sample frames, so the limit is multiplied by the channels. If the
            // stream ends sooner, the caller gets fewer samples and has to check the size.
            if (static_cast<int>(samples.size()) == frames * channels)
                return samples;
        }
    }
    return samples;
}

class EndToEnd : public testing::Test
{
protected:
    GeneratedMedia const& media = GeneratedMedia::get();
    Media::SourceController controller;
};

class VideoEndToEnd : public EndToEnd
{
protected:
    VideoEndToEnd()
    {
        // Half the width and height of the generated video, so its frames have to be scaled on the
        // way to the output.
        setup.format.width = 160;
        setup.format.height = 120;
        setup.format.frameRateN = kFrameRate;
        setup.format.frameRateD = 1;
        // The engine is made here and not in a member initialiser because its constructor checks
        // the frame rate of the format, which has only now been set.
        engine = std::make_unique<EngineVideo>(&setup.output);
        engine->composition = &setup.composition;
    }

    // The source span is as long as the range, so the clip plays at its own speed: a range of 2000
    // to 3000 ms with `sourceFrom` 4000 plays 4000 to 5000 ms of the file.
    Composition::VideoSlave addCounterClip(long long from, long long to, int level, long long sourceFrom)
    {
        return setup.addSlave(*engine, setup.addRange(from, to, level),
                              Zanvel::Proc::DecodingStreamVideo::Open(media.video, 0), sourceFrom,
                              sourceFrom + to - from);
    }

    VideoSetup setup{6000};
    std::unique_ptr<EngineVideo> engine;
};

TEST_F(VideoEndToEnd, InTheMiddleOfAnOverlapTheDissolveShowsBothClips)
{
    Composition::VideoSlave const counter = addCounterClip(0, 4000, 16, 0);
    // A black clip overlaps the counter clip from 3000 to 4000 ms, so brightness alone tells how
    // far the dissolve has come.
    setup.addSlave(*engine, setup.addRange(3000, 6000, 16), EmptyStream::create(&setup.format, 3000 * kMs), 0, 3000);
    Transition::Object transition;
    // The transition is filed under the range of the earlier clip of the overlapping pair.
    rebuildVideo(*engine, setup.sources, {{counter.range, &transition}});
    ASSERT_TRUE(engine->isComplete());
    auto const output = engine->impl();
    EXPECT_EQ(output->GetDuration(), 6000 * kMs);

    Picture const before = pictureAt(*output, 2000 * kMs);
    EXPECT_EQ(before.counter, 2 * kFrameRate);
    // The comparisons below are relative to this value, so it must be well above black for them to
    // mean anything.
    ASSERT_GT(before.lowerBrightness, 60);
    Picture const middle = pictureAt(*output, 3500 * kMs);
    // Halfway through, the counter blocks are blended with black and can no longer be read, while
    // about half the brightness is left. The bounds of 0.3 and 0.7 leave room for scaling and
    // conversion.
    EXPECT_EQ(middle.counter, kFrameCounterUnreadable);
    EXPECT_GT(middle.lowerBrightness, 0.3 * before.lowerBrightness);
    EXPECT_LT(middle.lowerBrightness, 0.7 * before.lowerBrightness);
    // The overlap ended at 4000 ms, so only the black clip remains.
    Picture const after = pictureAt(*output, 4500 * kMs);
    EXPECT_LT(after.lowerBrightness, 2);
}

// The output of a composition of clips at one time, as a picture, and the time of its frame.
struct OutputFrame
{
    QImage image;
    long long time = -1;
};

class TransitionEndToEnd : public EndToEnd
{
protected:
    // One independent composition with its own engine, so the test can build each clip alone and
    // each transition afresh without traces of an earlier rebuild.
    struct Composed
    {
        explicit Composed(TransitionEndToEnd const& test)
        {
            setup.format.width = 160;
            setup.format.height = 120;
            setup.format.frameRateN = kFrameRate;
            setup.format.frameRateD = 1;
            engine = std::make_unique<EngineVideo>(&setup.output);
            engine->composition = &setup.composition;
            video = test.media.video;
        }

        // The counter clip over `from` .. `to` from `sourceFrom` on.
        Composition::VideoSlave addClip(long long from, long long to, long long sourceFrom)
        {
            return setup.addSlave(*engine, setup.addRange(from, to, 16),
                                  Zanvel::Proc::DecodingStreamVideo::Open(video, 0), sourceFrom,
                                  sourceFrom + to - from);
        }

        // Without a frame the result keeps a null image and the time -1. ARGB32 is the layout in
        // which the kernels are given their frames and in which the expected image is made.
        OutputFrame at(long long time)
        {
            auto const output = engine->impl();
            output->RequestSeek(time, nullptr);
            output->DoSeek();
            OutputFrame frame;
            boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const data = output->Read();
            if (!data)
                return frame;
            frame.image = frameToQImage(data, Qt::black).convertToFormat(QImage::Format_ARGB32);
            frame.time = data->GetTime();
            return frame;
        }

        VideoSetup setup{6000};
        std::unique_ptr<EngineVideo> engine;
        std::string video;
    };

    // The view only points into the pixels of the image, so the image has to outlive it.
    static Zanvel::Proc::Kernels::FrameView viewOf(QImage const& image)
    {
        return {image.constBits(), image.bytesPerLine(), image.width(), image.height()};
    }

    Transition::SettingsFactory factory;
};

TEST_F(TransitionEndToEnd, TheMiddleOfAnOverlapIsTheTransitionsKernelOnTheTwoClipsFrames)
{
    long long constexpr overlapFrom = 3000;
    long long constexpr overlapTo = 4000;
    // At 25 frames per second a frame lasts 40 ms, so 3520 ms is exactly the start of frame 88. It
    // also gives a progress of 0.52 and not 0.5, so exchanged clips would not go unnoticed in a
    // plain dissolve.
    long long constexpr middle = 3520 * kMs;
    // Each clip alone gives the frame that enters the transition.
    Composed earlier(*this);
    earlier.addClip(0, overlapTo, 0);
    rebuildVideo(*earlier.engine, earlier.setup.sources);
    Composed later(*this);
    // This clip starts at 3000 ms with source time 1000 ms. At 3520 ms it shows source time 1520
    // ms, while the earlier clip shows 3520 ms, so the two frames differ.
    later.addClip(overlapFrom, 6000, 1000);
    rebuildVideo(*later.engine, later.setup.sources);
    OutputFrame const outgoing = earlier.at(middle);
    OutputFrame const incoming = later.at(middle);
    ASSERT_FALSE(outgoing.image.isNull());
    ASSERT_FALSE(incoming.image.isNull());
    // The kernel gets a single progress value, so both input frames must stand for the same
    // moment.
    ASSERT_EQ(outgoing.time, incoming.time);

    for (Transition::CatalogueEntry const& entry : Transition::catalogue()) {
        SCOPED_TRACE(entry.preset->tag);
        // Each catalogue entry gets a new composition with the same two clips, and only the preset
        // changes.
        Composed both(*this);
        Composition::VideoSlave const first = both.addClip(0, overlapTo, 0);
        both.addClip(overlapFrom, 6000, 1000);
        rebuildVideo(*both.engine, both.setup.sources, {{first.range, entry.preset.get()}});
        OutputFrame const mixed = both.at(middle);
        ASSERT_EQ(mixed.time, outgoing.time);

        // The settings come from the same preset the engine was given, and their class id selects
        // the kernel. This leads to the same rendering without going through the engine.
        Transition::SettingsRequester const requester(entry.preset.get());
        ASSERT_NE(requester.settings, nullptr);
        Zanvel::Proc::TransitionRenderer renderer(
            *Zanvel::Proc::FindTransitionKernel(requester.settings->GetClassId()));
        renderer.setSettings(*requester.settings);
        QImage expected(outgoing.image.size(), QImage::Format_ARGB32);
        // For a frame at 3520 ms this is (3520000 - 3000000) / 1000000 = 0.52. The time of the
        // delivered frame is used and not the requested one.
        double const progress = static_cast<double>(mixed.time - overlapFrom * kMs)
                                / static_cast<double>((overlapTo - overlapFrom) * kMs);
        renderer.render(Zanvel::Proc::Kernels::TransitionFrames{
            viewOf(outgoing.image), viewOf(incoming.image),
            {expected.bits(), expected.bytesPerLine(), expected.width(), expected.height()}, progress});
        // The comparison is exact, with no tolerance for a differing pixel.
        EXPECT_TRUE(mixed.image == expected);
    }
}

TEST_F(VideoEndToEnd, AnOverlayClipShowsAboveTheBaseOnlyWithinItsRange)
{
    addCounterClip(0, 6000, 16, 0);
    // Plays 4000 .. 5000 ms of the same video from 2000 to 3000 ms.
    addCounterClip(2000, 3000, EngineVideo::overlayLevel, 4000);
    rebuildVideo(*engine, setup.sources);
    ASSERT_TRUE(engine->isComplete());
    auto const output = engine->impl();

    // The clip runs at 25 frames per second and the counter is the whole number of frames passed:
    // 1500 ms gives 37.5, hence 37.
    EXPECT_EQ(pictureAt(*output, 1500 * kMs).counter, 37);
    // The overlay is 500 ms into its range and shows source time 4500 ms, hence 112. The base
    // alone would show 62.
    EXPECT_EQ(pictureAt(*output, 2500 * kMs).counter, 112);
    // The overlay has ended, so the base is seen again at its own time, 87.5 frames in.
    EXPECT_EQ(pictureAt(*output, 3500 * kMs).counter, 87);
}

class AudioEndToEnd : public EndToEnd
{
protected:
    AudioEndToEnd()
    {
        // The rate equals that of the generated tones, so samples can be compared one by one.
        setup.format.sampleRate = kSampleRate;
        engine.composition = &setup.composition;
    }

    static boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> decoded(std::string const& path)
    {
        return Zanvel::Proc::DecodingStreamAudio::Open(path, 0);
    }

    AudioSetup setup{5000};
    EngineAudio engine{&setup.output};
};

TEST_F(AudioEndToEnd, InTheMiddleOfACrossfadeTheSoundIsTheSumOfTwoHalves)
{
    // The low tone from 0 to 3000 ms, the high one from 2000 to 5000 ms: the crossfade runs
    // from 2000 to 3000 ms.
    setup.addSlave(engine, setup.addRange(0, 3000, 48), decoded(media.lowTone), 0, 3000);
    // At 2500 ms of the composition this clip is 500 ms into its file, which is why the high tone
    // is read from 500 ms below.
    setup.addSlave(engine, setup.addRange(2000, 5000, 48), decoded(media.highTone), 0, 3000);
    rebuildAudio(engine, setup.sources);
    ASSERT_TRUE(engine.isComplete());
    auto const output = engine.impl();
    EXPECT_EQ(output->GetDuration(), 5000 * kMs);

    int constexpr frames = 480; // 10 ms
    std::vector<int> const mixed = samplesFrom(*output, 2500 * kMs, frames);
    std::vector<int> const low = samplesFrom(*decoded(media.lowTone), 2500 * kMs, frames);
    std::vector<int> const high = samplesFrom(*decoded(media.highTone), 500 * kMs, frames);
    // Two channels of 480 frames make 960 samples. Equal sizes are required before the loop
    // indexes all three vectors.
    ASSERT_EQ(mixed.size(), 2u * frames);
    ASSERT_EQ(low.size(), mixed.size());
    ASSERT_EQ(high.size(), mixed.size());
    int largestDeviation = 0;
    for (std::size_t index = 0; index < mixed.size(); ++index) {
        // Samples are interleaved in pairs, so `index / 2` is the frame number and both channels
        // share one progress. It starts at 0.5 and reaches about 0.51 at the last frame, 479, as
        // 10 ms are a hundredth of the crossfade.
        double const progress = (500.0 * kMs + static_cast<double>(index / 2) * 1e6 / kSampleRate) / (1000.0 * kMs);
        double const expected = (1 - progress) * low[index] + progress * high[index];
        // The largest difference over all samples is kept, so a single sample that is off by more
        // than 4 steps fails the test.
        largestDeviation = std::max(largestDeviation, static_cast<int>(std::lround(std::abs(mixed[index] - expected))));
    }
    EXPECT_LE(largestDeviation, 4);
    // Neither tone alone: both halves are loud enough to tell.
    EXPECT_NE(mixed, low);
    EXPECT_NE(mixed, high);
}

} // namespace
