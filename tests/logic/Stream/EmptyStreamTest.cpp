/*
 * Tests a generator of blank media that lends out video and audio format records and answers
 * requests for them with black frames or silence. A test takes a record from the generator, names
 * it as the source of a request and adds that request to a consumer; the answer appears in the
 * request's impl and isAvailable. Afterwards the consumer drops the request and the record goes
 * back to the generator, in that order. Watchers note each announcement of a record along the way.
 * The tests of EmptyStream::create build streams directly, without requests or records on loan.
 */
#include "StreamTestSupport.h"

#include "Media/EmptyStream.h"
#include "Media/View.h"
#include "Stream/View.h"

#include "LogCapture.h"

#include "Zanvel/Conf/Properties.h"

#include <boost/rational.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

using namespace StreamTest;

// Notes which format records of one type were announced as added and removed.
template <class T>
class FormatWatcher : public Media::View<T>
{
public:
    // Agent is a virtual base, so this most derived class has to construct it itself; an
    // initializer in Media::View would be ignored here.
    FormatWatcher()
        : Message::Details::Agent("FormatWatcher")
    {
        // No record exists yet when the watcher is built, so it subscribes with null instead of a
        // particular record. The tests count on this to hear of records handed out later.
        this->observer.adder.subscribe(nullptr);
    }

    // Kept in order of arrival and without the record's identity, so a test can check the sequence
    // but not which record an entry belongs to.
    std::vector<std::string> events;

protected:
    void added(T const*) override
    {
        events.push_back("added");
    }

    void removed(T const*) override
    {
        events.push_back("removed");
    }
};

// A consumer of stream records: it requests them and observes them once they are answered.
template <class T, class IStreamT>
class StreamConsumer : public Stream::View<T, IStreamT>
{
public:
    StreamConsumer()
        : Message::Details::Agent("StreamConsumer")
    {
    }

    // Counts answers, not usable streams: a request whose stream could not be made still adds one,
    // while a request nobody answers adds none.
    int arrivals = 0;

protected:
    void streamAdded() override
    {
        ++arrivals;
    }
};

// Member order matters. The watchers are built before the generator, so they are subscribed before
// it can announce a record, and the consumers come last, so they are destroyed first, while the
// generator and the requests still exist.
class EmptyStreamTest : public testing::Test
{
protected:
    // Stream records outlive the views that may hold them.
    VideoObject videoRequest;
    AudioObject audioRequest;
    FormatWatcher<Media::Video> videoWatcher;
    FormatWatcher<Media::Audio> audioWatcher;
    EmptyStream generator;
    StreamConsumer<Media::Video, Zanvel::Proc::IStreamVideo> videoConsumer;
    StreamConsumer<Media::Audio, Zanvel::Proc::IStreamAudio> audioConsumer;
};

// The rate is a fraction of frames per second and is not checked, so a test can pass a zero
// denominator to provoke a failure.
Media::Video videoFormat(int width, int height, int rateN, int rateD)
{
    Media::Video format;
    format.width = width;
    format.height = height;
    format.frameRateN = rateN;
    format.frameRateD = rateD;
    return format;
}

// Mono signed 16-bit samples, so a test varies nothing but the rate and silence is plain zero
// bytes.
Media::Audio audioFormat(int sampleRate)
{
    Media::Audio format;
    format.sampleRate = sampleRate;
    format.sampleFormat = Zanvel::Conf::SAMPLE_FMT_S16;
    format.channelLayout = Zanvel::Conf::CH_LAYOUT_MONO;
    return format;
}

// Reads the rate back from the properties of the stream's own format, so a test sees what reached
// the stream and not what the record asked for.
Zanvel::Conf::Ratio frameRateOf(VideoStream const& stream)
{
    return Zanvel::Conf::GetRatio(Zanvel::Conf::GetChild(
        stream->GetFormatCodec()->GetProperties(), Zanvel::Conf::IFormatCodecVideo::TAG_FPS));
}

// Whether every pixel of the frame is opaque black, in blue, green, red, alpha order.
bool isOpaqueBlack(Zanvel::Proc::IDataVideo const& frame)
{
    Zanvel::Proc::VideoPlanes const planes = frame.GetPlanes();
    Zanvel::Conf::FrameInfo const info = frame.GetFrameInfo();
    for (std::uint32_t row = 0; row < info.height; ++row)
    {
        // Rows lie lineSize bytes apart, which may be more than width * 4 when they are padded, so
        // each row is located from the start of the plane. The cast keeps the offset signed and
        // pointer sized.
        std::uint8_t const* pixel = planes.data[0] + static_cast<std::ptrdiff_t>(row) * planes.lineSize[0];
        for (std::uint32_t column = 0; column < info.width; ++column, pixel += 4)
        {
            // Alpha must be 255: a frame of nothing but zero bytes would be transparent and does
            // not pass.
            if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0 || pixel[3] != 255)
                return false;
        }
    }
    return true;
}

// Zero bytes mean silence for signed samples such as those of audioFormat, but not for unsigned
// ones. An empty buffer passes too, so the callers check the sample count as well.
bool isSilent(Zanvel::Proc::IDataAudio const& block)
{
    boost::intrusive_ptr<Zanvel::IBlob> const buffer = block.GetBuffer();
    std::uint8_t const* const begin = buffer->GetData();
    return std::all_of(begin, begin + buffer->GetSize(), [](std::uint8_t byte) { return byte == 0; });
}

TEST_F(EmptyStreamTest, FreshRecordsHaveTheDefaultFormatsAndAreAnnounced)
{
    // With a null format a record fresh from the generator takes the defaults checked below;
    // 30000/1001 is about 29.97 frames per second.
    Media::Video const* const video = generator.provideEmptyVideo(nullptr);
    Media::Audio const* const audio = generator.provideEmptyAudio(nullptr);

    EXPECT_EQ(video->width, 1024);
    EXPECT_EQ(video->height, 768);
    EXPECT_EQ(video->frameRateN, 30000);
    EXPECT_EQ(video->frameRateD, 1001);
    EXPECT_EQ(audio->channelLayout, 2);
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->sampleFormat, 1);
    EXPECT_THAT(videoWatcher.events, ElementsAre("added"));
    EXPECT_THAT(audioWatcher.events, ElementsAre("added"));

    // Handing a record back is what announces its removal; the generator itself is still alive at
    // this point.
    generator.finalizeVideo(video);
    generator.finalizeAudio(audio);
    EXPECT_THAT(videoWatcher.events, ElementsAre("added", "removed"));
    EXPECT_THAT(audioWatcher.events, ElementsAre("added", "removed"));
}

TEST_F(EmptyStreamTest, AReturnedRecordIsReusedWithTheNewFormat)
{
    Media::Video const small = videoFormat(320, 240, 25, 1);
    Media::Video const wide = videoFormat(1920, 1080, 50, 1);

    Media::Video const* const first = generator.provideEmptyVideo(&small);
    Serialize::ObjectId const id = first->GetObjectId();
    // The caller's format is copied into a record of the generator's own; the caller's object is
    // never the one handed out.
    EXPECT_NE(first, &small);
    EXPECT_EQ(first->width, 320);
    generator.finalizeVideo(first);

    Media::Video const* const again = generator.provideEmptyVideo(&wide);
    EXPECT_EQ(again, first);
    // The new format is taken over without touching the identity: the record keeps its id through
    // every reuse.
    EXPECT_EQ(again->GetObjectId(), id);
    EXPECT_EQ(again->width, 1920);
    EXPECT_EQ(again->frameRateN, 50);
    generator.finalizeVideo(again);

    // Without a format a reused record keeps the last one.
    Media::Video const* const kept = generator.provideEmptyVideo(nullptr);
    EXPECT_EQ(kept, first);
    EXPECT_EQ(kept->width, 1920);
    generator.finalizeVideo(kept);

    Media::Audio const rate48k = audioFormat(48000);
    Media::Audio const* const audio = generator.provideEmptyAudio(&rate48k);
    generator.finalizeAudio(audio);
    // The same record returns with 48000 and not the default 44100, so the defaults apply to new
    // records and not to reused ones.
    EXPECT_EQ(generator.provideEmptyAudio(nullptr), audio);
    EXPECT_EQ(audio->sampleRate, 48000);
    generator.finalizeAudio(audio);
}

// The records in use at once are the only ones ever made.
TEST_F(EmptyStreamTest, TheFreePoolGrowsOnlyToTheMostRecordsHandedOutAtOnce)
{
    Media::Video const* const a = generator.provideEmptyVideo(nullptr);
    Media::Video const* const b = generator.provideEmptyVideo(nullptr);
    EXPECT_NE(a, b);
    generator.finalizeVideo(a);
    generator.finalizeVideo(b);

    // Collects each address seen over three rounds. A set is used because the records may come
    // back in either order, and the hand-back order below is the reverse of the hand-out order.
    std::set<Media::Video const*> seen;
    for (int round = 0; round < 3; ++round)
    {
        Media::Video const* const x = generator.provideEmptyVideo(nullptr);
        Media::Video const* const y = generator.provideEmptyVideo(nullptr);
        seen.insert({x, y});
        generator.finalizeVideo(y);
        generator.finalizeVideo(x);
    }
    // Six hand-outs must come down to the two records made at first; a third allocation would show
    // up as an extra address.
    EXPECT_EQ(seen, (std::set<Media::Video const*>{a, b}));
}

TEST_F(EmptyStreamTest, ARequestForAHandedOutVideoRecordGetsBlackFrames)
{
    Media::Video const format = videoFormat(64, 48, 30000, 1001);
    Media::Video const* const record = generator.provideEmptyVideo(&format);
    videoRequest.source = record;
    // The request is answered before doAdd returns, so the results can be checked at once without
    // waiting.
    videoConsumer.doAdd(&videoRequest, false);

    ASSERT_NE(videoRequest.impl, nullptr);
    EXPECT_TRUE(videoRequest.isAvailable);
    EXPECT_EQ(videoConsumer.arrivals, 1);
    EXPECT_TRUE(videoConsumer.streamIsObserved(&videoRequest));
    // Times are in microseconds, so this is 10 short of 24 hours (86,400,000,000).
    EXPECT_EQ(videoRequest.impl->GetDuration(), 86399999990LL);

    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = videoRequest.impl->Read();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPixFmt(), Zanvel::PIX_FMT_BGRA);
    EXPECT_EQ(frame->GetFrameInfo().width, 64u);
    EXPECT_EQ(frame->GetFrameInfo().height, 48u);
    EXPECT_EQ(frame->GetTime(), 0);
    EXPECT_TRUE(isOpaqueBlack(*frame));
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const next = videoRequest.impl->Read();
    ASSERT_NE(next, nullptr);
    // One frame at 30000/1001 lasts 1001/30000 s, or 33366.67 microseconds, and the time stamp is
    // rounded down.
    EXPECT_EQ(next->GetTime(), 33366);
    EXPECT_TRUE(isOpaqueBlack(*next));

    videoConsumer.doRemove(&videoRequest);
    EXPECT_FALSE(videoConsumer.streamIsObserved(&videoRequest));
    generator.finalizeVideo(record);
}

TEST_F(EmptyStreamTest, ARequestForAHandedOutAudioRecordGetsSilence)
{
    Media::Audio const format = audioFormat(48000);
    Media::Audio const* const record = generator.provideEmptyAudio(&format);
    audioRequest.source = record;
    audioConsumer.doAdd(&audioRequest, false);

    ASSERT_NE(audioRequest.impl, nullptr);
    EXPECT_TRUE(audioRequest.isAvailable);
    EXPECT_EQ(audioConsumer.arrivals, 1);
    EXPECT_EQ(audioRequest.impl->GetDuration(), 86399999990LL);
    for (int index = 0; index < 3; ++index)
    {
        boost::intrusive_ptr<Zanvel::Proc::IDataAudio> const block = audioRequest.impl->Read();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetSampleCount(), 4800);
        EXPECT_EQ(block->GetSampleInfo().sampleRate, 48000);
        // A block of 4800 samples at 48000 Hz lasts 100000 microseconds, so the three blocks start
        // at 0, 100000 and 200000.
        EXPECT_EQ(block->GetTime(), index * 100000LL);
        EXPECT_TRUE(isSilent(*block));
    }

    audioConsumer.doRemove(&audioRequest);
    generator.finalizeAudio(record);
}

TEST_F(EmptyStreamTest, RequestsForOtherSourcesAreLeftAlone)
{
    struct Case
    {
        char const* name;
        bool handOutAndReturn;
    };
    // A record handed back counts as foreign just like one the generator never saw: being on loan
    // is what makes a request answerable.
    for (Case const test : {Case{"never handed out", false}, Case{"handed back", true}})
    {
        SCOPED_TRACE(test.name);
        Media::Video const other;
        VideoObject request;
        request.source = &other;
        if (test.handOutAndReturn)
        {
            request.source = generator.provideEmptyVideo(nullptr);
            generator.finalizeVideo(request.source);
        }
        videoConsumer.doAdd(&request, false);

        EXPECT_EQ(request.impl, nullptr);
        EXPECT_FALSE(request.isAvailable);
        // The consumer is shared by both passes, so the count must still be zero after the second.
        EXPECT_EQ(videoConsumer.arrivals, 0);
        EXPECT_FALSE(videoConsumer.streamIsObserved(&request));
        // The request lives for this pass alone, so the consumer's subscription to it is ended
        // before it goes out of scope.
        videoConsumer.observer.unsubscribe(&request);
    }

    Media::Audio const otherAudio;
    audioRequest.source = &otherAudio;
    audioConsumer.doAdd(&audioRequest, false);
    EXPECT_EQ(audioRequest.impl, nullptr);
    EXPECT_EQ(audioConsumer.arrivals, 0);
    audioConsumer.observer.unsubscribe(&audioRequest);
}

// A stream that cannot be made leaves the request answered but without a stream.
TEST_F(EmptyStreamTest, ARequestWhoseStreamFailsIsAnsweredUnavailable)
{
    // The zero denominator is accepted when the record is handed out and fails later, when a
    // stream is to be made from it.
    Media::Video const broken = videoFormat(64, 48, 25, 0);
    Media::Video const* const record = generator.provideEmptyVideo(&broken);
    videoRequest.source = record;
    LogCapture capture;
    videoConsumer.doAdd(&videoRequest, false);

    EXPECT_EQ(videoRequest.impl, nullptr);
    EXPECT_FALSE(videoRequest.isAvailable);
    // The arrival is what tells this failure from a request left alone: the consumer learns that
    // the answer came, though without a stream.
    EXPECT_EQ(videoConsumer.arrivals, 1);
    // Must stop the test on a mismatch, because the next line indexes the first message.
    ASSERT_EQ(capture.texts(google::GLOG_ERROR).size(), 1u);
    EXPECT_THAT(capture.texts(google::GLOG_ERROR)[0], HasSubstr("EmptyStream::VideoProvider: "));

    videoConsumer.doRemove(&videoRequest);
    generator.finalizeVideo(record);
}

TEST_F(EmptyStreamTest, HandingBackARecordTwiceIsRefused)
{
    Media::Audio const* const record = generator.provideEmptyAudio(nullptr);
    generator.finalizeAudio(record);
    LogCapture capture;
    generator.finalizeAudio(record);
    Media::Audio const stranger;
    generator.finalizeAudio(&stranger);

    // One error for the second return of the record and one for the record that was never handed
    // out; neither throws or announces a removal.
    EXPECT_EQ(capture.texts(google::GLOG_ERROR).size(), 2u);
    EXPECT_THAT(audioWatcher.events, ElementsAre("added", "removed"));
    EXPECT_EQ(generator.provideEmptyAudio(nullptr), record);
    generator.finalizeAudio(record);
}

TEST(EmptyStreamCreate, FrameRateIsPassedInLowestTerms)
{
    Media::Video const format = videoFormat(16, 16, 60000, 2002);
    VideoStream const stream = EmptyStream::create(&format, 1000000);
    ASSERT_NE(stream, nullptr);
    Zanvel::Conf::Ratio const rate = frameRateOf(stream);
    // 60000/2002 has the common factor 2, which leaves 30000/1001.
    EXPECT_EQ(rate.num, 30000);
    EXPECT_EQ(rate.den, 1001);
    EXPECT_EQ(stream->GetDuration(), 1000000);
}

TEST(EmptyStreamCreate, AudioBlocksAreATenthOfASecond)
{
    for (int const rate : {48000, 22050, 44100})
    {
        SCOPED_TRACE(rate);
        Media::Audio const format = audioFormat(rate);
        AudioStream const stream = EmptyStream::create(&format, 500000);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetDuration(), 500000);
        boost::intrusive_ptr<Zanvel::Proc::IDataAudio> const block = stream->Read();
        ASSERT_NE(block, nullptr);
        // The rates all divide by ten, so the expected counts are exact: 4800, 2205 and 4410.
        EXPECT_EQ(block->GetSampleCount(), rate / 10);
        EXPECT_EQ(block->GetChannelCount(), 1);
        EXPECT_TRUE(isSilent(*block));
    }
}

TEST(EmptyStreamCreate, InvalidArgumentsReachTheCaller)
{
    Media::Video const video = videoFormat(16, 16, 25, 1);
    Media::Video const noDenominator = videoFormat(16, 16, 25, 0);
    try
    {
        // Caught by hand because the message is checked too. Called directly, create lets its
        // exceptions out, whereas the same kind of failure during a request is logged.
        EmptyStream::create(&video, 0);
        ADD_FAILURE() << "a zero duration was accepted";
    }
    catch (std::invalid_argument const& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("FrameStretch"));
    }
    EXPECT_THROW(EmptyStream::create(&video, -5), std::invalid_argument);
    EXPECT_THROW(EmptyStream::create(&noDenominator, 1000), boost::bad_rational);
    // The casts choose between the video and audio overloads; a bare nullptr would fit both.
    EXPECT_THROW(EmptyStream::create(static_cast<Media::Video const*>(nullptr), 1000), std::invalid_argument);
    EXPECT_THROW(EmptyStream::create(static_cast<Media::Audio const*>(nullptr), 1000), std::invalid_argument);
}

TEST(EmptyStreamLifetime, AgentsAnnounceThemselvesInOrder)
{
    LogCapture capture(2);
    {
        // The inner block ends the generator's life before the messages are read, so the
        // destruction messages are captured as well, in the reverse order of creation.
        EmptyStream const generator;
    }
    EXPECT_THAT(capture.texts(),
        ElementsAre("EmptyStream::MediaProvider: created", "EmptyStream::VideoProvider: created",
            "EmptyStream::AudioProvider: created", "EmptyStream::AudioProvider: destroyed",
            "EmptyStream::VideoProvider: destroyed", "EmptyStream::MediaProvider: destroyed"));
}

} // namespace
