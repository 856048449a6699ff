/*
 * Tests FrameStretch, a stream that takes one frame from its source and delivers it with a chosen
 * duration. Most tests put a RecordingSource underneath and check both the frame that comes out
 * and the calls that reached the source. The stream's position carries the state between calls: it
 * starts at zero, a read moves it to the end, and a seek or a release of internal data moves it
 * back so that another read can succeed. The last two tests use a real one-frame stream, once with
 * a frame rate filter on top.
 */
#include "Media/FrameStretch.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/StreamOneFrameVideo.h"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Zanvel;
using namespace Zanvel::Proc;

namespace {

// Times and durations are in microseconds, so 5 * kSecond is 5000000.
long long constexpr kSecond = 1000000;

boost::intrusive_ptr<IDataVideo> makeFrame(long long time, long long duration)
{
    boost::intrusive_ptr<IDataVideo> frame = DataVideoFF::Create(PIX_FMT_RGB24, 4, 2, 1, 1);
    frame->Fill(0, 0, 0, 0, 10, 20, 30, 255);
    frame->SetTime(time);
    frame->SetDuration(duration);
    return frame;
}

// A source that records what it is asked and hands out the same frame on every read, so that
// a stream which reads it too often, or restamps its frame, shows.
class RecordingSource : public RefCounted<IStreamVideo>
{
public:
    // The start time 777 matches no stamp the tests expect from the stretched stream, so a change
    // to the source's own frame cannot go unnoticed.
    boost::intrusive_ptr<IDataVideo> frame = makeFrame(777, 40000);
    bool seekResult = true;
    int reads = 0;
    int doSeeks = 0;
    int releases = 0;
    std::vector<long long> seekTimes;
    // Plain pointers, kept for comparing identity. Holding references here would alter the counts
    // of the streams under test.
    std::vector<IStream*> seekReferences;
    bool terminated = false;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> format = Conf::IFormatCodecVideo::Create();

    void Initialize(Core::Property const&) override {}
    Core::Property GetSettings() const override { return {}; }
    long long GetDuration() const override { return 40000; }
    long long GetPosition() override { return 0; }
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override
    {
        seekTimes.push_back(time);
        seekReferences.push_back(reference.get());
    }
    void DoSeek() override { ++doSeeks; }
    bool GetSeekResult() override { return seekResult; }
    // The name lets a test recognise that a statistic came from this source.
    Core::Property GetStatistic() const override { return Core::Property("RecordingSource"); }
    void Terminate() override { terminated = true; }
    bool IsTerminated() const override { return terminated; }
    void ReleaseInternalData() override { ++releases; }
    // Has no end of its own: as long as frame is set, it keeps delivering. The stretched stream
    // must therefore decide by itself when to stop.
    boost::intrusive_ptr<IDataVideo> Read() override
    {
        ++reads;
        return frame;
    }
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override { return format; }
};

// GoogleTest builds a new fixture for each test, so the counters start at zero and the source
// starts with one reference, held here.
class FrameStretchTest : public ::testing::Test
{
protected:
    boost::intrusive_ptr<RecordingSource> source{new RecordingSource};
};

void expectStamped(boost::intrusive_ptr<IDataVideo> const& frame, long long time, long long duration)
{
    // A failed assertion returns from this helper only, which is enough to keep the null frame
    // from being used below.
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetTime(), time);
    EXPECT_EQ(frame->GetDuration(), duration);
}

} // namespace

TEST_F(FrameStretchTest, RejectsANullSourceOrADurationBelowOneMicrosecond)
{
    struct Case
    {
        bool withSource;
        long long duration;
    };
    // Each case breaks one condition: the first has a valid duration but no source, the others
    // have a source but durations of 0 and -1.
    for (Case const& rejected : {Case{false, kSecond}, Case{true, 0}, Case{true, -1}}) {
        SCOPED_TRACE(rejected.duration);
        try {
            FrameStretch::Create(rejected.withSource ? source : nullptr, rejected.duration);
            ADD_FAILURE() << "no exception";
        } catch (std::invalid_argument const& error) {
            // Matches only when the message begins with the class name on a line of its own.
            EXPECT_EQ(std::string(error.what()).rfind("FrameStretch\n", 0), 0u) << error.what();
            // Gives null when the exception carries no function name, so the pointer is checked
            // before it is read.
            auto const* function = boost::get_error_info<boost::throw_function>(error);
            ASSERT_NE(function, nullptr);
            EXPECT_NE(std::string(*function).find("FrameStretch"), std::string::npos);
        }
        // The reference taken on the source went with the failed stream.
        EXPECT_EQ(source->GetRefCount(), 1);
    }
}

TEST_F(FrameStretchTest, FirstReadStretchesTheSourceFrameOverTheWholeDurationThenEnds)
{
    boost::intrusive_ptr<IStreamVideo> const stretch = FrameStretch::Create(source, 5 * kSecond);
    EXPECT_EQ(stretch->GetRefCount(), 1);
    EXPECT_EQ(stretch->GetDuration(), 5 * kSecond);
    EXPECT_EQ(stretch->GetPosition(), 0);

    boost::intrusive_ptr<IDataVideo> const frame = stretch->Read();
    expectStamped(frame, 0, 5 * kSecond);
    // Equal plane pointers mean that the pixels are shared and not copied. The time stamps are
    // separate all the same, as the next two checks show.
    EXPECT_EQ(frame->GetPlanes().data[0], source->frame->GetPlanes().data[0]);
    EXPECT_EQ(source->frame->GetTime(), 777) << "the source's own frame was restamped";
    EXPECT_EQ(source->frame->GetDuration(), 40000);
    EXPECT_EQ(stretch->GetPosition(), 5 * kSecond);

    // Both ways of reading must report the end, and neither may go back to the source, whose count
    // stays at 1.
    EXPECT_FALSE(stretch->Read());
    EXPECT_FALSE(stretch->ReadStream());
    EXPECT_EQ(source->reads, 1);
}

TEST_F(FrameStretchTest, OneMicrosecondYieldsOneFrameOfOneMicrosecond)
{
    boost::intrusive_ptr<IStreamVideo> const stretch = FrameStretch::Create(source, 1);
    // The smallest duration that is accepted, just above the rejected 0.
    expectStamped(stretch->Read(), 0, 1);
    EXPECT_FALSE(stretch->Read());
}

TEST_F(FrameStretchTest, ReadStreamDeliversTheStretchedFrame)
{
    boost::intrusive_ptr<IStreamVideo> const stretch = FrameStretch::Create(source, 2 * kSecond);
    boost::intrusive_ptr<IData> const data = stretch->ReadStream();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetTime(), 0);
    EXPECT_EQ(data->GetDuration(), 2 * kSecond);
}

TEST_F(FrameStretchTest, ASourceWithoutFrameEndsTheStreamAtOnce)
{
    source->frame = nullptr;
    boost::intrusive_ptr<IStreamVideo> const stretch = FrameStretch::Create(source, 3 * kSecond);
    EXPECT_FALSE(stretch->Read());
    // The position moves to the end even though no frame came, which is what keeps the second read
    // from asking the source again.
    EXPECT_EQ(stretch->GetPosition(), 3 * kSecond);
    EXPECT_FALSE(stretch->Read());
    EXPECT_EQ(source->reads, 1);
}

TEST_F(FrameStretchTest, SeekClampsThePositionAndSendsTheSourceBackToItsStart)
{
    long long constexpr duration = 4 * kSecond;
    struct Case
    {
        long long time;
        long long position;
    };
    // With a duration of 4000000, a seek to -5000000 lands on 0 and one to 4000001 lands on
    // 4000000. A seek to 3999999 is kept and leaves a frame of one microsecond.
    Case const cases[] = {
        {-5 * kSecond, 0}, {0, 0}, {kSecond, kSecond}, {duration - 1, duration - 1},
        {duration, duration}, {duration + 1, duration}, {60 * kSecond, duration},
    };
    for (Case const& seek : cases) {
        SCOPED_TRACE(seek.time);
        // A new source per case keeps its lists down to the one seek made in that round.
        boost::intrusive_ptr<RecordingSource> const recorder(new RecordingSource);
        boost::intrusive_ptr<IStreamVideo> const stretch = FrameStretch::Create(recorder, duration);
        // Uses up the stream first, so a frame after the seek proves that seeking makes it
        // readable again.
        stretch->Read();
        boost::intrusive_ptr<IStream> const reference = stretch;

        stretch->RequestSeek(seek.time, reference);
        stretch->DoSeek();

        EXPECT_EQ(stretch->GetPosition(), seek.position);
        // The source is sent to 0 whatever time was asked for, because the requested position
        // matters only to the stretched stream.
        EXPECT_EQ(recorder->seekTimes, std::vector<long long>{0});
        EXPECT_EQ(recorder->seekReferences, std::vector<IStream*>{reference.get()});
        EXPECT_EQ(recorder->doSeeks, 1);
        boost::intrusive_ptr<IDataVideo> const frame = stretch->Read();
        if (seek.position < duration) {
            // The frame covers what is left: after a seek to 1000000 it starts there and lasts
            // 3000000.
            expectStamped(frame, seek.position, duration - seek.position);
        } else {
            EXPECT_FALSE(frame);
            // The single read counted here is the one made before the seek.
            EXPECT_EQ(recorder->reads, 1) << "an exhausted stream read its source";
        }
    }
}

TEST_F(FrameStretchTest, SeekResultIsTheSources)
{
    boost::intrusive_ptr<IStreamVideo> const stretch = FrameStretch::Create(source, kSecond);
    for (bool const reached : {false, true}) {
        // Set before the seek, so the test holds whether the stream fetches the result during
        // DoSeek or when asked for it.
        source->seekResult = reached;
        stretch->RequestSeek(0, nullptr);
        stretch->DoSeek();
        EXPECT_EQ(stretch->GetSeekResult(), reached);
    }
}

TEST_F(FrameStretchTest, ReleaseInternalDataRewindsAndReleasesTheSource)
{
    boost::intrusive_ptr<IStreamVideo> const stretch = FrameStretch::Create(source, 2 * kSecond);
    stretch->Read();
    stretch->ReleaseInternalData();
    EXPECT_EQ(stretch->GetPosition(), 0);
    EXPECT_EQ(source->releases, 1);
    // A frame from time 0 with the full duration shows that the stream starts over, not just that
    // its position reads zero.
    expectStamped(stretch->Read(), 0, 2 * kSecond);
}

TEST_F(FrameStretchTest, DescribesAndControlsItselfThroughTheSource)
{
    boost::intrusive_ptr<IStreamVideo> const stretch = FrameStretch::Create(source, kSecond);
    // Compares pointers: the stream passes on the source's format object itself, not an equal one.
    EXPECT_EQ(stretch->GetFormatCodec(), source->format);
    EXPECT_EQ(stretch->GetFormatCodecBase(), source->format);
    EXPECT_EQ(stretch->GetStatistic().GetName(), "RecordingSource");

    EXPECT_FALSE(stretch->IsTerminated());
    stretch->Terminate();
    EXPECT_TRUE(source->terminated);
    EXPECT_TRUE(stretch->IsTerminated());
}

TEST_F(FrameStretchTest, TakesNoPropertySettings)
{
    boost::intrusive_ptr<IStreamVideo> const stretch = FrameStretch::Create(source, kSecond);
    // Takes any callable, so one set of checks covers both methods. A call that returns normally
    // is reported as a failure.
    auto expectNotImplemented = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (FilterException const& error) {
            EXPECT_EQ(error.description(), "Method not implemented");
            EXPECT_FALSE(error.callStack().empty());
            EXPECT_FALSE(error.method().empty());
        }
    };
    expectNotImplemented([&] { stretch->Initialize(Core::Property("settings")); });
    expectNotImplemented([&] { stretch->GetSettings(); });
}

TEST_F(FrameStretchTest, HoldsItsSourceForItsWholeLife)
{
    boost::intrusive_ptr<IStreamVideo> stretch = FrameStretch::Create(source, kSecond);
    // One reference belongs to the fixture and one to the stream. Dropping the stream must bring
    // the count back to 1, or the source would leak.
    EXPECT_EQ(source->GetRefCount(), 2);
    stretch.reset();
    EXPECT_EQ(source->GetRefCount(), 1);
}

TEST(FrameStretchOverOneFrameStream, RepeatsTheStillFrameAfterEverySeek)
{
    boost::intrusive_ptr<IStreamVideo> const still = StreamOneFrameVideo::Create(makeFrame(0, 40000));
    // The picture's own duration of 40000 plays no part in the result; the stretched stream
    // replaces it.
    boost::intrusive_ptr<IStreamVideo> const stretch = FrameStretch::Create(still, 3 * kSecond);
    EXPECT_EQ(stretch->GetFormatCodec(), still->GetFormatCodec());

    expectStamped(stretch->Read(), 0, 3 * kSecond);
    EXPECT_FALSE(stretch->Read());

    stretch->RequestSeek(kSecond, nullptr);
    stretch->DoSeek();
    EXPECT_TRUE(stretch->GetSeekResult());
    // This works only if the seek also made the one-frame stream underneath readable again, since
    // its frame had already been taken.
    expectStamped(stretch->Read(), kSecond, 2 * kSecond);
    EXPECT_FALSE(stretch->Read());
}

TEST(FrameStretchOverOneFrameStream, AFrameRateFilterAfterItMakesAVideoOfTheWholeDuration)
{
    boost::intrusive_ptr<IDataVideo> const picture = makeFrame(0, 40000);
    boost::intrusive_ptr<IStreamVideo> const stretch =
        FrameStretch::Create(StreamOneFrameVideo::Create(picture), 3 * kSecond);
    SettingsFilterFrameRate settings;
    settings.SetFrameRate(25);
    boost::intrusive_ptr<IStreamVideo> const video =
        Core::CoreManager::Instance()->GetFilterFactory()->CreateVideoFilter(stretch, settings, ImplNames::DEFAULT);

    int frames = 0;
    long long end = 0;
    // The loop ends at the first null frame, which is how a stream reports its end.
    while (boost::intrusive_ptr<IDataVideo> const frame = video->Read()) {
        // Each frame must begin where the one before it ended, so gaps and overlaps both fail. The
        // pixel memory stays that of the picture throughout.
        EXPECT_EQ(frame->GetTime(), end);
        EXPECT_EQ(frame->GetPlanes().data[0], picture->GetPlanes().data[0]);
        end = frame->GetTime() + frame->GetDuration();
        ++frames;
    }
    // 25 frames per second over 3 seconds make 75 frames of 40000 microseconds each.
    EXPECT_EQ(frames, 75);
    EXPECT_EQ(end, 3 * kSecond);
}
