/*
 * Opens shared test clips with GetStreams and checks which streams come out. The caller asks for
 * sound or video by passing a pointer to fill, and null means that kind is not wanted; the call
 * succeeds if at least one wanted stream is found. What it fills in is a splitter, whose GetStream
 * hands the same stream to each consumer and whose Terminate ends it. The last argument is a task
 * state through which the call can be cancelled.
 */
#include "FakeCamcorder.h"
#include "LogCapture.h"
#include "SessionRecorder.h"
#include "SharedTestMedia.h"

#include "Utils/MediaFileReader.h"

#include <gtest/gtest.h>

using namespace Zanvel::CaptureUtil;
using namespace Zanvel::CaptureUtil::AVCHD;

namespace {

// Stays at Running, so the calls that use it are not cancelled.
std::atomic<TaskState::Values> const readerRunning{TaskState::Running};

bool anyLineStartsWith(LogCapture const& log, std::string const& prefix)
{
    for (std::string const& text : log.texts())
        if (text.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace

TEST(MediaFileReaderTest, GivesTheVideoAndAudioOfAClipInEitherOrder)
{
    // The clips differ in which stream comes first, so the reader has to go by the kind of a
    // stream and not by its index.
    for (std::string const media : {"avchd_clip.mts", "avchd_audio_first.mts"}) {
        AudioSplitterPtr audio;
        VideoSplitterPtr video;
        ASSERT_TRUE(GetStreams(SharedTestMedia(media), &audio, &video, nullptr, readerRunning)) << media;
        ASSERT_TRUE(audio && video) << media;
        EXPECT_TRUE(video->GetStream("x", nullptr)->Read()) << media;
        EXPECT_TRUE(audio->GetStream("x", nullptr)->Read()) << media;
        EXPECT_EQ(video->GetStream("x", nullptr)->GetFormatCodec()->GetFrameInfo().width, 1920u);
    }
}

TEST(MediaFileReaderTest, OfTwoVideoStreamsTakesTheFirst)
{
    VideoSplitterPtr video;
    ASSERT_TRUE(GetStreams(SharedTestMedia("avchd_two_videos.mts"), nullptr, &video, nullptr, readerRunning));
    ASSERT_TRUE(video);
    // The width is what identifies the first of the two video streams here.
    EXPECT_EQ(video->GetStream("x", nullptr)->GetFormatCodec()->GetFrameInfo().width, 1920u);
}

TEST(MediaFileReaderTest, VideoOnlyLeavesTheSoundAlone)
{
    VideoSplitterPtr video;
    ASSERT_TRUE(GetStreams(SharedTestMedia("avchd_clip.mts"), nullptr, &video, nullptr, readerRunning));
    EXPECT_TRUE(video);

    AudioSplitterPtr audio;
    VideoSplitterPtr onlyVideo;
    // Both kinds are wanted but only video exists: that is still a success, with the audio pointer
    // left empty.
    EXPECT_TRUE(GetStreams(SharedTestMedia("avchd_video_only.mts"), &audio, &onlyVideo, nullptr, readerRunning));
    EXPECT_FALSE(audio);
    EXPECT_TRUE(onlyVideo);
}

TEST(MediaFileReaderTest, AClipWithNoneOfTheWantedStreamsFails)
{
    AudioSplitterPtr audio;
    // The same clip fails when only sound is asked for, since none of the wanted streams is there.
    EXPECT_FALSE(GetStreams(SharedTestMedia("avchd_video_only.mts"), &audio, nullptr, nullptr, readerRunning));
    EXPECT_FALSE(audio);
}

TEST(MediaFileReaderTest, ATextFileFailsWithoutNotice)
{
    FakeCamcorder camcorder;
    std::string const path = camcorder.addText("STREAM/00000.MTS", "not a clip");
    // An observer is registered so that a notice would be seen. The reader only logs and returns
    // false, which leaves it to the caller to report the failure.
    TestObservable observable;
    SessionRecorder recorder;
    observable.RegisterEventHandler(&recorder);
    LogCapture log;
    VideoSplitterPtr video;
    EXPECT_FALSE(GetStreams(path, nullptr, &video, &observable, readerRunning));
    // The text has to match the logged line letter for letter, its spelling included.
    EXPECT_TRUE(anyLineStartsWith(log, "Error while openning file: "));
    EXPECT_TRUE(recorder.events.empty());
}

TEST(MediaFileReaderTest, ACancelOpensNothing)
{
    std::atomic<TaskState::Values> const cancelled{TaskState::CancelRequested};
    LogCapture log;
    VideoSplitterPtr video;
    // Trying to open this missing path would log the error line, so its absence shows that the
    // cancel is looked at first.
    EXPECT_FALSE(GetStreams("/no/such/clip.MTS", nullptr, &video, nullptr, cancelled));
    EXPECT_FALSE(anyLineStartsWith(log, "Error while openning file: "));
    // A readable clip fails as well, so the false above is not due to the missing file alone.
    EXPECT_FALSE(GetStreams(SharedTestMedia("avchd_clip.mts"), nullptr, &video, nullptr, cancelled));
    EXPECT_FALSE(video);
}

TEST(MediaFileReaderTest, EveryConsumerGetsTheOneStream)
{
    VideoSplitterPtr video;
    ASSERT_TRUE(GetStreams(SharedTestMedia("avchd_clip.mts"), nullptr, &video, nullptr, readerRunning));
    auto const first = video->GetStream("previewer", nullptr);
    EXPECT_EQ(video->GetStream("", nullptr), first);
    EXPECT_EQ(video->GetStream("anything", nullptr), first);
    ASSERT_TRUE(first->Read());
    // The position belongs to the one stream: what one consumer reads moves it on for the others.
    long long const shared = first->GetPosition();
    EXPECT_EQ(video->GetStream("other", nullptr)->GetPosition(), shared);
}

TEST(MediaFileReaderTest, TerminatingTheSplitterEndsTheStream)
{
    VideoSplitterPtr video;
    ASSERT_TRUE(GetStreams(SharedTestMedia("avchd_clip.mts"), nullptr, &video, nullptr, readerRunning));
    auto const stream = video->GetStream("x", nullptr);
    EXPECT_FALSE(stream->IsTerminated());
    video->Terminate();
    EXPECT_TRUE(stream->IsTerminated());
    // Nothing was read before, so false here comes from the termination and not from the end of
    // the clip.
    EXPECT_FALSE(stream->Read());
}
