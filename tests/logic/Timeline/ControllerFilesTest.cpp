#include "FilesTestSupport.h"

#include "Timeline/ControllerClipEngine.h"


#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace TimelineFilesTest;
using Timeline::Clip;
using Timeline::ClipTiming;

class ControllerFilesTest : public TimelineFilesFixture
{
protected:
    Timeline::Controller::ClipEngine const* engineOf(Clip const* clip) const
    {
        return program.timelines.clipEngine(clip);
    }

    // The file's composition is what the clip's sources play.
    void expectPlaysItsFile(Clip const* clip) const
    {
        Timeline::Controller::ClipEngine const* const engine = engineOf(clip);
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(clip->file, nullptr);
        Composition::Object const* const played = clip->file->composition;
        ASSERT_NE(played, nullptr);
        if (clip->type == Clip::VideoClip)
            EXPECT_EQ(engine->video().source, played->video);
        else
            EXPECT_EQ(engine->audio().source, played->audio);
    }

    // Starts a new, empty timeline in place of the current one.
    void restart()
    {
        user.removeTimeline();
        timeline = user.addTimeline();
    }
};

TEST_F(ControllerFilesTest, VideoWithSoundGoesToTheEndOfTheVideoTrackWithItsLinkedSound)
{
    EXPECT_EQ(timeline->composition, nullptr) << "nothing to play yet";
    addAndWait(media.shortVideo, -1, 2);
    long long const end = timeline->trackDuration(timeline->trackTiming(Timeline::VideoTrack));
    ASSERT_GT(end, 0);

    addAndWait(media.holiday, -1, 4);

    std::vector<Placed> const video = clipsOn(*timeline, Timeline::VideoTrack);
    std::vector<Placed> const sound = clipsOn(*timeline, Timeline::VideoSoundTrack);
    ASSERT_EQ(video.size(), 2u);
    ASSERT_EQ(sound.size(), 2u);
    Clip const* const picture = video[1].clip;
    Clip const* const voice = sound[1].clip;
    ASSERT_NE(picture->file, nullptr);
    long long const length = picture->file->length;
    ASSERT_GT(length, 2500);

    EXPECT_EQ(picture->type, Clip::VideoClip);
    EXPECT_EQ(video[1].timing.timestamp, end);
    EXPECT_EQ(video[1].timing.duration, length);
    EXPECT_EQ(video[1].timing.sourceDuration, length);
    EXPECT_EQ(video[1].timing.sourcePosition, 0);
    EXPECT_EQ(picture->sourceDuration, length);
    EXPECT_FALSE(picture->unlimitedDuration);
    EXPECT_EQ(picture->volume, 100);
    EXPECT_EQ(nameOf(picture), "holiday.mp4");
    EXPECT_EQ(text(picture->pathOriginal), media.holiday);
    EXPECT_EQ(picture->pathStabilized, nullptr);

    EXPECT_EQ(voice->type, Clip::AudioClip);
    EXPECT_EQ(voice->file, picture->file);
    EXPECT_EQ(sound[1].timing.timestamp, end);
    EXPECT_EQ(sound[1].timing.duration, length);
    EXPECT_EQ(nameOf(voice), "holiday.mp4");
    Timeline::Link const* const link = timeline->linkOf(voice);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->master, picture);
    EXPECT_EQ(link->offset, 0);
    EXPECT_EQ(timeline->linkOf(picture), nullptr);

    // Each clip plays the whole file from its start.
    expectPlaysItsFile(picture);
    expectPlaysItsFile(voice);
    EXPECT_EQ(engineOf(picture)->video().from, 0);
    EXPECT_EQ(engineOf(picture)->video().to, length);
    EXPECT_EQ(engineOf(voice)->audio().to, length);

    // The timeline plays through its composition, which places every clip.
    ASSERT_TRUE(waitUntil([this] { return timeline->composition != nullptr; }));
    for (auto const& [clip, timing] : timeline->clips)
    {
        EXPECT_EQ(clip->range->parent, timeline->composition);
        EXPECT_EQ(timeline->composition->ranges.count(clip->range), 1u);
    }
}

// Music is placed where it was asked for, even inside another piece of music; only a negative
// position means the end of its track.
TEST_F(ControllerFilesTest, SoundFileGoesToTheMusicTrackAtTheRequestedPosition)
{
    addAndWait(media.music, 1000, 1);
    addAndWait(media.music, 2000, 2);
    addAndWait(media.music, -1, 3);

    std::vector<Placed> const music = clipsOn(*timeline, Timeline::MusicTrack);
    ASSERT_EQ(music.size(), 3u);
    long long const length = music[0].clip->file->length;
    ASSERT_GT(length, 3500);
    EXPECT_EQ(music[0].timing.timestamp, 1000);
    EXPECT_EQ(music[1].timing.timestamp, 2000);
    EXPECT_EQ(music[2].timing.timestamp, 2000 + length);
    for (Placed const& placed : music)
    {
        EXPECT_EQ(placed.clip->type, Clip::AudioClip);
        EXPECT_EQ(placed.timing.duration, length);
        EXPECT_EQ(nameOf(placed.clip), "music.wav");
        EXPECT_EQ(timeline->linkOf(placed.clip), nullptr);
        expectPlaysItsFile(placed.clip);
    }
    // The two overlapping pieces lie on different lines.
    EXPECT_NE(music[0].timing.trackLevel, music[1].timing.trackLevel);
}

TEST_F(ControllerFilesTest, PhotoBecomesAStillClipOfFourSecondsWithoutSound)
{
    addAndWait(media.photo, -1, 1);

    std::vector<Placed> const video = clipsOn(*timeline, Timeline::VideoTrack);
    ASSERT_EQ(video.size(), 1u);
    Clip const* const photo = video[0].clip;
    EXPECT_EQ(photo->type, Clip::VideoClip);
    EXPECT_TRUE(photo->unlimitedDuration);
    EXPECT_EQ(photo->sourceDuration, 4000);
    EXPECT_EQ(video[0].timing.sourceDuration, 4000);
    EXPECT_EQ(video[0].timing.duration, 4000);
    EXPECT_EQ(video[0].timing.timestamp, 0);
    EXPECT_EQ(nameOf(photo), "beach.png");
    EXPECT_TRUE(clipsOn(*timeline, Timeline::VideoSoundTrack).empty());

    // A still picture plays no piece of a source: it has no time of its own.
    expectPlaysItsFile(photo);
    EXPECT_EQ(engineOf(photo)->video().from, 0);
    EXPECT_EQ(engineOf(photo)->video().to, 0);
}

// A video added into the video track lands after the clip it was dropped on.
TEST_F(ControllerFilesTest, VideoAddedAtAPositionSnapsBehindTheClipThere)
{
    struct Case
    {
        char const* name;
        bool emptyTrack;
        // The requested position and the expected start, given the lengths of the clips
        // A [0, a) and B [a, a + b) already on the track.
        long long (*position)(long long a, long long b);
        long long (*start)(long long a, long long b);
    };
    Case const cases[] = {
        {"inside the first clip", false, [](long long a, long long) { return a / 2; },
         [](long long a, long long) { return a; }},
        {"at the first clip's start", false, [](long long, long long) { return 0LL; },
         [](long long a, long long) { return a; }},
        {"at the second clip's start", false, [](long long a, long long) { return a; },
         [](long long a, long long b) { return a + b; }},
        {"beyond the last clip", false, [](long long a, long long b) { return a + b + 5000; },
         [](long long a, long long b) { return a + b; }},
        {"on an empty track", true, [](long long, long long) { return 700LL; },
         [](long long, long long) { return 0LL; }},
    };
    for (Case const& scenario : cases)
    {
        SCOPED_TRACE(scenario.name);
        restart();
        long long a = 0;
        long long b = 0;
        if (!scenario.emptyTrack)
        {
            addAndWait(media.holiday, -1, 2);
            addAndWait(media.holiday, -1, 4);
            std::vector<Placed> const before = clipsOn(*timeline, Timeline::VideoTrack);
            a = before[0].timing.duration;
            b = before[1].timing.duration;
        }
        std::size_t const count = timeline->clips.size();

        user.addFile(media.shortVideo, scenario.position(a, b));
        ASSERT_TRUE(waitForClips(count + 2));

        std::vector<Placed> const video = clipsOn(*timeline, Timeline::VideoTrack);
        auto const added = std::find_if(video.begin(), video.end(),
                                        [](Placed const& placed) { return nameOf(placed.clip) == "short.mp4"; });
        ASSERT_NE(added, video.end());
        EXPECT_EQ(added->timing.timestamp, scenario.start(a, b));
        // The track stays gap-free around it, and its sound starts with it.
        long long position = 0;
        for (Placed const& placed : video)
        {
            EXPECT_EQ(placed.timing.timestamp, position) << nameOf(placed.clip).toStdString();
            position += placed.timing.duration;
        }
        for (Placed const& placed : clipsOn(*timeline, Timeline::VideoSoundTrack))
            EXPECT_EQ(placed.timing.timestamp, timeline->clips.at(timeline->linkOf(placed.clip)->master).timestamp);
    }
}

// One batch is placed in request order, and a file of it that cannot be opened holds up
// nobody: the batch waits for its last file only as long as that file is opening.
TEST_F(ControllerFilesTest, BatchWaitsForEveryFileAndSkipsTheOneThatFails)
{
    std::shared_ptr<Gate> const notes = program.executors.hold(media.notes);
    user.addFile(media.holiday, -1);
    user.addFile(media.notes, -1);
    user.addFile(media.shortVideo, -1);

    ASSERT_EQ(adding.heard.size(), 3u);
    QStringList const expected{media.holiday, media.notes, media.shortVideo};
    for (std::size_t index = 0; index < adding.heard.size(); ++index)
    {
        EXPECT_EQ(adding.heard[index].target, timeline) << index;
        ASSERT_NE(adding.heard[index].file, nullptr);
        EXPECT_EQ(text(adding.heard[index].file->path), expected[static_cast<int>(index)]) << index;
    }
    Media::File const* const first = adding.heard[0].file;
    Media::File const* const third = adding.heard[2].file;
    ASSERT_TRUE(waitUntil([first, third] { return first->isOpened && third->isOpened; }));
    pumpAWhile();
    EXPECT_TRUE(timeline->clips.empty()) << "no clip before the second file has opened or failed";

    notes->open();
    ASSERT_TRUE(waitForClips(4));
    EXPECT_TRUE(adding.heard[1].file->isFailed);

    std::vector<Placed> const video = clipsOn(*timeline, Timeline::VideoTrack);
    ASSERT_EQ(video.size(), 2u);
    EXPECT_EQ(video[0].clip->file, first);
    EXPECT_EQ(video[1].clip->file, third);
    EXPECT_EQ(video[0].timing.timestamp, 0);
    EXPECT_EQ(video[1].timing.timestamp, first->length);
    std::vector<Placed> const sound = clipsOn(*timeline, Timeline::VideoSoundTrack);
    ASSERT_EQ(sound.size(), 2u);
    EXPECT_EQ(sound[1].timing.timestamp, first->length);
    EXPECT_EQ(sound[1].timing.duration, third->length);
}

// A clip for a recording lies on the track and line it was recorded for, and the recording is
// selected when asked.
TEST_F(ControllerFilesTest, ClipAddRequestPlacesTheRecordingOnItsLineAndSelectsIt)
{
    addAndWait(media.music, 0, 1);
    addAndWait(media.music, 0, 2);
    std::vector<Placed> const lines = clipsOn(*timeline, Timeline::MusicTrack);
    ASSERT_EQ(lines.size(), 2u);

    user.addClip(media.music, Timeline::MusicTrack, 2, 500, true);
    ASSERT_TRUE(waitForClips(3));

    Clip const* recording = nullptr;
    for (Placed const& placed : clipsOn(*timeline, Timeline::MusicTrack))
    {
        if (placed.clip != lines[0].clip && placed.clip != lines[1].clip)
            recording = placed.clip;
    }
    ASSERT_NE(recording, nullptr);
    ClipTiming const& timing = timeline->clips.at(recording);
    EXPECT_EQ(recording->type, Clip::AudioClip);
    EXPECT_EQ(timing.track, Timeline::MusicTrack);
    EXPECT_EQ(timing.trackLevel, 2);
    EXPECT_EQ(timing.timestamp, 500);
    EXPECT_EQ(user.selected(), std::set<Clip const*>{recording});

    // Without the wish for selection the selection stays as it is.
    user.addClip(media.music, Timeline::MusicTrack, 0, 9000, false);
    ASSERT_TRUE(waitForClips(4));
    EXPECT_EQ(user.selected(), std::set<Clip const*>{recording});
}

// A cancel drops the files that wait to become clips; a replacement file that a path change
// waits for is not among them.
TEST_F(ControllerFilesTest, CancelDropsThePendingFilesButNotAPathChange)
{
    addAndWait(media.holiday, -1, 2);
    Clip const* const original = clipsOn(*timeline, Timeline::VideoTrack).at(0).clip;

    std::shared_ptr<Gate> const stabilizing = program.executors.hold(media.stabilized);
    std::shared_ptr<Gate> const music = program.executors.hold(media.music);
    user.changePath(original, media.stabilized);
    user.addFile(media.music, 0);
    user.addFile(media.shortVideo, -1);
    ASSERT_EQ(adding.heard.size(), 4u);
    Media::File const* const replacement = adding.heard[1].file;
    Media::File const* const pendingMusic = adding.heard[2].file;
    Media::File const* const pendingVideo = adding.heard[3].file;

    user.cancelFiles();
    EXPECT_TRUE(files.isGone(pendingMusic));
    EXPECT_TRUE(files.isGone(pendingVideo));
    EXPECT_FALSE(files.isGone(replacement));

    music->open();
    stabilizing->open();
    ASSERT_TRUE(waitUntil([this, original] { return timeline->clips.count(original) == 0; }));
    ASSERT_TRUE(filesSettled());
    EXPECT_EQ(timeline->clips.size(), 2u);
    EXPECT_TRUE(clipsOn(*timeline, Timeline::MusicTrack).empty());
    for (auto const& [clip, timing] : timeline->clips)
        EXPECT_EQ(clip->file, replacement);
}

// A path change exchanges the video clip and its sound for clips of the new file once it has
// opened; the old clips and their file are let go.
TEST_F(ControllerFilesTest, PathChangeSwitchesTheClipAndItsSoundToTheNewFile)
{
    addAndWait(media.holiday, -1, 2);
    addAndWait(media.shortVideo, -1, 4);
    user.addTransition(clipsOn(*timeline, Timeline::VideoTrack).at(0).clip, 500);
    Placed const video = clipsOn(*timeline, Timeline::VideoTrack).at(0);
    ASSERT_EQ(video.timing.transitionDuration, 500);
    Placed const sound = clipsOn(*timeline, Timeline::VideoSoundTrack).at(0);
    Placed const other = clipsOn(*timeline, Timeline::VideoTrack).at(1);
    ASSERT_EQ(sound.clip->file, video.clip->file);

    struct Step
    {
        char const* name;
        QString path;
        bool stabilized;
    };
    for (Step const& step : {Step{"to the stabilised copy", media.stabilized, true},
                             Step{"back to the original", media.holiday, false}})
    {
        SCOPED_TRACE(step.name);
        Clip const* const oldVideo = clipsOn(*timeline, Timeline::VideoTrack).at(0).clip;
        Clip const* const oldSound = clipsOn(*timeline, Timeline::VideoSoundTrack).at(0).clip;
        Media::File const* const previousFile = oldVideo->file;
        Transition::Object const* const previousTransition = oldVideo->transition;

        user.changePath(oldVideo, step.path);
        ASSERT_TRUE(waitUntil([this, oldVideo] { return timeline->clips.count(oldVideo) == 0; }));

        std::vector<Placed> const videoNow = clipsOn(*timeline, Timeline::VideoTrack);
        std::vector<Placed> const soundNow = clipsOn(*timeline, Timeline::VideoSoundTrack);
        ASSERT_EQ(videoNow.size(), 2u);
        ASSERT_EQ(soundNow.size(), 2u);
        EXPECT_EQ(timeline->clips.size(), 4u);
        Clip const* const newVideo = videoNow[0].clip;
        Clip const* const newSound = soundNow[0].clip;
        EXPECT_NE(newSound, oldSound);
        EXPECT_EQ(videoNow[1].clip, other.clip) << "the other clip is not touched";

        ASSERT_NE(newVideo->file, nullptr);
        EXPECT_NE(newVideo->file, previousFile);
        EXPECT_EQ(newSound->file, newVideo->file);
        EXPECT_EQ(text(newVideo->file->path), step.path);
        EXPECT_TRUE(newVideo->file->isOpened);
        for (Clip const* clip : {newVideo, newSound})
        {
            EXPECT_EQ(text(clip->pathOriginal), media.holiday);
            if (step.stabilized)
                EXPECT_EQ(text(clip->pathStabilized), media.stabilized);
            else
                EXPECT_EQ(clip->pathStabilized, nullptr);
            EXPECT_EQ(nameOf(clip), "holiday.mp4");
            EXPECT_FALSE(clip->broken);
            expectPlaysItsFile(clip);
        }
        // The new clip has a transition of its own, in the same place.
        ASSERT_NE(newVideo->transition, nullptr);
        EXPECT_NE(newVideo->transition, previousTransition);
        EXPECT_TRUE(videoNow[0].timing.sameTiming(video.timing));
        EXPECT_TRUE(soundNow[0].timing.sameTiming(sound.timing));
        Timeline::Link const* const link = timeline->linkOf(newSound);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->master, newVideo);
        EXPECT_EQ(link->offset, 0);

        // The old clips are gone with their engines, and so is the file nothing plays now.
        EXPECT_EQ(engineOf(oldVideo), nullptr);
        EXPECT_EQ(engineOf(oldSound), nullptr);
        EXPECT_FALSE(user.follows(oldVideo));
        EXPECT_FALSE(user.follows(oldSound));
        EXPECT_TRUE(files.isGone(previousFile));
        EXPECT_EQ(user.selected(), (std::set<Clip const*>{newVideo, newSound}));
    }
}

// A replacement that cannot be opened is forgotten: the clips keep playing their file.
TEST_F(ControllerFilesTest, PathChangeToAFileThatFailsKeepsTheClips)
{
    addAndWait(media.holiday, -1, 2);
    Timeline::Object::Clips const before = timeline->clips;
    Clip const* const video = clipsOn(*timeline, Timeline::VideoTrack).at(0).clip;
    Media::File const* const file = video->file;

    user.changePath(video, media.notes);
    ASSERT_TRUE(filesSettled());
    ASSERT_TRUE(adding.heard.back().file->isFailed);

    ASSERT_EQ(timeline->clips.size(), before.size());
    for (auto const& [clip, timing] : before)
    {
        ASSERT_EQ(timeline->clips.count(clip), 1u);
        EXPECT_EQ(clip->file, file);
        EXPECT_FALSE(clip->broken);
    }
    EXPECT_FALSE(files.isGone(file));
}

// A file is let go when the last clip that plays it leaves, and not before.
TEST_F(ControllerFilesTest, FileIsReleasedWithTheLastClipThatPlaysIt)
{
    addAndWait(media.holiday, -1, 2);
    Clip const* const whole = clipsOn(*timeline, Timeline::VideoTrack).at(0).clip;
    Media::File const* const file = whole->file;
    user.splitClips(timeline, {{whole, 1000}});
    ASSERT_EQ(timeline->clips.size(), 4u) << "the video and its sound are cut in two";
    std::vector<Placed> const parts = clipsOn(*timeline, Timeline::VideoTrack);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].clip->file, file);

    user.edit([&parts](Timeline::Object& content) { content.clips.erase(parts[0].clip); });
    ASSERT_EQ(timeline->clips.size(), 2u) << "the first part leaves with its sound";
    pumpAWhile();
    EXPECT_FALSE(files.isGone(file)) << "the second part still plays it";

    user.edit([&parts](Timeline::Object& content) { content.clips.erase(parts[1].clip); });
    ASSERT_TRUE(timeline->clips.empty());
    EXPECT_TRUE(files.isGone(file));
    EXPECT_TRUE(waitUntil([this] { return timeline->composition == nullptr; })) << "nothing is left to play";
}

// The clips of a file that leave in one change with as many new clips take the file with them.
TEST_F(ControllerFilesTest, FileIsReleasedWhenItsClipsLeaveForAsManyNewOnes)
{
    addAndWait(media.holiday, -1, 2);
    ASSERT_EQ(timeline->clips.size(), 2u) << "the video and its sound";
    Media::File const* const file = clipsOn(*timeline, Timeline::VideoTrack).at(0).clip->file;
    user.edit([this](Timeline::Object& content) {
        content.clips.clear();
        content.links.clear();
        for (long long start : {0LL, 3000LL})
        {
            auto* const title = new Clip;
            title->type = Clip::TitleClip;
            title->unlimitedDuration = true;
            title->timeline = timeline;
            ClipTiming timing;
            timing.track = Timeline::TitleTrack;
            timing.timestamp = start;
            timing.duration = timing.sourceDuration = 2000;
            content.clips[title] = timing;
        }
    });
    ASSERT_EQ(timeline->clips.size(), 2u) << "two titles in their place";
    EXPECT_TRUE(files.isGone(file));
}

// A replacement file that a path change waits for is let go when the clips it was meant for
// leave before it has opened.
TEST_F(ControllerFilesTest, ReplacementIsReleasedWhenItsClipsLeave)
{
    addAndWait(media.holiday, -1, 2);
    Clip const* const video = clipsOn(*timeline, Timeline::VideoTrack).at(0).clip;
    std::shared_ptr<Gate> const stabilizing = program.executors.hold(media.stabilized);
    user.changePath(video, media.stabilized);
    Media::File const* const replacement = adding.heard.back().file;
    ASSERT_EQ(text(replacement->path), media.stabilized);

    user.edit([video](Timeline::Object& content) { content.clips.erase(video); });
    ASSERT_TRUE(timeline->clips.empty());
    EXPECT_TRUE(files.isGone(replacement));

    stabilizing->open();
    ASSERT_TRUE(filesSettled());
    EXPECT_TRUE(timeline->clips.empty());
}

// A removed timeline takes its files with it, the ones that failed included.
TEST_F(ControllerFilesTest, RemovedTimelineReleasesItsFiles)
{
    user.addFile(media.holiday, -1);
    user.addFile(media.notes, -1);
    ASSERT_TRUE(waitForClips(2));
    ASSERT_TRUE(filesSettled());
    ASSERT_EQ(adding.heard.size(), 2u);
    Media::File const* const opened = adding.heard[0].file;
    Media::File const* const failed = adding.heard[1].file;
    ASSERT_TRUE(failed->isFailed);
    ASSERT_FALSE(files.isGone(failed)) << "a failed file stays known";

    user.removeTimeline();
    EXPECT_TRUE(files.isGone(opened));
    EXPECT_TRUE(files.isGone(failed));
}

// Clips that arrive with their timeline (a loaded project) get their sources when their file
// opens; the clips of a file that fails are marked broken and leave the composition.
TEST_F(ControllerFilesTest, ClipsOfAFileThatFailsAreBrokenAndLeaveTheComposition)
{
    user.removeTimeline();
    auto* const loaded = new Timeline::Object;
    auto const clipOf = [this, loaded](QString const& path, long long start, long long length) {
        return user.loadedClip(loaded, path, start, length);
    };
    Clip const* const good = clipOf(media.shortVideo, 0, 1000);
    Clip const* const bad = clipOf(media.notes, 1000, 2000);
    // A project lists each file once, however many clips play it.
    Clip* const alsoBad = clipOf(media.notes, 3000, 500);
    delete alsoBad->file;
    alsoBad->file = bad->file;
    std::shared_ptr<Gate> const failing = program.executors.hold(media.notes);
    timeline = user.addTimeline(loaded);

    ASSERT_TRUE(waitUntil([this] { return timeline->composition != nullptr; }));
    Composition::Object const* const composition = timeline->composition;
    EXPECT_EQ(composition->ranges.count(good->range), 1u);
    EXPECT_EQ(composition->ranges.count(bad->range), 1u);
    EXPECT_EQ(composition->range->to, 3500);

    failing->open();
    ASSERT_TRUE(waitUntil([bad, alsoBad] { return bad->broken && alsoBad->broken; }));
    EXPECT_TRUE(bad->file->isFailed);
    ASSERT_TRUE(waitUntil([composition, bad, alsoBad] {
        return composition->ranges.count(bad->range) == 0 && composition->ranges.count(alsoBad->range) == 0;
    }));
    EXPECT_EQ(composition->ranges.count(good->range), 1u);
    EXPECT_EQ(composition->range->to, 1000) << "a broken clip does not count toward the length";
    EXPECT_EQ(timeline->clips.count(bad), 1u) << "a broken clip stays in the timeline";
    EXPECT_EQ(timeline->clips.count(alsoBad), 1u);

    ASSERT_TRUE(waitUntil([good] { return good->file->isOpened; }));
    pumpAWhile();
    EXPECT_FALSE(good->broken);
    expectPlaysItsFile(good);
    EXPECT_EQ(engineOf(good)->video().to, 1000);
}

} // namespace
