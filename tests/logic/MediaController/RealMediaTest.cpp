/*
 * Runs the media controller against real parsing and decoding of files generated into a temporary
 * folder, where sibling tests use fakes. A test writes a file, adds it to the rig, waits for the
 * parse to end, and then requests streams for its tracks through the video or audio client. The
 * work finishes asynchronously, so results are awaited with a polling predicate, and a count that
 * must not rise is read after the tasks have settled. The counting factory sits between controller
 * and executors, which lets a test tell a reused stream from a newly opened one.
 */
#include "MediaControllerTestSupport.h"

#include "LogCapture.h"
#include "MediaGenerator.h"

#include "Core/ExecutorFactory.h"
#include "Media/ControllerStreamProvider.h"

#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

using namespace MediaControllerTest;

namespace {

// The real executors, counted on their way out.
class CountingFactory
    : public Media::ICreatorFileParser
    , public Media::ICreatorVideoDecoder
    , public Media::ICreatorAudioDecoder
{
public:
    // The three overrides count before they delegate, so an executor that later fails to open its
    // file is counted too. The test of the missing file depends on this to count failed attempts.
    Media::FileParser* CreateFileParser(Types::String const& path) override
    {
        ++parsers;
        return real.CreateFileParser(path);
    }

    Media::VideoDecoder* CreateVideoDecoder(Types::String const& path, int index, VideoStreamPtr const& stream,
                                            std::set<long long> const& positions, long long length) override
    {
        ++videoDecoders;
        return real.CreateVideoDecoder(path, index, stream, positions, length);
    }

    Media::AudioDecoder* CreateAudioDecoder(Types::String const& path, int index, long long length) override
    {
        ++audioDecoders;
        return real.CreateAudioDecoder(path, index, length);
    }

    Core::ExecutorFactory real;
    int parsers = 0;
    int videoDecoders = 0;
    int audioDecoders = 0;
};

// Each test gets its own folder, factory and rig, so counters start at zero and file names may
// repeat between tests.
class RealMediaTest : public ::testing::Test
{
protected:
    // Writing a name again within one test replaces the media behind the same path, which is how a
    // file is made to change on disk.
    QString write(std::string const& name, bool withAudio = true) const
    {
        VideoSpec spec;
        spec.withAudio = withAudio;
        return QString::fromStdString(generator.WriteVideo(name, spec));
    }

    // Returns once the parse is over, whether or not it succeeded, so callers check isOpened
    // before they touch the tracks. The wait uses EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    Media::File* open(QString const& path)
    {
        Media::File* const file = rig.files.add(path);
        EXPECT_TRUE(waitUntil([file] { return !file->isOpening; }));
        return file;
    }

    bool settle()
    {
        return waitUntil([this] { return rig.tasksIdle(); });
    }

    // The order of these members matters. The generator needs the folder's path and the rig needs
    // the factory, and destruction runs in reverse: the rig goes before the factory it refers to,
    // and the folder is deleted last.
    QTemporaryDir folder;
    MediaGenerator generator{folder.path().toStdString()};
    CountingFactory factory;
    ControllerRig<CountingFactory> rig{factory};
};

TEST_F(RealMediaTest, AudioOnlyFileHasACompositionWithoutVideo)
{
    Media::File* const file = open(QString::fromStdString(generator.AudioWav()));

    ASSERT_TRUE(file->isOpened);
    EXPECT_TRUE(file->videoTracks.empty());
    ASSERT_EQ(file->audioTracks.size(), 1u);
    // The length may be anything from 2950 to 3050, as a real parse need not report exactly 3000.
    // The range below is therefore compared with the file's own length and not with the constant.
    EXPECT_NEAR(static_cast<double>(file->length), 3000.0, 50.0);
    Composition::Object const* const composition = file->composition;
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(composition->video, nullptr);
    EXPECT_TRUE(composition->videos.empty());
    EXPECT_EQ(composition->audio, file->audioTracks.front());
    ASSERT_NE(composition->range, nullptr);
    EXPECT_EQ(composition->range->from, 0);
    EXPECT_EQ(composition->range->to, file->length);
}

// A project remembers the tracks of its files; a file that has other tracks on disk by now
// fails and keeps the remembered ones.
TEST_F(RealMediaTest, FileWhoseTracksChangedOnDiskFailsItsCheck)
{
    QString const path = write("holiday.mp4");
    Media::File* const parsed = open(path);
    ASSERT_TRUE(parsed->isOpened);
    long long const length = parsed->length;
    // The tracks are copied by value because the parsed file is removed before the copies are
    // used.
    std::vector<Media::File::Track::Video> videos;
    for (Media::File::Track::Video const* track : parsed->videoTracks)
        videos.push_back(*track);
    std::vector<Media::File::Track::Audio> audios;
    for (Media::File::Track::Audio const* track : parsed->audioTracks)
        audios.push_back(*track);
    rig.files.remove(parsed);

    // The unchanged file is left as it is: an encoder's output need not be the same byte for
    // byte from one run to the next, and the check compares bit rates.
    struct Case
    {
        char const* name;
        bool soundRemoved;
    };
    // The order of the cases is fixed: the second one overwrites the file on disk, after which the
    // first could no longer pass.
    for (Case const& scenario : {Case{"unchanged", false}, Case{"sound removed", true}})
    {
        SCOPED_TRACE(scenario.name);
        if (scenario.soundRemoved)
            write("holiday.mp4", false);
        bool const valid = !scenario.soundRemoved;
        // Built by hand in the state of a remembered file: already opened with its tracks in
        // place, yet still opening until the check has run. The wait below ends when the
        // controller clears isOpening.
        auto* file = new Media::File;
        file->path = &rig.files.text(path);
        file->isOpening = true;
        file->isOpened = true;
        file->length = length;
        for (Media::File::Track::Video const& track : videos)
        {
            auto* copy = new Media::File::Track::Video(track);
            // The copied track still points to the parsed file, which has been removed, so it must
            // be tied to the new one.
            copy->file = file;
            file->videoTracks.push_back(copy);
        }
        for (Media::File::Track::Audio const& track : audios)
        {
            auto* copy = new Media::File::Track::Audio(track);
            copy->file = file;
            file->audioTracks.push_back(copy);
        }
        rig.files.add(file);
        ASSERT_TRUE(waitUntil([file] { return !file->isOpening; }));

        EXPECT_EQ(file->isOpened, valid);
        EXPECT_EQ(file->isFailed, !valid);
        // Both counts are one in either case. With the sound removed, the disk holds no audio
        // track, so the one counted here is the remembered one.
        EXPECT_EQ(file->videoTracks.size(), 1u);
        EXPECT_EQ(file->audioTracks.size(), 1u);
        rig.files.remove(file);
    }
}

TEST_F(RealMediaTest, RemovalDuringTheParseIsSafe)
{
    // Added directly and not through open(), which would wait for the parse to end and leave
    // nothing to interrupt.
    Media::File* const file = rig.files.add(write("clip.mp4"));
    EXPECT_EQ(rig.busy.busy, 1);
    rig.files.remove(file);

    EXPECT_FALSE(rig.files.holds(file));
    // Idle is reported by the removal itself, before the tasks have settled.
    EXPECT_EQ(rig.busy.idle, 1);
    ASSERT_TRUE(settle());
    // Gives a late parse result the chance to arrive; the counts below would show it as an opened
    // file or as a second busy or idle signal.
    pumpAWhile();
    EXPECT_EQ(rig.files.opened, 0);
    EXPECT_EQ(rig.busy.busy, 1);
    EXPECT_EQ(rig.busy.idle, 1);
}

TEST_F(RealMediaTest, ReadersShareNothingAndAReleasedStreamIsReused)
{
    Media::File* const file = open(write("clip.mp4"));
    ASSERT_TRUE(file->isOpened);
    Media::File::Track::Video const* const video = file->videoTracks.front();

    VideoClient::Record const* const first = rig.videos.request(video, true);
    ASSERT_TRUE(waitUntil([first] { return first->isAvailable; }));
    EXPECT_TRUE(first->impl);
    ASSERT_TRUE(waitUntil([first] { return bool(first->preview); }));
    VideoClient::Record const* const second = rig.videos.request(video, true);
    ASSERT_TRUE(waitUntil([second] { return second->isAvailable; }));
    EXPECT_NE(second->impl, first->impl);
    EXPECT_EQ(factory.videoDecoders, 2);

    // Kept in a local so that the comparison below does not depend on what the first record holds
    // after its release.
    VideoStreamPtr const released = first->impl;
    rig.videos.setUsing(first, false);
    VideoClient::Record const* const third = rig.videos.request(video, true);
    // Checked without a wait: a free stream is handed over within the request itself.
    EXPECT_EQ(third->impl, released);
    EXPECT_TRUE(third->isAvailable);
    ASSERT_TRUE(settle());
    EXPECT_EQ(factory.videoDecoders, 2);
}

// A reader that needs only a small picture, as a slide thumbnail does, has the photo decoded at
// a reduced scale; the stream it gives back serves the next reader, a clip being edited, at full
// size.
TEST_F(RealMediaTest, OnlyAReaderThatWantsASmallPictureGetsThePhotoDecodedSmaller)
{
    Media::File* const file = open(QString::fromStdString(generator.WriteImage("photo.jpg", ImageFormat::Jpeg, 4000, 3000)));
    ASSERT_TRUE(file->isOpened);
    Media::File::Track::Video const* const video = file->videoTracks.front();
    // Reads one frame from the start and reports its size. The seek has to be requested before it
    // is carried out, and both come before the read. A missing frame gives an invalid QSize, so
    // the comparison fails instead of a null pointer being followed.
    auto const firstFrameSize = [](VideoStreamPtr const& stream) {
        stream->RequestSeek(0, nullptr);
        stream->DoSeek();
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream->Read();
        stream->ReleaseInternalData();
        return frame ? QSize(frame->GetFrameInfo().width, frame->GetFrameInfo().height) : QSize();
    };

    VideoClient::Record const* const thumbnail = rig.videos.requestCovering(video, 150, 150);
    ASSERT_TRUE(waitUntil([thumbnail] { return thumbnail->isAvailable; }));
    // One eighth of the photo on both sides: 4000 / 8 = 500 and 3000 / 8 = 375, which still covers
    // the 150 by 150 asked for.
    EXPECT_EQ(firstFrameSize(thumbnail->impl), QSize(500, 375));
    ASSERT_TRUE(waitUntil([thumbnail] { return bool(thumbnail->preview); }));

    VideoStreamPtr const released = thumbnail->impl;
    rig.videos.setUsing(thumbnail, false);
    VideoClient::Record const* const clip = rig.videos.request(video, true);
    ASSERT_TRUE(waitUntil([clip] { return clip->isAvailable; }));
    EXPECT_EQ(clip->impl, released);
    // The same stream now delivers the full size, and the single decoder counted below shows that
    // the scale changed without opening the photo again.
    EXPECT_EQ(firstFrameSize(clip->impl), QSize(4000, 3000));
    EXPECT_EQ(factory.videoDecoders, 1);
}

TEST_F(RealMediaTest, TrackWhoseFileIsGoneIsGivenUp)
{
    QString const path = write("gone.mp4");
    Media::File* const file = open(path);
    ASSERT_TRUE(file->isOpened);
    // Deleted only after the parse, so that the track is known to the controller while opening it
    // for decoding has to fail.
    ASSERT_TRUE(QFile::remove(path));
    // Created before the request so that the errors of the first attempt are captured as well.
    LogCapture capture;

    AudioClient::Record const* const record = rig.audios.request(file->audioTracks.front(), true);
    ASSERT_TRUE(waitUntil([this, record] { return rig.audios.changes[record] == 1; }));
    ASSERT_TRUE(settle());

    int const attempts = Media::Controller::AudioProvider::maxDecodeAttempts;
    std::vector<std::string> const errors = capture.texts(google::GLOG_ERROR);
    // Each attempt logs this error once, so the number of messages and the number of decoders
    // created both equal the limit.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Can not decode stream. May be no more resources available"),
              attempts);
    EXPECT_EQ(factory.audioDecoders, attempts);
    EXPECT_FALSE(record->impl);
    EXPECT_FALSE(record->isAvailable);
}

TEST_F(RealMediaTest, BusyDuringTheFirstParseAndIdleOnceAfterTheLastRemoval)
{
    Media::File* const first = rig.files.add(write("first.mp4"));
    Media::File* const second = rig.files.add(write("second.mp4"));
    // Two files were added, but only the first one moved the controller from idle to busy.
    EXPECT_EQ(rig.busy.busy, 1);
    EXPECT_EQ(rig.busy.idle, 0);
    ASSERT_TRUE(waitUntil([first, second] { return first->isOpened && second->isOpened; }));

    rig.files.remove(first);
    // Both files have been parsed by now, yet idle is not reported while one of them is still
    // held.
    EXPECT_EQ(rig.busy.idle, 0);
    rig.files.remove(second);
    EXPECT_EQ(rig.busy.idle, 1);
    ASSERT_TRUE(settle());
    pumpAWhile();
    EXPECT_EQ(rig.busy.busy, 1);
    EXPECT_EQ(rig.busy.idle, 1);
}

} // namespace
