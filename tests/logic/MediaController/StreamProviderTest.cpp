/*
 * Checks how the stream providers share, hand over and give up decoded streams, using fake
 * executors that record their calls. A request is answered at once, with a free stream if there is
 * one and otherwise with a null stream, and the decoded stream follows when the task ends. The
 * tests therefore look at a record directly after a request to see what happens without a task,
 * and again after settling to see what the task brought. The recorded decoder calls tell whether a
 * stream was opened, reused or only had a preview cut.
 */
#include "MediaControllerTestSupport.h"

#include "LogCapture.h"

#include "Media/ControllerStreamProvider.h"

#include <algorithm>
#include <string>

using namespace MediaControllerTest;

namespace {

class StreamProviderTest : public FakeControllerTest
{
protected:
    // Opens one file with a video track and an audio track before each test. The assertion stands
    // before the tracks are read, as front() on an empty list would be undefined.
    void SetUp() override
    {
        file = openedFile("/media/clip.mp4", videoAndAudio(3000));
        ASSERT_TRUE(file->isOpened);
        video = file->videoTracks.front();
        audio = file->audioTracks.front();
    }

    Media::File* file = nullptr;
    Media::File::Track::Video const* video = nullptr;
    Media::File::Track::Audio const* audio = nullptr;
};

TEST_F(StreamProviderTest, RequestForAnotherSourceIsLeftUnanswered)
{
    // Belongs to no file known to the controller, so no provider has a track for it.
    Media::Video foreign;
    VideoClient::Record const* const record = rig.videos.request(&foreign, true);
    pumpAWhile();

    EXPECT_FALSE(rig.videos.isAnswered(record));
    EXPECT_FALSE(record->impl);
    EXPECT_TRUE(creators.videoCalls.empty());
}

TEST_F(StreamProviderTest, ReaderGetsAStreamOpenedForTheTrack)
{
    VideoClient::Record const* const record = rig.videos.request(video, true);
    // Answered does not mean available: the record has its answer already, but the stream is null
    // until the decoder has run.
    EXPECT_TRUE(rig.videos.isAnswered(record));
    EXPECT_FALSE(record->impl);
    EXPECT_FALSE(record->isAvailable);
    ASSERT_TRUE(settle());

    EXPECT_TRUE(record->impl);
    EXPECT_TRUE(record->isAvailable);
    ASSERT_EQ(creators.videoCalls.size(), 1u);
    VideoDecoderCall const& call = creators.videoCalls.front();
    EXPECT_EQ(call.path, "/media/clip.mp4");
    EXPECT_EQ(call.index, 0);
    // No stream is passed in, which together with the path and index marks a fresh opening. A
    // preview cut on an existing stream has it the other way round.
    EXPECT_FALSE(call.stream);
    // The request names no time, and the preview is then cut at position 0.
    EXPECT_EQ(call.positions, (std::set<long long>{0}));
    EXPECT_EQ(call.length, 3000);
}

// Records that only need to know the stream share the first free one; a record that starts
// reading takes it, and the other record moves on to the next free stream.
TEST_F(StreamProviderTest, DeclaredRecordsShareAFreeStreamUntilOneReadsIt)
{
    VideoClient::Record const* const first = rig.videos.request(video);
    VideoClient::Record const* const second = rig.videos.request(video);
    ASSERT_TRUE(settle());
    // Both requests came before any decoder had finished, so each led to a decoder of its own,
    // even though the records then share one stream. The spare stream is what the second record
    // moves to later.
    ASSERT_EQ(creators.videoCalls.size(), 2u);
    ASSERT_TRUE(first->impl);
    EXPECT_EQ(first->impl, second->impl);
    EXPECT_TRUE(first->isAvailable);
    EXPECT_TRUE(second->isAvailable);
    VideoStreamPtr const shared = first->impl;

    // No settling follows: the take-over and the move to the spare stream happen inside this call,
    // and the number of decoder calls stays at two.
    rig.videos.setUsing(first, true);

    EXPECT_EQ(first->impl, shared);
    EXPECT_TRUE(first->isAvailable);
    EXPECT_TRUE(second->impl);
    EXPECT_NE(second->impl, shared);
    EXPECT_TRUE(second->isAvailable);
    EXPECT_EQ(creators.videoCalls.size(), 2u);
}

// A record that lost its stream to a reader and then reads itself never shares the reader's
// stream: it waits for one of its own and gets it when it is decoded.
TEST_F(StreamProviderTest, DisplacedRecordGetsAStreamOfItsOwn)
{
    VideoClient::Record const* const first = rig.videos.request(video);
    // Settling between the requests makes the difference to the previous test: the second record
    // finds a free stream, so only one decoder runs and there is no spare.
    ASSERT_TRUE(settle());
    VideoClient::Record const* const second = rig.videos.request(video);
    ASSERT_EQ(second->impl, first->impl);
    ASSERT_EQ(creators.videoCalls.size(), 1u);
    VideoStreamPtr const taken = first->impl;

    rig.videos.setUsing(first, true);
    // The displaced record still points to the stream the reader took. A non-null impl alone does
    // not entitle a record to read; isAvailable has to be checked too.
    EXPECT_FALSE(second->isAvailable);
    EXPECT_EQ(second->impl, taken);

    rig.videos.setUsing(second, true);
    EXPECT_FALSE(second->isAvailable);
    // With the only stream in use, a second decoder has been asked for by now, but the record
    // stays unavailable until it ends.
    EXPECT_EQ(creators.videoCalls.size(), 2u);
    ASSERT_TRUE(settle());

    EXPECT_EQ(first->impl, taken);
    EXPECT_TRUE(first->isAvailable);
    EXPECT_TRUE(second->impl);
    EXPECT_NE(second->impl, taken);
    EXPECT_TRUE(second->isAvailable);
}

TEST_F(StreamProviderTest, SecondReaderGetsItsOwnStream)
{
    VideoClient::Record const* const first = rig.videos.request(video, true);
    ASSERT_TRUE(settle());
    VideoClient::Record const* const second = rig.videos.request(video, true);
    // The first stream is being read, so the new reader starts with none at all. It is not lent
    // the stream in use.
    EXPECT_FALSE(second->impl);
    ASSERT_TRUE(settle());

    EXPECT_EQ(creators.videoCalls.size(), 2u);
    ASSERT_TRUE(second->impl);
    EXPECT_NE(second->impl, first->impl);
    EXPECT_TRUE(first->isAvailable);
    EXPECT_TRUE(second->isAvailable);
}

TEST_F(StreamProviderTest, ReleasedStreamServesTheNextReaderWithoutATask)
{
    VideoClient::Record const* const first = rig.videos.request(video, true);
    ASSERT_TRUE(settle());
    VideoStreamPtr const stream = first->impl;
    rig.videos.setUsing(first, false);

    VideoClient::Record const* const second = rig.videos.request(video, true);

    // These checks come before any event is processed, which shows that the hand-over needs no
    // task. The pumping afterwards would reveal a decoder started late.
    EXPECT_EQ(second->impl, stream);
    EXPECT_TRUE(second->isAvailable);
    EXPECT_FALSE(first->isAvailable);
    pumpAWhile();
    EXPECT_EQ(creators.videoCalls.size(), 1u);
}

TEST_F(StreamProviderTest, ReleasedStreamGetsANewPreviewCutFirst)
{
    VideoClient::Record const* const first = rig.videos.request(video, true);
    ASSERT_TRUE(settle());
    VideoStreamPtr const stream = first->impl;
    rig.videos.setUsing(first, false);

    // The released stream came with a preview for position 0 only, so a request for 5000 cannot be
    // met from what is already there.
    VideoClient::Record const* const second = rig.videos.request(video, true, 5000);
    ASSERT_EQ(creators.videoCalls.size(), 2u);
    VideoDecoderCall const& cut = creators.videoCalls.back();
    // A cut is asked for with no path and index -1, and with the released stream passed in, so the
    // file is not opened a second time.
    EXPECT_TRUE(cut.path.isEmpty());
    EXPECT_EQ(cut.index, -1);
    EXPECT_EQ(cut.stream, stream);
    EXPECT_EQ(cut.positions, (std::set<long long>{5000}));
    ASSERT_TRUE(settle());

    EXPECT_EQ(second->impl, stream);
    EXPECT_TRUE(second->isAvailable);
    EXPECT_TRUE(second->preview);
}

TEST_F(StreamProviderTest, RecordsOfOneTimeShareItsPreview)
{
    VideoClient::Record const* const first = rig.videos.request(video, false, 5000);
    ASSERT_TRUE(settle());
    ASSERT_EQ(creators.videoCalls.size(), 1u);
    EXPECT_EQ(creators.videoCalls.front().positions, (std::set<long long>{5000}));
    // Has to be non-null here, or the comparison below could pass with two null previews.
    ASSERT_TRUE(first->preview);

    VideoClient::Record const* const second = rig.videos.request(video, false, 5000);

    // The preview is there without settling, and no further decoder call is made for it.
    EXPECT_EQ(second->preview, first->preview);
    EXPECT_EQ(creators.videoCalls.size(), 1u);
}

// A preview that could not be cut is not kept as an answer: the time is asked for again with
// the next decoder, and every record of that time then gets the preview.
TEST_F(StreamProviderTest, PreviewThatCouldNotBeCutIsAskedForAgain)
{
    creators.unreadablePreviews = {7000};
    VideoClient::Record const* const first = rig.videos.request(video, true, 7000);
    ASSERT_TRUE(settle());
    // The stream is usable although its preview failed; the two outcomes are independent of each
    // other.
    ASSERT_TRUE(first->isAvailable);
    EXPECT_FALSE(first->preview);

    creators.unreadablePreviews.clear();
    // The first record is still reading its stream, so this reader needs a new decoder, and the
    // missing time 7000 goes along with it.
    VideoClient::Record const* const second = rig.videos.request(video, true, 7000);
    ASSERT_EQ(creators.videoCalls.size(), 2u);
    EXPECT_EQ(creators.videoCalls.back().positions, (std::set<long long>{7000}));
    ASSERT_TRUE(settle());

    ASSERT_TRUE(second->preview);
    // The first record made no new request, yet it receives the preview that was cut for the
    // second.
    EXPECT_EQ(first->preview, second->preview);
}

// An export's reader leaves the preview of its time to the records that show it.
TEST_F(StreamProviderTest, ARecordThatWantsNoPreviewHasNoneCutAndGetsNone)
{
    VideoClient::Record const* const exported = rig.videos.requestWithoutPreview(video, 5000);
    ASSERT_TRUE(settle());
    ASSERT_EQ(creators.videoCalls.size(), 1u);
    // Empty, where a plain request would have asked for position 0.
    EXPECT_TRUE(creators.videoCalls.front().positions.empty());
    EXPECT_TRUE(exported->isAvailable);

    VideoClient::Record const* const shown = rig.videos.request(video, false, 5000);
    ASSERT_TRUE(settle());
    ASSERT_EQ(creators.videoCalls.size(), 2u);
    EXPECT_EQ(creators.videoCalls.back().positions, (std::set<long long>{5000}));
    EXPECT_TRUE(shown->preview);
    // Still none, although a preview for the same time exists by now.
    EXPECT_FALSE(exported->preview);
}

TEST_F(StreamProviderTest, AudioReadersGetStreamsOfTheirOwnAndNoPreview)
{
    AudioClient::Record const* const first = rig.audios.request(audio, true);
    AudioClient::Record const* const second = rig.audios.request(audio, true);
    ASSERT_TRUE(settle());

    ASSERT_EQ(creators.audioCalls.size(), 2u);
    EXPECT_EQ(creators.audioCalls.front().path, "/media/clip.mp4");
    // The sound is the second track of the file, so its index is 1, while the video is opened with
    // 0.
    EXPECT_EQ(creators.audioCalls.front().index, 1);
    EXPECT_EQ(creators.audioCalls.front().length, 3000);
    ASSERT_TRUE(first->impl);
    ASSERT_TRUE(second->impl);
    EXPECT_NE(first->impl, second->impl);
    EXPECT_FALSE(first->preview);
    EXPECT_FALSE(second->preview);
    EXPECT_TRUE(creators.videoCalls.empty());
}

// A track that never decodes is tried a few times and then given up: its records are answered
// with a null stream, later requests start no task, and the controller can go idle.
TEST_F(StreamProviderTest, TrackThatCannotBeDecodedIsGivenUp)
{
    int const attempts = Media::Controller::VideoProvider::maxDecodeAttempts;
    // The index of the video track, so each attempt to decode it fails.
    creators.undecodable = {0};
    LogCapture capture;
    VideoClient::Record const* const first = rig.videos.request(video, true);
    ASSERT_TRUE(settle());
    // Lets any further attempt begin, so that the counts below are final.
    pumpAWhile();

    std::vector<std::string> const errors = capture.texts(google::GLOG_ERROR);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Can not decode stream. May be no more resources available"),
              attempts);
    EXPECT_EQ(static_cast<int>(creators.videoCalls.size()), attempts);
    EXPECT_FALSE(first->impl);
    EXPECT_FALSE(first->isAvailable);
    // One change over all attempts: the record is not told about each failed try.
    EXPECT_EQ(rig.videos.changes[first], 1);

    VideoClient::Record const* const later = rig.videos.request(video, true);
    EXPECT_TRUE(rig.videos.isAnswered(later));
    EXPECT_FALSE(later->impl);
    pumpAWhile();
    // Unchanged by the later request: a track that was given up stays so and costs no more
    // attempts.
    EXPECT_EQ(static_cast<int>(creators.videoCalls.size()), attempts);

    rig.files.remove(file);
    EXPECT_EQ(rig.busy.idle, 1);
}

TEST_F(StreamProviderTest, RecordsOfARemovedTrackAreOrphaned)
{
    VideoClient::Record const* const reader = rig.videos.request(video, true);
    VideoClient::Record const* const declared = rig.videos.request(video);
    AudioClient::Record const* const sound = rig.audios.request(audio, true);
    ASSERT_TRUE(settle());
    VideoStreamPtr const stream = reader->impl;
    ASSERT_TRUE(stream);

    rig.files.remove(file);

    // The record loses its source and its availability but keeps the stream object, so a reader
    // that still holds the record does not face a null stream.
    EXPECT_EQ(reader->source, nullptr);
    EXPECT_FALSE(reader->isAvailable);
    EXPECT_EQ(reader->impl, stream);
    EXPECT_EQ(declared->source, nullptr);
    EXPECT_FALSE(declared->isAvailable);
    EXPECT_EQ(sound->source, nullptr);
    EXPECT_FALSE(sound->isAvailable);
    EXPECT_TRUE(sound->impl);

    // Orphaned records may still be switched and removed by their clients. The two decoder calls
    // counted at the end are those from before the removal, so the switch started none.
    rig.videos.setUsing(declared, true);
    EXPECT_FALSE(declared->isAvailable);
    rig.videos.remove(reader);
    rig.videos.remove(declared);
    rig.audios.remove(sound);
    pumpAWhile();
    EXPECT_EQ(creators.videoCalls.size(), 2u);
}

TEST_F(StreamProviderTest, DecoderThatEndsAfterItsTrackWentIsIgnored)
{
    // The gate is closed before the request, so the decoder has been asked for but cannot finish
    // before the file is removed.
    std::shared_ptr<Gate> const gate = creators.holdDecoders();
    VideoClient::Record const* const record = rig.videos.request(video, true);
    ASSERT_EQ(creators.videoCalls.size(), 1u);

    rig.files.remove(file);
    // Idle does not wait for the decoder that is still held.
    EXPECT_EQ(rig.busy.idle, 1);
    // Has to be opened before settling, because the held task could not end otherwise.
    gate->open();
    ASSERT_TRUE(settle());
    pumpAWhile();

    EXPECT_EQ(record->source, nullptr);
    EXPECT_FALSE(record->impl);
    EXPECT_FALSE(record->isAvailable);
    // Read after the decoder has ended, so a late result that still reached the record would show
    // up as a second change.
    EXPECT_EQ(rig.videos.changes[record], 1);
    EXPECT_EQ(creators.videoCalls.size(), 1u);
}

using OpeningFileStreamTest = FakeControllerTest;

// A project file that is parsed again publishes its tracks at once; their requests wait until
// the file has opened, then get their stream and afterwards their preview.
TEST_F(OpeningFileStreamTest, RequestWaitsForTheParse)
{
    // Holds the parse back before the file is added, so that the request below surely meets a file
    // that is still opening.
    std::shared_ptr<Gate> const gate = creators.holdParsers();
    creators.parses["/project/clip.mp4"] = videoAndAudio();
    auto* file = new Media::File;
    file->path = &rig.files.text("/project/clip.mp4");
    // Opening and opened at once is the state of a remembered file: its tracks can be requested
    // although the parse has not confirmed them.
    file->isOpening = true;
    file->isOpened = true;
    auto* track = new Media::File::Track::Video(videoTrack(0));
    track->file = file;
    file->videoTracks.push_back(track);
    file->audioTracks.push_back(new Media::File::Track::Audio(audioTrack(1)));
    rig.files.add(file);

    VideoClient::Record const* const record = rig.videos.request(track, true);
    // The request is accepted and answered with a null stream, and no decoder is asked for until
    // the parse ends.
    EXPECT_TRUE(rig.videos.isAnswered(record));
    pumpAWhile();
    EXPECT_FALSE(record->impl);
    EXPECT_TRUE(creators.videoCalls.empty());

    gate->open();
    ASSERT_TRUE(settle());

    EXPECT_TRUE(file->isOpened);
    EXPECT_TRUE(record->impl);
    EXPECT_TRUE(record->isAvailable);
    EXPECT_TRUE(record->preview);
    // The stream and the preview arrive as two separate changes.
    EXPECT_EQ(rig.videos.changes[record], 2);
}

} // namespace
