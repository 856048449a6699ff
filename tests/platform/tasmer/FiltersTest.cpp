/*
 * Checks the streams that change or make up video and audio: a frame rate filter, a duration
 * trimmer, a silence generator, a one-frame video stream and resizing filters, and finally the
 * factory's refusals and a progress calculation. A test builds a chain from a source and a
 * settings object, pulls frames or blocks with Read until it returns null, and compares their
 * times with values worked out by hand in microseconds. Decoded video carries a frame counter in
 * its picture, so a test can tell which source frame came through a filter, not just when. Streams
 * keep a read position, so the order of Read, seek and ReleaseInternalData calls within a test
 * matters.
 */
#include "ProcessUsage.h"
#include "TestMedia.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/IFilterResizer.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsAudioGenerator.h"
#include "Zanvel/Proc/SettingsColorspaceConverter.h"
#include "Zanvel/Proc/SettingsFilterDurationTrimmer.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"
#include "Zanvel/Proc/SettingsFrameUploader.h"
#include "Zanvel/Proc/SettingsResizer.h"
#include "Zanvel/Proc/SettingsStreamOneFrame.h"
#include "Zanvel/Proc/StreamOneFrameVideo.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Zanvel::Conf::GetChild;
using Zanvel::Conf::GetRatio;
using Zanvel::Conf::IFormatCodecVideo;
using Zanvel::Proc::DataVideoFF;
using Zanvel::Proc::FilterException;
using Zanvel::Proc::IDataAudio;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IStreamAudio;
using Zanvel::Proc::IStreamVideo;
using Zanvel::Proc::ImplNames;

boost::intrusive_ptr<IStreamVideo> decodedVideo()
{
    return Zanvel::Proc::DecodingStreamVideo::Open(TestMedia::Get().videoOnly, 0);
}

// The rate is passed as a fraction so that 30000/1001 stays exact instead of being rounded to
// 29.97. A zero den never reaches the filter, as boost::rational throws bad_rational itself; a
// zero or negative num does get through the fraction and has to be refused further on.
boost::intrusive_ptr<IStreamVideo> atFrameRate(boost::intrusive_ptr<IStreamVideo> const& source, long long num, long long den)
{
    Zanvel::Proc::SettingsFilterFrameRate settings;
    settings.SetFrameRate(boost::rational<long long>(num, den));
    return filters()->CreateVideoFilter(source, settings, ImplNames::DEFAULT);
}

// Output frame k starts at floor(k / rate) and shows the 25 fps source frame showing then.
TEST(FrameRateFilter, RepeatsOrSkipsSourceFramesOnItsOwnClock)
{
    struct Rate
    {
        long long num;
        long long den;
        int frames;
    };
    // The source lasts three seconds, so 30000/1001 gives 89.91 frames: the started 90th frame
    // counts and is cut short. The 25/1 case checks that an unchanged rate passes frames one to
    // one.
    for (Rate const rate : {Rate{50, 1, 150}, Rate{10, 1, 30}, Rate{30000, 1001, 90}, Rate{25, 1, 75}}) {
        boost::intrusive_ptr<IStreamVideo> stream = atFrameRate(decodedVideo(), rate.num, rate.den);
        EXPECT_EQ(stream->GetDuration(), kFrameCount * kFrameDuration);
        int count = 0;
        while (boost::intrusive_ptr<IDataVideo> frame = stream->Read()) {
            // Multiplying before dividing keeps the rounding to one floor per frame, so errors do
            // not add up. At 30000/1001, frame 1 starts at 33366 and frame 2 at 66733.
            long long const time = count * 1000000 * rate.den / rate.num;
            long long const next = (count + 1) * 1000000 * rate.den / rate.num;
            EXPECT_EQ(frame->GetTime(), time) << rate.num << "/" << rate.den;
            // A frame lasts until the floored start of the next, so lengths vary by a microsecond
            // but leave no gaps: frame 1 above lasts 33367. The min cuts the last frame at the
            // stream's end: frame 89 starts at 2969633 and lasts 30367.
            EXPECT_EQ(frame->GetDuration(), std::min(next, stream->GetDuration()) - time);
            // At 50 fps the counters run 0, 0, 1, 1; at 10 fps they run 0, 2, 5, 7, since output
            // frame 1 at 100000 falls in source frame 2.
            EXPECT_EQ(FrameCounterOf(*frame), time / kFrameDuration) << rate.num << "/" << rate.den << " at " << time;
            ++count;
        }
        EXPECT_EQ(count, rate.frames) << rate.num << "/" << rate.den;
        // The format must describe the output rate, not the 25 fps of the source.
        auto const fps = GetRatio(GetChild(stream->GetFormatCodec()->GetProperties(), IFormatCodecVideo::TAG_FPS));
        EXPECT_EQ(fps.num, rate.num);
        EXPECT_EQ(fps.den, rate.den);
    }
}

TEST(FrameRateFilter, SeekLandsOnTheOutputFrameShowingAtTheTarget)
{
    boost::intrusive_ptr<IStreamVideo> stream = atFrameRate(decodedVideo(), 30000, 1001);
    // Frame 45 starts at exactly 1501500 with nothing to floor, so one microsecond to either side
    // of it tests the boundary precisely.
    long long const frame45 = 45 * 1001000 / 30;
    // The order matters: the second target lies inside the frame just read, which must be
    // delivered again, and the last two go backwards.
    for (long long const time : {frame45, frame45 + 1, frame45 - 1, 0LL}) {
        seek(*stream, time);
        boost::intrusive_ptr<IDataVideo> frame = stream->Read();
        ASSERT_TRUE(frame);
        // One microsecond before frame 45, frame 44 is still showing. It starts at 1468133, within
        // source frame 36, while frame 45 shows source frame 37.
        long long const expected = time < frame45 ? (time == 0 ? 0 : 44 * 1001000 / 30) : frame45;
        EXPECT_EQ(frame->GetTime(), expected) << time;
        EXPECT_EQ(FrameCounterOf(*frame), expected / kFrameDuration) << time;
    }
}

TEST(FrameRateFilter, RepeatsAStillFrameOverItsSourcesDuration)
{
    boost::intrusive_ptr<DataVideoFF> black = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 16, 8, 1, 1);
    black->Fill(8, 0, 0, 0, 0, 0, 0, 255);
    black->SetDuration(1000000);
    auto still = Zanvel::Proc::StreamOneFrameVideo::Create(black);
    // The source gives its frame once, so the repeats counted below can only come from the frame
    // rate filter.
    still->SetSettings(Zanvel::Proc::SettingsStreamOneFrame(1));
    boost::intrusive_ptr<IStreamVideo> stream = atFrameRate(still, 30000, 1001);
    int count = 0;
    while (boost::intrusive_ptr<IDataVideo> frame = stream->Read()) {
        // Comparing plane addresses rather than contents shows that a repeat refers to the same
        // memory and costs no copy of the picture.
        EXPECT_EQ(frame->GetPlanes().data[0], black->GetPlanes().data[0]) << "copies share the pixels";
        ++count;
    }
    // One second holds 29.97 frames. Frame 29 starts at 967633, still inside the source's length,
    // so it is delivered as the thirtieth.
    EXPECT_EQ(count, 30);
}

// Passes a source on, counting how often it is asked for its duration, which a test may cut.
class DurationCounter : public Zanvel::Proc::FilterBase<IStreamVideo>
{
public:
    using FilterBase::FilterBase;

    // Counts the question before answering, whether or not the answer is cut. Only the reported
    // length changes: Read still passes on the source's frames, so a shorter output must come from
    // the filter heeding this value.
    long long GetDuration() const override
    {
        ++asked;
        return cut > 0 ? cut : source().GetDuration();
    }
    long long GetPosition() override { return source().GetPosition(); }
    void RequestSeek(long long time, boost::intrusive_ptr<Zanvel::Proc::IStream> reference) override
    {
        source().RequestSeek(time, std::move(reference));
    }
    boost::intrusive_ptr<IDataVideo> Read() override { return source().Read(); }

    // Mutable because GetDuration is const.
    mutable int asked = 0;
    // In microseconds; zero or less passes on the source's own length.
    long long cut = 0;
};

// A still source frame repeated at the output rate costs one question for the source's length,
// not one per output frame; a seek asks again and finds a length the source has changed.
TEST(FrameRateFilter, AsksItsSourcesDurationAgainOnlyAfterReadingOrSeekingIt)
{
    boost::intrusive_ptr<DataVideoFF> black = DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 16, 8, 1, 1);
    black->SetDuration(1000000);
    auto still = Zanvel::Proc::StreamOneFrameVideo::Create(black);
    still->SetSettings(Zanvel::Proc::SettingsStreamOneFrame(1));
    // Kept under its own type, since the test needs asked and cut after the filter has taken the
    // same object as a plain video stream.
    boost::intrusive_ptr<DurationCounter> const counter(new DurationCounter(still));
    boost::intrusive_ptr<IStreamVideo> const stream = atFrameRate(counter, 30, 1);
    int count = 0;
    while (stream->Read())
        ++count;
    EXPECT_EQ(count, 30);
    // An upper bound, so the filter may ask a few times around its reads of the source, but asking
    // once per output frame would give at least 30.
    EXPECT_LE(counter->asked, 3);

    // Set after the first run has ended, so that the seek is what makes the filter notice it. Half
    // a second at 30 fps is 15 frames; frame 15 would start at exactly 500000 and is left out.
    counter->cut = 500000;
    seek(*stream, 0);
    count = 0;
    while (stream->Read())
        ++count;
    EXPECT_EQ(count, 15);
}

TEST(FrameRateFilter, ReleasedFilterStartsAgainAtZero)
{
    boost::intrusive_ptr<IStreamVideo> stream = atFrameRate(decodedVideo(), 50, 1);
    // Seeking away from the start and reading there gives the filter a position and a frame to
    // forget; without this the checks for zero would pass even if releasing did nothing.
    seek(*stream, 40 * kFrameDuration);
    ASSERT_TRUE(stream->Read());
    stream->ReleaseInternalData();
    EXPECT_EQ(stream->GetPosition(), 0);
    boost::intrusive_ptr<IDataVideo> const frame = stream->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetTime(), 0);
    EXPECT_EQ(FrameCounterOf(*frame), 0);
}

TEST(FrameRateFilter, RefusesARateThatIsNotPositive)
{
    // The refusal has to come while the filter is being set up, as nothing is read here.
    EXPECT_THROW(atFrameRate(decodedVideo(), 0, 1), FilterException);
    EXPECT_THROW(atFrameRate(decodedVideo(), -25, 1), FilterException);
}

TEST(DurationTrimmer, CutsVideoAtItsDuration)
{
    // Ends 10000 microseconds into source frame 25, so the cut falls inside a frame instead of
    // between two.
    long long const end = 25 * kFrameDuration + 10000;
    boost::intrusive_ptr<IStreamVideo> stream = filters()->CreateVideoFilter(
        decodedVideo(), Zanvel::Proc::SettingsFilterDurationTrimmer(end), ImplNames::DEFAULT);
    EXPECT_EQ(stream->GetDuration(), end);
    std::vector<boost::intrusive_ptr<IDataVideo>> frames;
    while (boost::intrusive_ptr<IDataVideo> frame = stream->Read())
        frames.push_back(frame);
    // Frames 0 to 24 are whole, and frame 25 is kept but shortened to the 10000 that remain of it.
    ASSERT_EQ(frames.size(), 26u);
    EXPECT_EQ(FrameCounterOf(*frames.back()), 25);
    EXPECT_EQ(frames.back()->GetDuration(), 10000);

    // This target is within the source but past the cut, so the trimmer itself must report the
    // end. The seek after it shows that having reached the end does not stop the stream from going
    // back.
    seek(*stream, 2000000);
    EXPECT_FALSE(stream->Read()) << "nothing after the cut";
    seek(*stream, 10 * kFrameDuration);
    EXPECT_EQ(FrameCounterOf(*stream->Read()), 10);
}

TEST(DurationTrimmer, CutsAudioOnTheSampleOfItsDuration)
{
    boost::intrusive_ptr<IStreamAudio> stream = filters()->CreateAudioFilter(
        Zanvel::Proc::DecodingStreamAudio::Open(TestMedia::Get().wav, 0),
        Zanvel::Proc::SettingsFilterDurationTrimmer(1000000), ImplNames::DEFAULT);
    long long samples = 0;
    long long end = 0;
    while (boost::intrusive_ptr<IDataAudio> block = stream->Read()) {
        samples += block->GetSampleCount();
        end = block->GetTime() + block->GetDuration();
    }
    // One second at 44.1 kHz is 44100 samples. The total has to be exact however the decoder
    // divides its blocks, so a block reaching over the end must be cut inside.
    EXPECT_EQ(samples, 44100);
    EXPECT_EQ(end, 1000000);
    EXPECT_THROW(filters()->CreateAudioFilter(stream, Zanvel::Proc::SettingsFilterDurationTrimmer(-1), ImplNames::DEFAULT),
                 FilterException);
}

Zanvel::Proc::SettingsAudioGenerator silence(long long duration, int rate)
{
    Zanvel::Proc::SettingsAudioGenerator settings;
    settings.duration = duration;
    // A tenth of a second per block: 4410 samples at 44100. A rate of 0 makes the block size 0 as
    // well.
    settings.blockSamples = rate / 10;
    settings.sampleRate = rate;
    settings.sampleFormat = Zanvel::Conf::SAMPLE_FMT_S16;
    settings.channelLayout = Zanvel::Conf::CH_LAYOUT_STEREO;
    return settings;
}

boost::intrusive_ptr<IStreamAudio> generated(Zanvel::Proc::SettingsAudioGenerator const& settings)
{
    // CreateStream returns a more general stream type, and the cast gives null if the result is
    // not audio. EXPECT is used because the ASSERT macros only work in functions returning void.
    auto stream = boost::dynamic_pointer_cast<IStreamAudio>(filters()->CreateStream(settings, ImplNames::DEFAULT));
    EXPECT_TRUE(stream);
    return stream;
}

TEST(AudioGenerator, GivesSilenceInBlocksThatJoinUpToItsDuration)
{
    boost::intrusive_ptr<IStreamAudio> stream = generated(silence(1050000, 44100));
    EXPECT_EQ(stream->GetDuration(), 1050000);
    Zanvel::Conf::SampleInfo const info = stream->GetFormatCodec()->GetSampleInfo();
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
    EXPECT_EQ(info.channelLayout, Zanvel::Conf::CH_LAYOUT_STEREO);

    std::vector<int> sizes;
    long long end = 0;
    while (boost::intrusive_ptr<IDataAudio> block = stream->Read()) {
        // Each block must begin exactly where the last one ended, starting from zero, so there are
        // no gaps or overlaps.
        EXPECT_EQ(block->GetTime(), end);
        end = block->GetTime() + block->GetDuration();
        auto const bytes = block->GetBuffer();
        // Four bytes per sample: two channels of 16 bits, interleaved. Silence in a signed format
        // is all zero bytes.
        EXPECT_EQ(bytes->GetSize(), static_cast<std::size_t>(block->GetSampleCount()) * 4);
        EXPECT_TRUE(std::all_of(bytes->GetData(), bytes->GetData() + bytes->GetSize(), [](std::uint8_t b) { return b == 0; }));
        sizes.push_back(block->GetSampleCount());
    }
    // 1050000 microseconds are 46305 samples at 44100: ten blocks of 4410 and a last one of 2205.
    std::vector<int> expected(10, 4410);
    expected.push_back(2205);
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(end, 1050000);
}

TEST(AudioGenerator, SeeksToTheFirstSampleAtTheTargetAndStartsWhereToldTo)
{
    boost::intrusive_ptr<IStreamAudio> stream = generated(silence(1000000, 44100));
    // Sample 24255 falls exactly here, so the expected time needs no rounding. It is the middle of
    // a block as counted from zero, which shows that seeking is not bound to block boundaries.
    seek(*stream, 550000);
    boost::intrusive_ptr<IDataAudio> block = stream->Read();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetTime(), 550000);

    Zanvel::Proc::SettingsAudioGenerator later = silence(1000000, 48000);
    later.startTime = 500000;
    boost::intrusive_ptr<IStreamAudio> started = generated(later);
    EXPECT_EQ(started->GetPosition(), 500000);
    EXPECT_EQ(started->Read()->GetTime(), 500000);
    // Past the end whether the one-second duration is counted from zero or from the start time.
    seek(*started, 2000000);
    EXPECT_FALSE(started->Read());
}

TEST(AudioGenerator, RefusesSettingsItCannotGenerateFrom)
{
    Zanvel::Proc::SettingsAudioGenerator noDuration = silence(0, 44100);
    Zanvel::Proc::SettingsAudioGenerator noBlocks = silence(1000000, 44100);
    noBlocks.blockSamples = 0;
    Zanvel::Proc::SettingsAudioGenerator planar = silence(1000000, 44100);
    // Planar float keeps each channel in a plane of its own. Its refusal is checked against
    // ProcException, not FilterException as for the others.
    planar.sampleFormat = Zanvel::Conf::SAMPLE_FMT_FLTP;
    EXPECT_THROW(filters()->CreateStream(noDuration, ImplNames::DEFAULT), FilterException);
    EXPECT_THROW(filters()->CreateStream(noBlocks, ImplNames::DEFAULT), FilterException);
    EXPECT_THROW(filters()->CreateStream(silence(1000000, 0), ImplNames::DEFAULT), FilterException);
    EXPECT_THROW(filters()->CreateStream(planar, ImplNames::DEFAULT), Zanvel::Proc::ProcException);
}

TEST(StreamOneFrameVideo, DeliversItsFrameTheSetNumberOfTimesAfterEachSeek)
{
    boost::intrusive_ptr<DataVideoFF> picture = DataVideoFF::Create(Zanvel::PIX_FMT_RGB24, 114, 86, 1, 1);
    picture->SetDuration(40000);
    auto stream = Zanvel::Proc::StreamOneFrameVideo::Create(picture);
    EXPECT_TRUE(GetChild(stream->GetFormatCodec()->GetProperties(), IFormatCodecVideo::TAG_IMAGE_FLAG).GetBool());
    EXPECT_EQ(stream->GetFormatCodec()->GetFrameInfo().width, 114u);

    // Without settings the frame is delivered once, so the stream is as long as the frame.
    EXPECT_EQ(stream->GetDuration(), 40000);
    ASSERT_TRUE(stream->Read());
    EXPECT_FALSE(stream->Read());
    seek(*stream, 0);
    EXPECT_TRUE(stream->Read()) << "again after a seek";

    stream->SetSettings(Zanvel::Proc::SettingsStreamOneFrame(3));
    EXPECT_EQ(stream->GetDuration(), 120000);
    // Three copies start at 0, 40000 and 80000; seeking to the second leaves two to read, at their
    // own times.
    seek(*stream, 40000);
    std::vector<long long> times;
    while (boost::intrusive_ptr<IDataVideo> frame = stream->Read())
        times.push_back(frame->GetTime());
    EXPECT_EQ(times, (std::vector<long long>{40000, 80000}));
    stream->ReleaseInternalData();
    EXPECT_EQ(stream->GetPosition(), 0);

    // A count below one, settings of another type and a missing frame are each refused with an
    // exception.
    EXPECT_THROW(stream->SetSettings(Zanvel::Proc::SettingsStreamOneFrame(0)), FilterException);
    EXPECT_THROW(stream->SetSettings(Zanvel::Proc::SettingsFrameUploader()), FilterException);
    EXPECT_THROW(Zanvel::Proc::StreamOneFrameVideo::Create(nullptr), FilterException);
}

TEST(StreamOneFrameVideo, FrameWithoutDurationComesAfterAnySeek)
{
    // No duration is set on this frame, so a seek target cannot be turned into a copy number; the
    // frame is delivered at time 0 whatever the target.
    auto stream = Zanvel::Proc::StreamOneFrameVideo::Create(DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 4, 4, 1, 1));
    seek(*stream, 123456);
    boost::intrusive_ptr<IDataVideo> frame = stream->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetTime(), 0);
    EXPECT_THROW(stream->Initialize(Zanvel::Core::Property()), FilterException);
    EXPECT_THROW(stream->GetSettings(), FilterException);
}

TEST(EffectFilter, RunsTheEffectOnEveryFrameAndDescribesItsOutput)
{
    Zanvel::Proc::SettingsResizer preview;
    preview.SetResizeMode(2);
    preview.SetOutputWidth(114);
    preview.SetOutputHeight(114);
    boost::intrusive_ptr<IStreamVideo> resized = filters()->CreateVideoFilter(decodedVideo(), preview, ImplNames::OGL);
    // The requested 114x114 acts as a limit in this mode: the picture comes out 86 high. The
    // format has to say so before any frame has been read.
    EXPECT_EQ(resized->GetFormatCodec()->GetFrameInfo().width, 114u);
    EXPECT_EQ(resized->GetFormatCodec()->GetFrameInfo().height, 86u);
    seek(*resized, 60 * kFrameDuration);
    boost::intrusive_ptr<IDataVideo> frame = resized->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFrameInfo().height, 86u);
    // The counter must still be legible after scaling, which shows that the seek reached the
    // source and the picture survived.
    EXPECT_EQ(FrameCounterOf(*frame), 60);

    boost::intrusive_ptr<IStreamVideo> uploaded =
        filters()->CreateVideoFilter(decodedVideo(), Zanvel::Proc::SettingsFrameUploader(), ImplNames::DEFAULT);
    EXPECT_EQ(FrameCounterOf(*uploaded->Read()), 0);
}

// A clip waiting on a timeline holds nothing that reading it started: the decoder's threads and
// those of the scalers end when it is released.
TEST(EffectFilter, ReleasedResizingChainsHoldNoThreads)
{
    Zanvel::Proc::SettingsResizer smaller;
    smaller.SetOutputWidth(1280);
    smaller.SetOutputHeight(720);
    // Opens a new decoder on each call, so that one chain's threads cannot be mistaken for
    // another's.
    auto const fullHd = [] { return Zanvel::Proc::DecodingStreamVideo::Open(SharedTestMedia("full_hd.mp4"), 0); };
    struct Chain
    {
        char const* name;
        std::function<boost::intrusive_ptr<IStreamVideo>()> make;
    };
    // These are recipes, not finished streams: a chain must be built after the thread ids are
    // noted, or threads started while building it would count as having been there before.
    Chain const chains[] = {
        {"effect filter", [&] { return filters()->CreateVideoFilter(fullHd(), smaller, ImplNames::DEFAULT); }},
        {"resizer",
         [&] {
             boost::intrusive_ptr<Zanvel::Proc::IFilterResizer> const resizer =
                 filters()->CreateResizer(fullHd(), ImplNames::DEFAULT);
             resizer->SetSettings(smaller);
             return boost::intrusive_ptr<IStreamVideo>(resizer);
         }},
    };
    for (Chain const& chain : chains) {
        std::set<std::string> const before = ProcessUsage::threadIds();
        boost::intrusive_ptr<IStreamVideo> const stream = chain.make();
        boost::intrusive_ptr<IDataVideo> const frame = stream->Read();
        ASSERT_TRUE(frame) << chain.name;
        EXPECT_EQ(frame->GetFrameInfo().width, 1280u) << chain.name;
        // The stream and the frame read from it are both still held here, so the threads have to
        // end through the release and not through destruction.
        stream->ReleaseInternalData();
        EXPECT_EQ(ProcessUsage::threadsLeftBeyond(before), 0) << chain.name;
    }
}

TEST(FilterFactory, DecodedVideoIsReadDirectlyAndUnknownRequestsAreRefused)
{
    boost::intrusive_ptr<IStreamVideo> const decoded = decodedVideo();
    // Compares pointers: a decoding stream comes back as it is, with no wrapper around it.
    EXPECT_EQ(filters()->CreateVideoFilterStream(decoded, ImplNames::DEFAULT), decoded);
    EXPECT_THROW(filters()->CreateVideoFilterStream(nullptr, ImplNames::DEFAULT), FilterException);
    EXPECT_THROW(filters()->CreateVideoFilterStream(decoded, "metal"), FilterException);
    // One-frame settings describe a source, not a filter over one. The checks below cover the
    // other mismatches: no source, a video-only filter on audio, and a trimmer requested as a
    // stream of its own.
    EXPECT_THROW(filters()->CreateVideoFilter(decoded, Zanvel::Proc::SettingsStreamOneFrame(1), ImplNames::DEFAULT),
                 FilterException);
    EXPECT_THROW(filters()->CreateVideoFilter(nullptr, Zanvel::Proc::SettingsFilterDurationTrimmer(1), ImplNames::DEFAULT),
                 FilterException);
    EXPECT_THROW(filters()->CreateAudioFilter(Zanvel::Proc::DecodingStreamAudio::Open(TestMedia::Get().wav, 0),
                                              Zanvel::Proc::SettingsFilterFrameRate(), ImplNames::DEFAULT),
                 FilterException);
    EXPECT_THROW(filters()->CreateStream(Zanvel::Proc::SettingsFilterDurationTrimmer(1), ImplNames::DEFAULT),
                 FilterException);
}

TEST(TimeToProgress, LinearRunsFromZeroAtTheStartToOneAtTheEnd)
{
    struct Case
    {
        long long t, start, end;
        double progress;
    };
    // Progress is (t - start) / (end - start): 1500 in 1000..3000 is 500 / 2000, or 0.25. It is
    // not clamped, so -1000 in 0..1000 gives -1. An empty span must not divide by zero: it gives 0
    // before its point and 1 at it.
    for (Case const& c : std::vector<Case>{{0, 0, 1000000, 0.0},
                                           {250000, 0, 1000000, 0.25},
                                           {1000000, 0, 1000000, 1.0},
                                           {1500, 1000, 3000, 0.25},
                                           {-1000, 0, 1000, -1.0},
                                           {4, 5, 5, 0.0},
                                           {5, 5, 5, 1.0}}) {
        EXPECT_DOUBLE_EQ(Zanvel::Proc::TimeToProgress::Linear(c.t, c.start, c.end), c.progress)
            << c.t << " in " << c.start << ".." << c.end;
    }
}

} // namespace
