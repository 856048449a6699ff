/*
 * Drives the media controller with file records over fake parsers and checks what becomes of them:
 * tracks, a composition, state flags and the order of announcements. A test puts a parse result
 * under a path in `creators.parses`, adds or changes a record through `rig.files`, and waits for
 * `isOpening` to fall before it reads the outcome. The outcome shows in the record, in the file
 * client's counters and in the log shared by the witnesses. A record without tracks takes them
 * from the parse, while one that brings its own is compared with the parse and keeps them.
 */
#include "MediaControllerTestSupport.h"

#include <string>
#include <vector>

using namespace MediaControllerTest;

namespace {

class FileProviderTest : public FakeControllerTest
{
protected:
    // A record as a project holds it: opened with its tracks and composition, and asked to open
    // again so that its file is checked.
    Media::File* projectRecord(QString const& path)
    {
        // Nothing in the fixture frees this record or its parts, so the caller has to hand it to
        // `rig.files.add`.
        auto* file = new Media::File;
        // The client keeps its texts in a deque and only appends to it, so this address stays
        // valid when later texts are added.
        file->path = &rig.files.text(path);
        file->length = 3000;
        file->isOpening = true;
        file->isOpened = true;
        // Stream 0 here and stream 1 below use the same default codec and bit rate as
        // `videoAndAudio()`. The check of a project record passes only because of that match.
        auto* video = new Media::File::Track::Video(videoTrack(0));
        video->file = file;
        file->videoTracks.push_back(video);
        auto* audio = new Media::File::Track::Audio(audioTrack(1));
        audio->file = file;
        file->audioTracks.push_back(audio);
        auto* composition = new Composition::Object;
        // The range spans 0 to 3000 like the record's length. It is entered twice, as the
        // composition's main range and in its set, as are the two tracks below.
        auto* range = new Composition::Range;
        range->parent = composition;
        range->to = 3000;
        composition->range = range;
        composition->ranges.insert(range);
        composition->video = video;
        composition->videos.insert(video);
        composition->audio = audio;
        composition->audios.insert(audio);
        file->composition = composition;
        return file;
    }

    // Witnesses of every record type the file side announces, writing into `log`.
    std::vector<std::string> log;
    // The witnesses keep a reference to `log`, so they must stay declared after it to be destroyed
    // before it. As members of the derived class they also go before the rig, so removals during
    // its teardown are not logged.
    Witness<Media::File> fileWitness{"file", log};
    Witness<Media::Video> videoWitness{"video", log};
    Witness<Media::Audio> audioWitness{"audio", log};
    Witness<Composition::Object> compositionWitness{"composition", log};
    Witness<Composition::Range> rangeWitness{"range", log};
};

TEST_F(FileProviderTest, RecordWithoutPathOrOpeningIsTakenOverWithoutParsing)
{
    struct Case
    {
        char const* name;
        bool withPath;
        bool opening;
    };
    // Each case lacks one of the two conditions for a parse: the first asks to open but has no
    // path, the second has a path but does not ask.
    for (Case const& scenario : {Case{"no path", false, true}, Case{"not opening", true, false}})
    {
        SCOPED_TRACE(scenario.name);
        auto* file = new Media::File;
        if (scenario.withPath)
            file->path = &rig.files.text("/media/clip.mp4");
        file->isOpening = scenario.opening;
        rig.files.add(file);
        EXPECT_TRUE(rig.files.holds(file));
        // There is no flag to wait for when nothing should happen, so the test gives a wrongly
        // started parse time to show itself.
        pumpAWhile();
        EXPECT_TRUE(creators.parsedPaths.empty());
        // The request is left as it was: without a path `isOpening` stays true, and the record
        // neither opens nor fails.
        EXPECT_EQ(file->isOpening, scenario.opening);
        EXPECT_FALSE(file->isOpened);
        EXPECT_FALSE(file->isFailed);
        rig.files.remove(file);
        EXPECT_FALSE(rig.files.holds(file));
    }
}

TEST_F(FileProviderTest, ParsedFileOpensWithCopiedTracksAndAComposition)
{
    Media::File* const file = openedFile("/media/clip.mp4", videoAndAudio(3000));

    EXPECT_EQ(rig.files.opened, 1);
    EXPECT_FALSE(file->isOpening);
    EXPECT_TRUE(file->isOpened);
    EXPECT_FALSE(file->isFailed);
    EXPECT_EQ(file->length, 3000);
    EXPECT_EQ(file->size, 123456);
    EXPECT_EQ(file->format, "mp4");
    EXPECT_EQ(QString(*file->path), "/media/clip.mp4");
    ASSERT_EQ(file->videoTracks.size(), 1u);
    ASSERT_EQ(file->audioTracks.size(), 1u);
    Media::File::Track::Video const* const video = file->videoTracks.front();
    Media::File::Track::Audio const* const audio = file->audioTracks.front();
    // The tracks are copies of the parser's, and each copy has to point back to the record that
    // now holds it.
    EXPECT_EQ(video->file, file);
    EXPECT_EQ(video->index, 0);
    EXPECT_EQ(video->codecId, "h264");
    EXPECT_EQ(video->width, 320);
    EXPECT_EQ(audio->file, file);
    // The index is that of the stream within the file, not the place in the list: the audio track
    // is first in `audioTracks` but has index 1.
    EXPECT_EQ(audio->index, 1);
    EXPECT_EQ(audio->bitrate, 128000);

    Composition::Object const* const composition = file->composition;
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(composition->video, video);
    EXPECT_EQ(composition->audio, audio);
    EXPECT_EQ(composition->videos, (std::set<Media::Video const*>{video}));
    EXPECT_EQ(composition->audios, (std::set<Media::Audio const*>{audio}));
    ASSERT_EQ(composition->ranges.size(), 1u);
    Composition::Range const* const range = composition->range;
    EXPECT_EQ(*composition->ranges.begin(), range);
    EXPECT_EQ(range->parent, composition);
    EXPECT_EQ(range->from, 0);
    EXPECT_EQ(range->to, 3000);
    EXPECT_EQ(range->level, 0);

    // The formats and the composition are announced before the change that opens the file.
    EXPECT_EQ(log, (std::vector<std::string>{"file added", "video added", "audio added", "range added",
                                             "composition added", "file changed"}));
}

TEST_F(FileProviderTest, KeepsTheRecordsOwnLengthAndOtherwiseTakesTheParsersLength)
{
    struct Case
    {
        QString path;
        long long recordLength;
        long long expected;
    };
    // A length of 0 counts as unknown. The parser reports 3000 for both files, so 5000 stays 5000
    // and 0 becomes 3000.
    for (Case const& scenario : {Case{"/media/known.mp4", 5000, 5000}, Case{"/media/unknown.mp4", 0, 3000}})
    {
        SCOPED_TRACE(scenario.path.toStdString());
        creators.parses[scenario.path] = videoAndAudio(3000);
        Media::File* const file = rig.files.add(scenario.path, true, scenario.recordLength);
        ASSERT_TRUE(waitUntil([file] { return !file->isOpening; }));
        EXPECT_EQ(file->length, scenario.expected);
        ASSERT_NE(file->composition, nullptr);
        // The range follows the length the record ended up with, so it reaches 5000 in the first
        // case although the parser said 3000.
        EXPECT_EQ(file->composition->range->to, scenario.expected);
    }
}

TEST_F(FileProviderTest, FileWithoutTracksFails)
{
    // No result is set for this path, so the fake parser reports no tracks, and that alone makes
    // the file fail.
    Media::File* const file = rig.files.add("/media/notes.txt");
    ASSERT_TRUE(waitUntil([file] { return !file->isOpening; }));

    EXPECT_EQ(rig.files.failed, 1);
    EXPECT_EQ(rig.files.opened, 0);
    EXPECT_FALSE(file->isOpened);
    EXPECT_TRUE(file->isFailed);
    EXPECT_TRUE(file->videoTracks.empty());
    EXPECT_TRUE(file->audioTracks.empty());
    EXPECT_EQ(file->composition, nullptr);
}

TEST_F(FileProviderTest, ProjectRecordIsCheckedAgainstItsFile)
{
    struct Case
    {
        char const* name;
        ParseResult parse;
        bool valid;
    };
    // Each variant departs from `videoAndAudio()` in one respect, so a failed case points to the
    // property that was compared. Here the bit rate is 96000 instead of 128000.
    ParseResult otherBitrate = videoAndAudio();
    otherBitrate.audioTracks = {audioTrack(1, "aac", 96000)};
    ParseResult otherCodec = videoAndAudio();
    otherCodec.videoTracks = {videoTrack(0, "mpeg4")};
    ParseResult otherIndex = videoAndAudio();
    otherIndex.audioTracks = {audioTrack(2)};
    ParseResult trackMore = videoAndAudio();
    trackMore.audioTracks.append(audioTrack(2));
    ParseResult trackLess = videoAndAudio();
    trackLess.audioTracks.clear();
    ParseResult otherFrameSize = videoAndAudio();
    // The width becomes 640 instead of 320 while codec, bit rate and index stay equal. The record
    // is still valid, so the frame size is not part of the comparison.
    otherFrameSize.videoTracks.front().width = 640;

    int scenarioNumber = 0;
    for (Case const& scenario : {Case{"same tracks", videoAndAudio(), true},
                                 Case{"another frame size only", otherFrameSize, true},
                                 Case{"another bit rate", otherBitrate, false},
                                 Case{"another codec", otherCodec, false},
                                 Case{"another stream index", otherIndex, false},
                                 Case{"a track more", trackMore, false},
                                 Case{"a track less", trackLess, false}})
    {
        SCOPED_TRACE(scenario.name);
        QString const path = QString("/project/file%1.mp4").arg(++scenarioNumber);
        creators.parses[path] = scenario.parse;
        // The counter runs on through all cases, so each case looks at the difference: 0 for a
        // valid record, 1 for a failed one.
        int const failedBefore = rig.files.failed;
        Media::File* const file = rig.files.add(projectRecord(path));
        // Both pointers are taken before the parse is awaited, so that comparing them later shows
        // whether the record's own objects were replaced.
        Media::File::Track::Video const* const storedVideo = file->videoTracks.front();
        Composition::Object const* const storedComposition = file->composition;
        ASSERT_TRUE(waitUntil([file] { return !file->isOpening; }));

        // The record arrives with `isOpened` already true, so a mismatch has to clear that flag as
        // well as set `isFailed`.
        EXPECT_EQ(file->isOpened, scenario.valid);
        EXPECT_EQ(file->isFailed, !scenario.valid);
        EXPECT_EQ(rig.files.failed - failedBefore, scenario.valid ? 0 : 1);
        ASSERT_EQ(file->videoTracks.size(), 1u);
        EXPECT_EQ(file->videoTracks.front(), storedVideo);
        // The parser may report two audio tracks or none, yet the record stays at its one: a
        // mismatch is never merged into it.
        EXPECT_EQ(file->audioTracks.size(), 1u);
        EXPECT_EQ(file->composition, storedComposition);
        rig.files.remove(file);
    }
}

TEST_F(FileProviderTest, ChangeOfOtherFieldsKeepsTheFileOpen)
{
    Media::File* const file = openedFile("/media/clip.mp4", videoAndAudio());
    Composition::Object const* const composition = file->composition;
    log.clear();

    rig.files.change(file, [](Media::File& values) { values.format = "mov"; });

    EXPECT_EQ(file->format, "mov");
    EXPECT_TRUE(file->isOpened);
    EXPECT_EQ(file->composition, composition);
    // The one parse is that of `openedFile`; a second entry would mean that the change of format
    // had opened the file again.
    EXPECT_EQ(creators.parsedPaths.size(), 1u);
    EXPECT_EQ(rig.files.closed, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"file changed"}));
}

// Asking an opened record to open again withdraws everything derived from it and parses it
// again; the record keeps its tracks, which match, and gets a composition of its own again.
TEST_F(FileProviderTest, OpeningAnOpenedRecordAgainReopensIt)
{
    Media::File* const file = openedFile("/media/clip.mp4", videoAndAudio());
    Media::File::Track::Video const* const video = file->videoTracks.front();
    log.clear();

    rig.files.change(file, [](Media::File& values) { values.isOpening = true; });
    // Checked before the wait: the file is closed within the change itself, not when the second
    // parse ends.
    EXPECT_EQ(rig.files.closed, 1);
    ASSERT_TRUE(waitUntil([file] { return !file->isOpening; }));

    EXPECT_EQ(creators.parsedPaths.size(), 2u);
    EXPECT_TRUE(file->isOpened);
    EXPECT_FALSE(file->isFailed);
    ASSERT_EQ(file->videoTracks.size(), 1u);
    // The log below has the video removed and added again, but it is the same object both times.
    EXPECT_EQ(file->videoTracks.front(), video);
    ASSERT_NE(file->composition, nullptr);
    EXPECT_EQ(file->composition->video, video);
    EXPECT_EQ(QString(*file->path), "/media/clip.mp4");
    // The composition leaves before the range and tracks it points to. On the way back the order
    // turns round: tracks first, then the range, then the composition.
    EXPECT_EQ(log, (std::vector<std::string>{"file changed", "composition removed", "range removed",
                                             "video removed", "audio removed", "video added", "audio added",
                                             "file changed", "range added", "composition added", "file changed"}));
}

// A record that failed its check keeps its tracks; opened again, it is checked again and
// either opens or fails, never stays in between.
TEST_F(FileProviderTest, FailedRecordOpenedAgainIsCheckedAgain)
{
    ParseResult changed = videoAndAudio();
    changed.audioTracks = {audioTrack(1, "aac", 96000)};
    struct Case
    {
        char const* name;
        ParseResult parse;
        bool valid;
    };
    int scenarioNumber = 0;
    for (Case const& scenario : {Case{"the file matches again", videoAndAudio(), true},
                                 Case{"the file still differs", changed, false}})
    {
        SCOPED_TRACE(scenario.name);
        QString const path = QString("/project/again%1.mp4").arg(++scenarioNumber);
        // The first parse reports 96000 against the record's 128000, which brings the record into
        // the failed state both cases start from.
        creators.parses[path] = changed;
        Media::File* const file = rig.files.add(projectRecord(path));
        ASSERT_TRUE(waitUntil([file] { return !file->isOpening; }));
        ASSERT_TRUE(file->isFailed);
        Media::File::Track::Video const* const storedVideo = file->videoTracks.front();

        // A fake parser copies its result when it is made, so the entry must be replaced before
        // the change that asks for the second parse.
        creators.parses[path] = scenario.parse;
        rig.files.change(file, [](Media::File& values) {
            values.isOpening = true;
            // The old failure is cleared in the same edit, so `isFailed` afterwards can only come
            // from the second check.
            values.isFailed = false;
        });
        ASSERT_TRUE(waitUntil([file] { return !file->isOpening; }));

        EXPECT_EQ(file->isOpened, scenario.valid);
        EXPECT_EQ(file->isFailed, !scenario.valid);
        ASSERT_EQ(file->videoTracks.size(), 1u);
        EXPECT_EQ(file->videoTracks.front(), storedVideo);
        if (scenario.valid)
        {
            ASSERT_NE(file->composition, nullptr);
            EXPECT_EQ(file->composition->range->to, 3000);
        }
        rig.files.remove(file);
    }
}

// The views read both values of the change that re-opens a record: the old path text must
// still be there, although the engine that held it goes.
TEST_F(FileProviderTest, ReopenWithAnotherPathLeavesTheOldValuesReadable)
{
    // With no result set for the first path this record fails, so it has neither tracks nor a
    // composition when it is opened again.
    Media::File* const file = rig.files.add("/media/first.mp4");
    ASSERT_TRUE(waitUntil([file] { return !file->isOpening; }));
    ASSERT_EQ(file->composition, nullptr);
    creators.parses["/media/second.mp4"] = videoAndAudio();
    Types::String const* const second = &rig.files.text("/media/second.mp4");

    rig.files.change(file, [second](Media::File& values) {
        values.path = second;
        values.isOpening = true;
    });

    ASSERT_FALSE(rig.files.pathChanges.empty());
    // Read before the wait, because `fileChanged` appends an entry for each change and `back()`
    // would then be a later one.
    EXPECT_EQ(rig.files.pathChanges.back(), (std::pair<QString, QString>{"/media/first.mp4", "/media/second.mp4"}));
    ASSERT_TRUE(waitUntil([file] { return !file->isOpening; }));
    EXPECT_TRUE(file->isOpened);
    EXPECT_EQ(creators.parsedPaths.back(), "/media/second.mp4");
    EXPECT_EQ(QString(*file->path), "/media/second.mp4");
}

TEST_F(FileProviderTest, RemovalDuringTheParseDropsItsResult)
{
    // The gate must be in place before the file is added, since a parser receives its gate when it
    // is made.
    std::shared_ptr<Gate> const gate = creators.holdParsers();
    creators.parses["/media/clip.mp4"] = videoAndAudio();
    Media::File* const file = rig.files.add("/media/clip.mp4");

    rig.files.remove(file);
    EXPECT_FALSE(rig.files.holds(file));
    gate->open();
    ASSERT_TRUE(settle());
    // Even with the tasks ended, a late announcement would still need time to arrive and spoil the
    // log.
    pumpAWhile();

    // No track or composition appears, although the parser had both to report.
    EXPECT_EQ(log, (std::vector<std::string>{"file added", "file changed", "file removed"}));
    EXPECT_EQ(rig.files.opened, 0);
}

TEST_F(FileProviderTest, RemovalWithdrawsWhatTheFileOpened)
{
    Media::File* const file = openedFile("/media/clip.mp4", videoAndAudio());
    log.clear();

    rig.files.remove(file);

    EXPECT_EQ(rig.files.closed, 1);
    // The record itself goes last, after the composition and tracks that were derived from it.
    EXPECT_EQ(log, (std::vector<std::string>{"file changed", "composition removed", "range removed",
                                             "video removed", "audio removed", "file removed"}));
}

} // namespace
