#include "EditTestSupport.h"

#include "BeatDetection/Object.h"
#include "Media/View.h"
#include "Timeline/ControllerClipEngine.h"
#include "Timeline/TrackType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace EditTest;
using Timeline::MusicTrack;
using Timeline::LinkedAudioTrack;
using Timeline::OverlayTrack;
using Timeline::TitleTrack;
using Timeline::VideoSoundTrack;
using Timeline::VideoTrack;

// ---------------------------------------------------------------------------------------------
// The video track

struct VideoTrackCase
{
    char const* name;
    std::vector<long long> durations;
    std::vector<long long> transitions;
    std::vector<long long> starts;
    std::vector<long long> keptTransitions;
    long long end;
};

// Clips proposed with gaps between them are laid out end to end from 0, each overlapping the
// next by its transition, which leaves every clip 10 ms outside its transitions.
TEST_F(TimelineEditing, VideoClipsAreLaidOutEndToEndWithTheirTransitionsCapped)
{
    VideoTrackCase const cases[] = {
        {"2000 ms transitions", {5000, 5000, 5000}, {2000, 2000, 1000}, {0, 3000, 6000}, {2000, 2000, 1000}, 11000},
        {"after a 500 ms transition", {5000, 1005, 10000}, {500, 1000, 0}, {0, 4500, 5010}, {500, 495, 0}, 15010},
        {"before a short clip", {10000, 2000}, {3000, 0}, {0, 8010}, {1990, 0}, 10010},
        {"around a clip too short for any", {5000, 15, 5000}, {2000, 500, 0}, {0, 4995, 5010}, {5, 0, 0}, 10010},
    };
    for (VideoTrackCase const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Timeline::Object const* const timeline = emptyTimeline();
        std::vector<Clip const*> clips;
        {
            TimelineEdit edit(editor, timeline);
            for (std::size_t index = 0; index < row.durations.size(); ++index)
            {
                clips.push_back(place(*edit, video(row.durations[index]), VideoTrack, 20000 * index,
                                      row.durations[index], row.transitions[index]));
            }
        }
        EXPECT_EQ(track(timeline, VideoTrack), clips);
        EXPECT_EQ(starts(timeline, clips), row.starts);
        std::vector<long long> transitions;
        for (Clip const* clip : clips)
            transitions.push_back(timeline->clips.at(clip).transitionDuration);
        EXPECT_EQ(transitions, row.keptTransitions);
        EXPECT_EQ(timeline->trackDuration(timeline->trackTiming(VideoTrack)), row.end);
        for (Clip const* clip : clips)
            EXPECT_NE(engineOf(clip), nullptr);
    }
}

// A video clip dropped on another one's start goes before it; dropped inside it, after it.
TEST_F(TimelineEditing, MovedVideoClipGoesBeforeAClipItStartsWithAndAfterAClipItStartsIn)
{
    struct Case
    {
        char const* name;
        int moved;
        long long start;
        std::vector<int> order;
    } const cases[] = {
        {"on the second clip's start", 2, 5000, {0, 2, 1}},
        {"inside the second clip", 0, 7000, {1, 0, 2}},
        {"on the first clip's start", 1, 0, {1, 0, 2}},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Timeline::Object* const content = draft();
        std::vector<Clip const*> const clips = placeThreeVideoClips(*content);
        Timeline::Object const* const timeline = offer(content);
        {
            TimelineEdit edit(editor, timeline);
            edit->clips.at(clips[row.moved]).timestamp = row.start;
        }
        std::vector<Clip const*> expected;
        for (int index : row.order)
            expected.push_back(clips[index]);
        EXPECT_EQ(track(timeline, VideoTrack), expected);
        EXPECT_EQ(starts(timeline, expected), (std::vector<long long>{0, 5000, 10000}));
    }
}

// Video clips changed in one edit end as if each had been moved in turn, whichever comes
// first: one that its source shortens after another's layout gives its room back, and a title
// follows its master.
TEST_F(TimelineEditing, VideoClipsChangedTogetherEndEndToEndWithinTheirSources)
{
    struct Case
    {
        char const* name;
        std::vector<long long> proposedStarts;
        std::vector<long long> proposedDurations;
        std::vector<int> order;
    } const cases[] = {
        {"the first two swapped", {5000, 0, 10000}, {5000, 5000, 5000}, {1, 0, 2}},
        {"swapped, the first beyond its source", {5000, 0, 10000}, {9000, 5000, 5000}, {1, 0, 2}},
        {"swapped, the second beyond its source", {5000, 0, 10000}, {5000, 9000, 5000}, {1, 0, 2}},
        {"the last two swapped, the first beyond its source", {0, 10000, 5000}, {9000, 5000, 5000}, {0, 2, 1}},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Timeline::Object* const content = draft();
        std::vector<Clip const*> const clips = placeThreeVideoClips(*content);
        Clip const* const text = place(*content, title(), TitleTrack, 1000, 2000);
        link(*content, text, clips[0]);
        Timeline::Object const* const timeline = offer(content);
        {
            TimelineEdit edit(editor, timeline);
            for (std::size_t index = 0; index < clips.size(); ++index)
            {
                edit->clips.at(clips[index]).timestamp = row.proposedStarts[index];
                edit->clips.at(clips[index]).duration = row.proposedDurations[index];
            }
        }
        std::vector<Clip const*> expected;
        for (int index : row.order)
            expected.push_back(clips[static_cast<std::size_t>(index)]);
        EXPECT_EQ(track(timeline, VideoTrack), expected);
        EXPECT_EQ(starts(timeline, expected), (std::vector<long long>{0, 5000, 10000}));
        EXPECT_EQ(timeline->clips.at(text).timestamp, timeline->clips.at(clips[0]).timestamp + 1000);
    }
}

// Removing a video clip takes everything that hangs on it along and closes the gap; the clips
// of the following video clip move with it.
TEST_F(TimelineEditing, RemovedVideoClipTakesItsLinkedClipsAlongAndTheGapCloses)
{
    Timeline::Object* const content = draft();
    Clip const* const first = place(*content, video(5000), VideoTrack, 0, 5000);
    Clip const* const removed = place(*content, video(5000), VideoTrack, 5000, 5000);
    Clip const* const last = place(*content, video(5000), VideoTrack, 10000, 5000);
    Clip const* const itsSound = place(*content, sound(5000), VideoSoundTrack, 5000, 5000);
    Clip const* const itsTitle = place(*content, title(), TitleTrack, 6000, 2000);
    Clip const* const itsOverlay = place(*content, video(3000), OverlayTrack, 5500, 3000);
    Clip const* const overlaySound = place(*content, sound(3000), VideoSoundTrack, 5500, 3000);
    Clip const* const itsMusic = place(*content, sound(4000), LinkedAudioTrack, 5000, 4000);
    Clip const* const lastTitle = place(*content, title(), TitleTrack, 11000, 2000);
    for (Clip const* slave : {itsSound, itsTitle, itsOverlay, itsMusic})
        link(*content, slave, removed);
    link(*content, overlaySound, itsOverlay);
    link(*content, lastTitle, last);
    Timeline::Object const* const timeline = offer(content);

    {
        TimelineEdit edit(editor, timeline);
        edit->clips.erase(removed);
    }

    EXPECT_EQ(track(timeline, VideoTrack), (std::vector<Clip const*>{first, last}));
    EXPECT_EQ(timeline->clips.at(last).timestamp, 5000);
    EXPECT_EQ(timeline->clips.at(lastTitle).timestamp, 6000);
    EXPECT_EQ(timeline->clips.size(), 3u);
    EXPECT_EQ(timeline->links.size(), 1u);
    EXPECT_EQ(timeline->links.at(lastTitle).master, last);
    for (Clip const* gone : {removed, itsSound, itsTitle, itsOverlay, overlaySound, itsMusic})
        EXPECT_EQ(engineOf(gone), nullptr);
    EXPECT_NE(engineOf(lastTitle), nullptr);
}

// A title must start inside its video clip: trimming the clip up to the title's start removes
// the title, one millisecond more keeps it.
TEST_F(TimelineEditing, TrimmingAVideoClipRemovesTheTitlesItNoLongerReaches)
{
    struct Case
    {
        long long duration;
        bool kept;
    } const cases[] = {{3000, false}, {3001, true}};
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.duration);
        Timeline::Object* const content = draft();
        Clip const* const trimmed = place(*content, video(5000), VideoTrack, 0, 5000);
        Clip const* const next = place(*content, video(5000), VideoTrack, 5000, 5000);
        Clip const* const text = place(*content, title(), TitleTrack, 3000, 1000);
        link(*content, text, trimmed);
        Timeline::Object const* const timeline = offer(content);

        {
            TimelineEdit edit(editor, timeline);
            edit->clips.at(trimmed).duration = row.duration;
        }

        EXPECT_EQ(timeline->clips.at(next).timestamp, row.duration);
        EXPECT_EQ(timeline->clips.count(text) != 0, row.kept);
        EXPECT_EQ(timeline->links.count(text) != 0, row.kept);
        EXPECT_EQ(engineOf(text) != nullptr, row.kept);
    }
}

// A title lies inside the span of the video track, linked to the video clip under its start.
TEST_F(TimelineEditing, TitlesAndOverlaysAreHeldInsideTheVideoTrackAndLinkedToTheClipUnderTheirStart)
{
    struct Case
    {
        char const* name;
        bool withVideo;
        int track;
        long long proposed;
        long long start;
        int master;
        long long offset;
    } const cases[] = {
        {"title before the start", true, TitleTrack, -500, 0, 0, 0},
        {"title after the end", true, TitleTrack, 20000, 9990, 1, 4990},
        {"title without video", false, TitleTrack, 3000, 0, -1, 0},
        {"overlay 200 ms before the second clip", true, OverlayTrack, 4800, 4800, 0, 4800},
        {"overlay on the second clip's start", true, OverlayTrack, 5000, 5000, 1, 0},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Timeline::Object* const content = draft();
        std::vector<Clip const*> videos;
        if (row.withVideo)
        {
            videos.push_back(place(*content, video(5000), VideoTrack, 0, 5000));
            videos.push_back(place(*content, video(5000), VideoTrack, 5000, 5000));
        }
        Timeline::Object const* const timeline = offer(content);

        Clip const* added = nullptr;
        {
            TimelineEdit edit(editor, timeline);
            Clip* const clip = row.track == TitleTrack ? title() : video(3000);
            added = place(*edit, clip, row.track, row.proposed, 3000);
        }

        ASSERT_EQ(timeline->clips.count(added), 1u);
        EXPECT_EQ(timeline->clips.at(added).timestamp, row.start);
        if (row.master < 0)
        {
            EXPECT_EQ(timeline->links.count(added), 0u);
            continue;
        }
        ASSERT_EQ(timeline->links.count(added), 1u);
        EXPECT_EQ(timeline->links.at(added).master, videos[row.master]);
        EXPECT_EQ(timeline->links.at(added).offset, row.offset);
    }
}

// Moving a video clip carries its titles, overlays and linked audio by their offsets; the
// sound of the clip and of its overlay take their master's timing.
TEST_F(TimelineEditing, SlavesFollowAMovedVideoClip)
{
    Timeline::Object* const content = draft();
    Clip const* const moved = place(*content, video(5000), VideoTrack, 0, 5000);
    Clip const* const other = place(*content, video(7000), VideoTrack, 5000, 7000);
    Clip const* const movedSound = place(*content, sound(5000), VideoSoundTrack, 0, 5000);
    Clip const* const text = place(*content, title(), TitleTrack, 1000, 2000);
    Clip const* const overlay = place(*content, video(2000), OverlayTrack, 2000, 2000);
    Clip const* const overlaySound = place(*content, sound(2000), VideoSoundTrack, 2000, 2000);
    Clip const* const voice = place(*content, sound(3000), LinkedAudioTrack, 500, 3000);
    for (Clip const* slave : {movedSound, text, overlay, voice})
        link(*content, slave, moved);
    link(*content, overlaySound, overlay);
    Timeline::Object const* const timeline = offer(content);

    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(moved).timestamp = 8000;
    }

    EXPECT_EQ(track(timeline, VideoTrack), (std::vector<Clip const*>{other, moved}));
    EXPECT_EQ(timeline->clips.at(moved).timestamp, 7000);
    EXPECT_EQ(timeline->clips.at(text).timestamp, 8000);
    EXPECT_EQ(timeline->clips.at(overlay).timestamp, 9000);
    EXPECT_EQ(timeline->clips.at(voice).timestamp, 7500);
    EXPECT_EQ(sharedTiming(timeline->clips.at(movedSound)), sharedTiming(timeline->clips.at(moved)));
    EXPECT_EQ(sharedTiming(timeline->clips.at(overlaySound)), sharedTiming(timeline->clips.at(overlay)));
    EXPECT_EQ(timeline->clips.at(movedSound).track, VideoSoundTrack);
    EXPECT_EQ(timeline->links.at(text).offset, 1000);
    EXPECT_EQ(timeline->links.at(voice).offset, 500);

    // An overlay moved on its own carries its sound along.
    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(overlay).timestamp = 4000;
    }
    EXPECT_EQ(timeline->clips.at(overlay).timestamp, 4000);
    EXPECT_EQ(timeline->links.at(overlay).master, other);
    EXPECT_EQ(timeline->links.at(overlay).offset, 4000);
    EXPECT_EQ(sharedTiming(timeline->clips.at(overlaySound)), sharedTiming(timeline->clips.at(overlay)));
    EXPECT_EQ(timeline->links.at(overlaySound).master, overlay);
}

// Each video clip carries its own titles when the track is laid out again, whichever order the
// clips were made in and however many titles each one leads, none included.
TEST_F(TimelineEditing, EveryVideoClipCarriesItsOwnTitlesWhenTheTrackIsLaidOutAgain)
{
    Timeline::Object* const content = draft();
    // Made out of timeline order, so that the clips' identity order is not their order in time.
    long long const startsAsMade[] = {8000, 0, 12000, 4000, 16000};
    std::vector<Clip const*> videos;
    for (long long start : startsAsMade)
        videos.push_back(place(*content, video(4000), VideoTrack, start, 4000));
    struct Title
    {
        int master;
        long long offset;
    };
    // Masters with two titles, with one and with none; titles on three levels.
    Title titles[] = {{0, 0}, {0, 2500}, {2, 1000}, {3, 500}, {3, 3000}, {4, 1500}, {2, 3500}};
    std::vector<Clip const*> texts;
    int level = 0;
    for (Title const& entry : titles)
    {
        long long const start = content->clips.at(videos[static_cast<std::size_t>(entry.master)]).timestamp + entry.offset;
        texts.push_back(place(*content, title(), TitleTrack, start, 1000, 0, level++ % 3));
        link(*content, texts.back(), videos[static_cast<std::size_t>(entry.master)]);
    }
    Timeline::Object const* const timeline = offer(content);

    // The clip at 0 and the clip at 8000 swap places.
    {
        TimelineEdit edit(editor, timeline);
        std::swap(edit->clips.at(videos[0]).timestamp, edit->clips.at(videos[1]).timestamp);
    }

    auto const expectTitlesOnTheirMasters = [&](char const* when) {
        for (std::size_t index = 0; index < texts.size(); ++index)
        {
            Clip const* const master = videos[static_cast<std::size_t>(titles[index].master)];
            EXPECT_EQ(timeline->links.at(texts[index]).master, master) << when << ", title " << index;
            EXPECT_EQ(timeline->clips.at(texts[index]).timestamp,
                      timeline->clips.at(master).timestamp + titles[index].offset)
                << when << ", title " << index;
        }
    };
    EXPECT_EQ(track(timeline, VideoTrack), (std::vector<Clip const*>{videos[0], videos[3], videos[1], videos[2], videos[4]}));
    expectTitlesOnTheirMasters("after the swap");

    // A title moved under another clip is linked to it, and follows it, not its first master,
    // when the two clips swap back.
    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(texts[0]).timestamp = edit->clips.at(videos[4]).timestamp + 500;
    }
    EXPECT_EQ(timeline->links.at(texts[0]).master, videos[4]);
    titles[0] = {4, 500};
    {
        TimelineEdit edit(editor, timeline);
        std::swap(edit->clips.at(videos[0]).timestamp, edit->clips.at(videos[1]).timestamp);
    }
    EXPECT_EQ(track(timeline, VideoTrack), (std::vector<Clip const*>{videos[1], videos[3], videos[0], videos[2], videos[4]}));
    expectTitlesOnTheirMasters("after the swap back");
}

// Titles moved under other clips are carried by their new masters when the track is laid out
// again: the links the next layout reads are in another order than those of the last one.
TEST_F(TimelineEditing, TitlesMovedUnderOtherClipsFollowThemInTheNextLayout)
{
    int constexpr count = 6;
    Timeline::Object* const content = draft();
    std::vector<Clip const*> videos;
    std::vector<Clip const*> texts;
    for (int index = 0; index < count; ++index)
        videos.push_back(place(*content, video(4000), VideoTrack, index * 4000LL, 4000));
    for (int index = 0; index < count; ++index)
    {
        texts.push_back(place(*content, title(), TitleTrack, index * 4000LL + 1000, 1000, 0, index % 3));
        link(*content, texts.back(), videos[static_cast<std::size_t>(index)]);
    }
    Timeline::Object const* const timeline = offer(content);
    auto const masterOf = [&](int index) { return videos[static_cast<std::size_t>((index + 3) % count)]; };

    // Each title goes 500 ms into the clip three places on.
    {
        TimelineEdit edit(editor, timeline);
        for (int index = 0; index < count; ++index)
            edit->clips.at(texts[static_cast<std::size_t>(index)]).timestamp = ((index + 3) % count) * 4000LL + 500;
    }
    for (int index = 0; index < count; ++index)
        EXPECT_EQ(timeline->links.at(texts[static_cast<std::size_t>(index)]).master, masterOf(index)) << index;

    // The clips come in the reverse order.
    {
        TimelineEdit edit(editor, timeline);
        for (int index = 0; index < count; ++index)
            edit->clips.at(videos[static_cast<std::size_t>(index)]).timestamp = (count - 1 - index) * 4000LL;
    }
    for (int index = 0; index < count; ++index)
    {
        Clip const* const text = texts[static_cast<std::size_t>(index)];
        EXPECT_EQ(timeline->links.at(text).master, masterOf(index)) << index;
        EXPECT_EQ(timeline->clips.at(text).timestamp, timeline->clips.at(masterOf(index)).timestamp + 500) << index;
    }
}

// A clip that leads nothing goes, and the clips after it in the document's order, titles
// included, move up its list: the layout that closes the gap still moves each title with its
// master.
TEST_F(TimelineEditing, TitlesFollowTheirMastersWhenAClipBeforeThemInTheDocumentGoes)
{
    Timeline::Object* const content = draft();
    std::vector<Clip const*> videos;
    for (long long start : {0LL, 4000LL, 8000LL, 12000LL})
        videos.push_back(place(*content, video(4000), VideoTrack, start, 4000));
    Clip const* const second = place(*content, title(), TitleTrack, 9000, 1000);
    Clip const* const last = place(*content, title(), TitleTrack, 12500, 1000, 0, 1);
    link(*content, second, videos[2]);
    link(*content, last, videos[3]);
    Timeline::Object const* const timeline = offer(content);

    {
        TimelineEdit edit(editor, timeline);
        edit->removeClip(videos[0]);
    }
    EXPECT_EQ(track(timeline, VideoTrack), (std::vector<Clip const*>{videos[1], videos[2], videos[3]}));
    EXPECT_EQ(timeline->clips.at(videos[2]).timestamp, 4000);
    EXPECT_EQ(timeline->clips.at(second).timestamp, 5000);
    EXPECT_EQ(timeline->clips.at(last).timestamp, 8500);
    EXPECT_EQ(timeline->clips.at(videos[3]).track, VideoTrack);
}

// The sound of a video file dragged elsewhere snaps back under its video clip.
TEST_F(TimelineEditing, VideoSoundDraggedAwaySnapsBackToItsVideoClip)
{
    Timeline::Object* const content = draft();
    place(*content, video(5000), VideoTrack, 0, 5000);
    Clip const* const master = place(*content, video(6000), VideoTrack, 5000, 6000);
    Clip const* const itsSound = place(*content, sound(6000), VideoSoundTrack, 5000, 6000);
    link(*content, itsSound, master);
    Timeline::Object const* const timeline = offer(content);

    {
        TimelineEdit edit(editor, timeline);
        ClipTiming& dragged = edit->clips.at(itsSound);
        dragged.timestamp = 1234;
        dragged.duration = 2000;
        dragged.trackLevel = 2;
    }

    EXPECT_EQ(timeline->clips.at(itsSound).track, VideoSoundTrack);
    EXPECT_EQ(sharedTiming(timeline->clips.at(itsSound)), sharedTiming(timeline->clips.at(master)));
}

// A proposed timing is brought inside its source; transitions live on the video track only.
TEST_F(TimelineEditing, ProposedTimingsAreBroughtInsideTheirSources)
{
    struct Case
    {
        char const* name;
        Clip* (*make)();
        int track;
        long long sourcePosition;
        long long duration;
        long long transition;
        long long keptPosition;
        long long keptDuration;
        long long keptTransition;
    } const cases[] = {
        {"position beyond the source", [] { return sound(5000); }, MusicTrack, 6000, 3000, 0, 4990, 10, 0},
        {"duration beyond the source", [] { return sound(5000); }, MusicTrack, 1000, 9000, 0, 1000, 4000, 0},
        {"photo with a position", [] { return photo(); }, VideoTrack, 500, 3000, 0, 0, 3000, 0},
        {"title with a transition", [] { return title(); }, TitleTrack, 0, 3000, 500, 0, 3000, 0},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Timeline::Object* const content = draft();
        place(*content, video(10000), VideoTrack, 0, 10000);
        Timeline::Object const* const timeline = offer(content);
        Clip const* added = nullptr;
        {
            TimelineEdit edit(editor, timeline);
            added = place(*edit, row.make(), row.track, 1000, row.duration, row.transition);
            edit->clips.at(added).sourcePosition = row.sourcePosition;
        }
        ClipTiming const& kept = timeline->clips.at(added);
        EXPECT_EQ(kept.sourcePosition, row.keptPosition);
        EXPECT_EQ(kept.duration, row.keptDuration);
        EXPECT_EQ(kept.transitionDuration, row.keptTransition);
    }
}

// An edit is outside input: a proposal that lists no clip under a clip entry is taken without
// that entry.
TEST_F(TimelineEditing, ProposedNullClipIsDropped)
{
    Timeline::Object* const content = draft();
    Clip const* const first = place(*content, video(5000), VideoTrack, 0, 5000);
    Clip const* const second = place(*content, video(5000), VideoTrack, 5000, 5000);
    Timeline::Object const* const timeline = offer(content);

    {
        TimelineEdit edit(editor, timeline);
        ClipTiming timing;
        timing.track = VideoTrack;
        timing.duration = 1000;
        edit->clips[nullptr] = timing;
        edit->links[nullptr] = Timeline::Link(first, 0);
        edit->clips.at(second).timestamp = 0;
    }

    EXPECT_EQ(timeline->clips.count(nullptr), 0u);
    EXPECT_EQ(timeline->links.count(nullptr), 0u);
    EXPECT_EQ(track(timeline, VideoTrack), (std::vector<Clip const*>{second, first}));
}

// ---------------------------------------------------------------------------------------------
// Levels

// The clip just moved keeps its line; what overlaps it moves up, and so on upward; the lines
// in use are numbered from 0 without gaps.
TEST_F(TimelineEditing, OverlappingTitlesAreSpreadOverLevelsAroundTheMovedOne)
{
    struct Title
    {
        long long start;
        long long duration;
        int level;
    };
    struct Case
    {
        char const* name;
        std::vector<Title> titles;
        std::size_t moved;
        long long start;
        std::vector<int> levels;
    } const cases[] = {
        {"B moved onto A", {{0, 5000, 0}, {10000, 5000, 0}, {4000, 2000, 1}}, 1, 3000, {1, 0, 2}},
        {"A moved onto B", {{12000, 5000, 0}, {3000, 5000, 0}, {4000, 2000, 1}}, 0, 0, {0, 1, 2}},
        {"levels 0 and 3 without overlap", {{0, 2000, 0}, {5000, 2000, 3}}, 1, 6000, {0, 1}},
        {"touching clips", {{0, 5000, 0}, {10000, 4000, 0}}, 1, 5000, {0, 0}},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Timeline::Object* const content = draft();
        Clip const* const master = place(*content, video(20000), VideoTrack, 0, 20000);
        std::vector<Clip const*> titles;
        for (Title const& text : row.titles)
        {
            titles.push_back(place(*content, title(), TitleTrack, text.start, text.duration, 0, text.level));
            link(*content, titles.back(), master);
        }
        Timeline::Object const* const timeline = offer(content);

        {
            TimelineEdit edit(editor, timeline);
            edit->clips.at(titles[row.moved]).timestamp = row.start;
        }

        std::vector<int> levels;
        for (Clip const* text : titles)
            levels.push_back(timeline->clips.at(text).trackLevel);
        EXPECT_EQ(levels, row.levels);
    }
}

// A title lengthened where it starts stays linked as it was, and so do the titles beside it: the
// layout of the title track rewrites no link, and the document's links stay shared with the
// copy taken before the edit.
TEST_F(TimelineEditing, ATitleLengthenedInPlaceRewritesNoLink)
{
    Timeline::Object* const content = draft();
    Clip const* const first = place(*content, video(8000), VideoTrack, 0, 8000);
    Clip const* const second = place(*content, video(8000), VideoTrack, 8000, 8000);
    Clip const* const early = place(*content, title(), TitleTrack, 1000, 2000);
    Clip const* const late = place(*content, title(), TitleTrack, 9000, 2000, 0, 1);
    link(*content, early, first);
    link(*content, late, second);
    Timeline::Object const* const timeline = offer(content);
    Timeline::Object::Links const before = timeline->links;

    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(early).duration = 4000;
    }

    EXPECT_EQ(timeline->clips.at(early).duration, 4000);
    EXPECT_TRUE(timeline->links.sharesEntriesWith(before));
    ASSERT_NE(timeline->linkOf(late), nullptr);
    EXPECT_EQ(timeline->linkOf(late)->master, second);
    EXPECT_EQ(timeline->linkOf(late)->offset, 1000);
}

// ---------------------------------------------------------------------------------------------
// Transition requests

// One clip of the video track: its length, whether it is a photo or a title, and its
// transition.
struct TrackClip
{
    long long duration;
    bool isPhoto = false;
    long long transition = 0;
    bool hasTransition = false;
    bool isTitle = false;
};

// The length of a new transition is half the room the clip and the next one leave, never more
// than asked; a clip that already has one keeps its length; under 10 ms it is refused.
TEST_F(TimelineEditing, TransitionRequestsFitTheTransitionIntoTheRoomOrRefuseIt)
{
    struct Case
    {
        char const* name;
        std::vector<TrackClip> clips;
        std::size_t target;
        bool accepted;
        long long length;
    } const cases[] = {
        {"first clip before a longer one", {{3000}, {5000}}, 0, true, 1500},
        {"photo before a clip with a transition", {{5000, true}, {1000, false, 200}}, 0, true, 400},
        {"room of 18 ms", {{18}, {5000}}, 0, false, 0},
        {"clip that has a transition", {{6000, false, 1200, true}, {5000}}, 0, true, 1200},
        {"title on the video track", {{5000, false, 0, false, true}, {5000}}, 0, false, 0},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::string const oldName = std::string(row.name) + " old";
        std::string const newName = std::string(row.name) + " new";
        Timeline::Object* const content = draft();
        std::vector<Clip const*> clips;
        long long start = 0;
        for (TrackClip const& setup : row.clips)
        {
            Clip* const clip = setup.isTitle ? title() : setup.isPhoto ? photo() : video(setup.duration);
            if (setup.hasTransition)
                clip->transition = new CountedTransition(oldName, deleted);
            clips.push_back(place(*content, clip, VideoTrack, start, setup.duration, setup.transition));
            start += setup.duration - setup.transition;
        }
        Timeline::Object const* const timeline = offer(content);
        Clip const* const target = clips[row.target];
        long long const before = timeline->clips.at(target).transitionDuration;

        auto* const transition = new CountedTransition(newName, deleted);
        Timeline::TransitionAddRequest request;
        request.target = timeline;
        request.clip = target;
        request.transition = transition;
        request.duration = 2000;
        scene.publish(request);

        if (row.accepted)
        {
            EXPECT_EQ(target->transition, transition);
            EXPECT_EQ(timeline->clips.at(target).transitionDuration, row.length);
            EXPECT_EQ(deleted[newName], 0);
        }
        else
        {
            EXPECT_EQ(deleted[newName], 1);
            EXPECT_EQ(timeline->clips.at(target).transitionDuration, before);
            EXPECT_NE(target->transition, transition);
        }
        EXPECT_EQ(deleted[oldName], row.clips[row.target].hasTransition && row.accepted ? 1 : 0);
    }
}

TEST_F(TimelineEditing, TransitionRequestForAnOverlayIsRefused)
{
    Timeline::Object* const content = draft();
    Clip const* const master = place(*content, video(5000), VideoTrack, 0, 5000);
    Clip const* const overlay = place(*content, video(3000), OverlayTrack, 1000, 3000);
    link(*content, overlay, master);
    Timeline::Object const* const timeline = offer(content);

    Timeline::TransitionAddRequest request;
    request.target = timeline;
    request.clip = overlay;
    request.transition = new CountedTransition("overlay", deleted);
    scene.publish(request);

    EXPECT_EQ(deleted["overlay"], 1);
    EXPECT_EQ(overlay->transition, nullptr);
    EXPECT_EQ(timeline->clips.at(overlay).transitionDuration, 0);
}

// The clip's range is linked to its transition; a new transition replaces the link and the old
// object is deleted, and so is a transition taken away.
TEST_F(TimelineEditing, ClipEngineLinksTheTransitionAndDeletesTheOnesItLoses)
{
    Timeline::Object* const content = draft();
    Clip const* const clip = place(*content, video(5000), VideoTrack, 0, 5000);
    place(*content, video(5000), VideoTrack, 5000, 5000);
    Timeline::Object const* const timeline = offer(content);

    auto* const first = new CountedTransition("first", deleted);
    Timeline::TransitionAddRequest request;
    request.target = timeline;
    request.clip = clip;
    request.transition = first;
    scene.publish(request);
    ASSERT_EQ(clip->transition, first);
    EXPECT_EQ(timeline->clips.at(clip).transitionDuration, 2000);
    RangeProbe<Transition::Object> const links(clip->range);
    EXPECT_EQ(links.targets(), (std::set<Transition::Object const*>{first}));

    auto* const second = new CountedTransition("second", deleted);
    {
        ClipEdit edit(clipEditor, clip);
        edit->transition = second;
    }
    EXPECT_EQ(clip->transition, second);
    EXPECT_EQ(links.targets(), (std::set<Transition::Object const*>{second}));
    EXPECT_EQ(deleted["first"], 1);

    {
        ClipEdit edit(clipEditor, clip);
        edit->transition = nullptr;
    }
    EXPECT_EQ(clip->transition, nullptr);
    EXPECT_TRUE(links.targets().empty());
    EXPECT_EQ(deleted["second"], 1);
    EXPECT_EQ(deleted["first"], 1);
}

// The composition attaches a preview image to a clip's range and withdraws the link at once;
// the clip keeps a copy as its preview.
TEST_F(TimelineEditing, PreviewAttachedToTheRangeBecomesTheClipsPreview)
{
    Timeline::Object* const content = draft();
    Clip const* const clip = place(*content, video(5000), VideoTrack, 0, 5000);
    offer(content);

    QPixmap pixels(4, 3);
    pixels.fill(Qt::red);
    Types::Image const image(pixels);
    {
        RangeProbe<Types::Image> composition(clip->range);
        composition.attach(&image);
        composition.detach(&image);
    }

    ASSERT_NE(clip->preview, nullptr);
    EXPECT_NE(clip->preview, &image);
    EXPECT_EQ(clip->preview->size(), QSize(4, 3));
}

// ---------------------------------------------------------------------------------------------
// Splits

// The first part keeps the clip, its start and fade-in; the second takes the rest with the
// transition and the fade-out. The sound is cut along and follows the second part; a title
// behind the cut follows it too, one before the cut stays.
TEST_F(TimelineEditing, SplitCutsTheClipItsSoundAndRelinksTheTitlesBehindTheCut)
{
    Timeline::Object* const content = draft();
    Clip* const cutClip = video(20000);
    cutClip->transition = new Transition::Object;
    auto* const rhythm = new BeatDetection::Object;
    rhythm->interval = 500;
    cutClip->rhythm = rhythm;
    cutClip->effects = {new CountedEffect("sharpen", 21, deleted)};
    Clip const* const cut = place(*content, cutClip, VideoTrack, 0, 10000, 1000);
    ClipTiming& timing = content->clips.at(cut);
    timing.sourcePosition = 1000;
    timing.fadeInDuraion = 500;
    timing.fadeOutDuraion = 700;
    Clip* const soundClip = sound(20000);
    Clip const* const itsSound = place(*content, soundClip, VideoSoundTrack, 0, 10000);
    content->clips.at(itsSound) = content->clips.at(cut);
    content->clips.at(itsSound).track = VideoSoundTrack;
    Clip const* const early = place(*content, title(), TitleTrack, 1000, 2000);
    Clip const* const late = place(*content, title(), TitleTrack, 6000, 2000);
    for (Clip const* slave : {itsSound, early, late})
        link(*content, slave, cut);
    Timeline::Object const* const timeline = offer(content);

    Timeline::SplitRequest request;
    request.target = timeline;
    request.splits[cut] = 4000;
    scene.publish(request);

    std::vector<Clip const*> const videos = track(timeline, VideoTrack);
    ASSERT_EQ(videos.size(), 2u);
    ASSERT_EQ(videos[0], cut);
    Clip const* const second = videos[1];

    ClipTiming const& first = timeline->clips.at(cut);
    EXPECT_EQ(first.timestamp, 0);
    EXPECT_EQ(first.sourcePosition, 1000);
    EXPECT_EQ(first.duration, 4000);
    EXPECT_EQ(first.fadeInDuraion, 500);
    EXPECT_EQ(first.fadeOutDuraion, 0);
    EXPECT_EQ(first.transitionDuration, 0);
    ClipTiming const& rest = timeline->clips.at(second);
    EXPECT_EQ(rest.timestamp, 4000);
    EXPECT_EQ(rest.sourcePosition, 5000);
    EXPECT_EQ(rest.duration, 6000);
    EXPECT_EQ(rest.fadeInDuraion, 0);
    EXPECT_EQ(rest.fadeOutDuraion, 700);
    EXPECT_EQ(rest.transitionDuration, 1000);
    EXPECT_NE(second->transition, nullptr);
    EXPECT_NE(second->transition, cut->transition);
    ASSERT_NE(second->rhythm, nullptr);
    EXPECT_NE(second->rhythm, cut->rhythm);
    EXPECT_EQ(second->rhythm->interval, 500);
    ASSERT_EQ(second->effects.size(), 1u);
    EXPECT_NE(second->effects.front(), cut->effects.front());
    EXPECT_EQ(second->effects.front()->uniqueId, 21u);
    EXPECT_NE(engineOf(second), nullptr);
    EXPECT_EQ(second->range, engineOf(second)->compositionRange());

    std::vector<Clip const*> const sounds = track(timeline, VideoSoundTrack);
    ASSERT_EQ(sounds.size(), 2u);
    ASSERT_EQ(sounds[0], itsSound);
    Clip const* const secondSound = sounds[1];
    EXPECT_EQ(sharedTiming(timeline->clips.at(itsSound)), sharedTiming(first));
    EXPECT_EQ(sharedTiming(timeline->clips.at(secondSound)), sharedTiming(rest));
    ASSERT_EQ(timeline->links.count(secondSound), 1u);
    EXPECT_EQ(timeline->links.at(secondSound).master, second);
    EXPECT_EQ(timeline->links.at(secondSound).offset, 0);
    EXPECT_EQ(timeline->links.at(itsSound).master, cut);

    EXPECT_EQ(timeline->links.at(late).master, second);
    EXPECT_EQ(timeline->links.at(late).offset, 2000);
    EXPECT_EQ(timeline->clips.at(late).timestamp, 6000);
    EXPECT_EQ(timeline->links.at(early).master, cut);
    EXPECT_EQ(timeline->links.at(early).offset, 1000);
    EXPECT_EQ(track(timeline, TitleTrack).size(), 2u);

    ClipSelection selection;
    std::set<Clip const*> const selected = selection.selectedOf(timeline);
    EXPECT_EQ(selected.count(cut), 1u);
    EXPECT_EQ(selected.count(second), 1u);
    EXPECT_EQ(selected.count(itsSound), 1u);
    EXPECT_EQ(selected.count(secondSound), 1u);
    EXPECT_EQ(selected.count(early), 0u);

    settle();
    EXPECT_TRUE(lists(timeline, second));
    EXPECT_TRUE(lists(timeline, secondSound));
}

// Each part keeps at least 10 ms.
TEST_F(TimelineEditing, SplitRefusesPartsShorterThanTheShortestClip)
{
    struct Case
    {
        long long offset;
        bool cut;
    } const cases[] = {{9, false}, {10, true}, {990, true}, {991, false}};
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.offset);
        Timeline::Object* const content = draft();
        Clip const* const clip = place(*content, video(1000), VideoTrack, 0, 1000);
        Timeline::Object const* const timeline = offer(content);

        Timeline::SplitRequest request;
        request.target = timeline;
        request.splits[clip] = row.offset;
        scene.publish(request);

        EXPECT_EQ(timeline->clips.size(), row.cut ? 2u : 1u);
        EXPECT_EQ(timeline->clips.at(clip).duration, row.cut ? row.offset : 1000);
        EXPECT_EQ(timeline->trackDuration(timeline->trackTiming(VideoTrack)), 1000);
    }
}

// ---------------------------------------------------------------------------------------------
// Lengths that follow other changes

// A transition between two photos takes half of its change from each of them.
TEST_F(TimelineEditing, TransitionChangeBetweenPhotosLengthensBothByHalfTheChange)
{
    struct Case
    {
        char const* name;
        long long transition;
        long long proposedDuration;
        long long firstDuration;
        long long secondDuration;
        long long end;
    } const cases[] = {
        {"2000 to 3000", 3000, 5000, 5500, 5500, 8000},
        {"by 1001", 3001, 5000, 5500, 5500, 7999},
        {"by -1001", 999, 5000, 4500, 4500, 8001},
        {"with a new duration", 3000, 6000, 6000, 5000, 8000},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Timeline::Object* const content = draft();
        Clip const* const first = place(*content, photo(), VideoTrack, 0, 5000, 2000);
        Clip const* const second = place(*content, photo(), VideoTrack, 3000, 5000);
        Timeline::Object const* const timeline = offer(content);

        {
            TimelineEdit edit(editor, timeline);
            edit->clips.at(first).transitionDuration = row.transition;
            edit->clips.at(first).duration = row.proposedDuration;
        }

        EXPECT_EQ(timeline->clips.at(first).duration, row.firstDuration);
        EXPECT_EQ(timeline->clips.at(second).duration, row.secondDuration);
        EXPECT_EQ(timeline->clips.at(first).transitionDuration, row.transition);
        EXPECT_EQ(timeline->trackDuration(timeline->trackTiming(VideoTrack)), row.end);
    }
}

// A master played at another speed keeps its slaves at the same place of its source; an
// offset the edit itself changed stays as proposed.
TEST_F(TimelineEditing, SpeedChangeOfAMasterScalesTheUnchangedOffsetsOfItsSlaves)
{
    Timeline::Object* const content = draft();
    Clip const* const master = place(*content, video(10000), VideoTrack, 0, 10000);
    Clip const* const rounded = place(*content, title(), TitleTrack, 3001, 500, 0, 0);
    Clip const* const exact = place(*content, title(), TitleTrack, 3000, 500, 0, 1);
    Clip const* const moved = place(*content, title(), TitleTrack, 4000, 500, 0, 2);
    for (Clip const* slave : {rounded, exact, moved})
        link(*content, slave, master);
    Timeline::Object const* const timeline = offer(content);

    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(master).sourceDuration = 5000;
        edit->clips.at(master).duration = 5000;
        edit->links.at(moved).offset = 2000;
    }

    EXPECT_EQ(timeline->links.at(rounded).offset, 1501);
    EXPECT_EQ(timeline->links.at(exact).offset, 1500);
    EXPECT_EQ(timeline->links.at(moved).offset, 2000);
    EXPECT_EQ(timeline->clips.at(rounded).timestamp, 1501);
    EXPECT_EQ(timeline->clips.at(exact).timestamp, 1500);
    EXPECT_EQ(timeline->clips.at(moved).timestamp, 2000);
}

// The rules look at timings only: a change of a clip's own fields goes to its engine and lays
// nothing out, and neither does a timeline edit that leaves every timing as it was.
TEST_F(TimelineEditing, ChangesOutsideTheTimingsLayNothingOut)
{
    Timeline::Object* const content = draft();
    Clip const* const first = place(*content, video(5000), VideoTrack, 0, 5000);
    Clip const* const afterGap = place(*content, video(5000), VideoTrack, 7000, 5000);
    Timeline::Object const* const timeline = offer(content);

    auto* const effect = new CountedEffect("blur", 5, deleted);
    {
        ClipEdit edit(clipEditor, first);
        edit->volume = 40;
        edit->effects = {effect};
    }
    EXPECT_EQ(first->volume, 40);
    EXPECT_EQ(first->effects, (std::deque<Effect::Object const*>{effect}));
    EXPECT_EQ(engineOf(first)->audio().volume, 40);
    EXPECT_EQ(engineOf(first)->video().volume, 100);
    EXPECT_EQ(engineOf(first)->video().effects, first->effects);

    {
        TimelineEdit edit(editor, timeline);
    }
    EXPECT_EQ(timeline->clips.at(afterGap).timestamp, 7000);
    EXPECT_EQ(deleted["blur"], 0);
}

// ---------------------------------------------------------------------------------------------
// Clip sources

// A clip plays its piece of the file at its speed; a photo plays no piece, only its fades.
// Trimming maps the piece again.
TEST_F(TimelineEditing, ClipSourcesMapThePieceOfTheFileAtTheClipsSpeed)
{
    Timeline::Object* const content = draft();
    Clip* const fastClip = video(10000);
    fastClip->file = &opened.file;
    fastClip->volume = 70;
    Clip const* const fast = place(*content, fastClip, VideoTrack, 0, 2000);
    ClipTiming& timing = content->clips.at(fast);
    timing.sourceDuration = 5000;
    timing.sourcePosition = 1000;
    timing.fadeInDuraion = 100;
    timing.fadeOutDuraion = 200;
    Clip* const stillClip = photo();
    stillClip->file = &opened.file;
    Clip const* const still = place(*content, stillClip, VideoTrack, 2000, 3000);
    content->clips.at(still).fadeInDuraion = 300;
    Timeline::Object const* const timeline = offer(content);

    auto const& fastEngine = *engineOf(fast);
    EXPECT_EQ(fastEngine.video().source, &opened.video);
    EXPECT_EQ(fastEngine.audio().source, &opened.audio);
    for (long long const from : {fastEngine.video().from, fastEngine.audio().from})
        EXPECT_EQ(from, 2100);
    for (long long const to : {fastEngine.video().to, fastEngine.audio().to})
        EXPECT_EQ(to, 6100);
    EXPECT_EQ(fastEngine.video().fadeIn, 100);
    EXPECT_EQ(fastEngine.audio().fadeOut, 200);
    EXPECT_EQ(fastEngine.audio().volume, 70);
    EXPECT_EQ(fastEngine.video().volume, 100);
    auto const& stillEngine = *engineOf(still);
    EXPECT_EQ(stillEngine.video().from, 0);
    EXPECT_EQ(stillEngine.video().to, 0);
    EXPECT_EQ(stillEngine.video().fadeIn, 300);

    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(fast).duration = 1500;
    }
    EXPECT_EQ(fastEngine.video().from, 2100);
    EXPECT_EQ(fastEngine.video().to, 5100);
    EXPECT_EQ(stillEngine.video().to, 0);

    // Once mapped, a move leaves the sources alone; a trim links them anew.
    RangeProbe<Media::Source<Media::Video>> const links(fast->range);
    int const linked = links.linksMade;
    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(fast).timestamp = 3000;
    }
    EXPECT_EQ(track(timeline, VideoTrack), (std::vector<Clip const*>{still, fast}));
    EXPECT_EQ(links.linksMade, linked);
    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(fast).sourcePosition = 1500;
    }
    EXPECT_EQ(links.linksMade, linked + 1);
    EXPECT_EQ(fastEngine.video().from, 3100);
    EXPECT_EQ(fastEngine.video().to, 6100);
}

// The sources mapped when the timeline was taken over stay linked through an edit that leaves
// their clips' timing as it was, the first edit as well as later ones.
TEST_F(TimelineEditing, EditsLeaveTheSourcesOfClipsTheyDoNotChangeLinked)
{
    Timeline::Object* const content = draft();
    Clip* const movedClip = video(10000);
    movedClip->file = &opened.file;
    Clip const* const moved = place(*content, movedClip, VideoTrack, 0, 2000);
    Clip* const musicClip = sound(10000);
    musicClip->file = &opened.file;
    Clip const* const music = place(*content, musicClip, MusicTrack, 0, 4000);
    Timeline::Object const* const timeline = offer(content);

    RangeProbe<Media::Source<Media::Audio>> const musicLinks(music->range);
    int const linked = musicLinks.linksMade;
    for (long long const start : {1000, 3000})
    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(moved).timestamp = start;
        edit->clips.at(music).timestamp = start;
    }
    EXPECT_EQ(musicLinks.linksMade, linked);
    EXPECT_EQ(timeline->clips.at(music).timestamp, 3000);
    EXPECT_EQ(engineOf(music)->audio().from, 100);
    EXPECT_EQ(engineOf(music)->audio().to, 4100);
}

// A clip that an edit brings maps the piece of the timing the rules leave it, not the one it was
// proposed with; a later edit that changes several clips maps each of them anew, and the others
// keep their sources as they are.
TEST_F(TimelineEditing, ClipSourcesFollowTheTimingsEachEditLeaves)
{
    Timeline::Object* const content = draft();
    Clip* const firstClip = video(10000);
    firstClip->file = &opened.file;
    Clip const* const first = place(*content, firstClip, VideoTrack, 0, 2000);
    Clip* const keptClip = video(10000);
    keptClip->file = &opened.file;
    Clip const* const kept = place(*content, keptClip, VideoTrack, 2000, 3000);
    Timeline::Object const* const timeline = offer(content);

    Clip* const addedClip = video(10000);
    addedClip->file = &opened.file;
    Clip const* added = nullptr;
    {
        TimelineEdit edit(editor, timeline);
        // Past the end of the source: the rules cut the clip to what is left of it.
        added = place(*edit, addedClip, VideoTrack, 5000, 4000);
        edit->clips.at(added).sourcePosition = 9000;
    }
    ASSERT_EQ(timeline->clips.at(added).duration, 1000);
    EXPECT_EQ(engineOf(added)->video().from, 9100);
    EXPECT_EQ(engineOf(added)->video().to, 10100);

    RangeProbe<Media::Source<Media::Video>> const keptLinks(kept->range);
    int const linked = keptLinks.linksMade;
    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(first).duration = 1500;
        edit->clips.at(added).sourcePosition = 8500;
    }
    EXPECT_EQ(engineOf(first)->video().to, 1600);
    EXPECT_EQ(engineOf(added)->video().from, 8600);
    EXPECT_EQ(engineOf(added)->video().to, 9600);
    EXPECT_EQ(keptLinks.linksMade, linked);
    EXPECT_EQ(engineOf(kept)->video().from, 100);
    EXPECT_EQ(engineOf(kept)->video().to, 3100);
}

// ---------------------------------------------------------------------------------------------
// Composition ranges

// A new title lies on the title track when there is video, on the video track otherwise.
TEST_F(TimelineEditing, TitleRequestPutsTheTitleOnTheVideoTrackOnlyWithoutVideo)
{
    struct Case
    {
        char const* name;
        bool withVideo;
        int track;
        long long start;
    } const cases[] = {{"without video", false, VideoTrack, 0}, {"with video", true, TitleTrack, 6000}};
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Timeline::Object* const content = draft();
        Clip const* second = nullptr;
        if (row.withVideo)
        {
            place(*content, video(5000), VideoTrack, 0, 5000);
            second = place(*content, video(5000), VideoTrack, 5000, 5000);
        }
        Timeline::Object const* const timeline = offer(content);

        Timeline::TitleAddRequest request;
        request.target = timeline;
        request.preset = new Overlay::Preset;
        request.position = 6000;
        request.track = TitleTrack;
        scene.publish(request);

        Clip const* text = nullptr;
        for (auto const& entry : timeline->clips)
        {
            if (entry.first->type == Clip::TitleClip)
                text = entry.first;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(timeline->clips.at(text).track, row.track);
        EXPECT_EQ(timeline->clips.at(text).timestamp, row.start);
        EXPECT_EQ(timeline->clips.at(text).duration, Clip::DEFAULT_OVERLAY_CLIP_DURATION);
        EXPECT_NE(engineOf(text), nullptr);
        EXPECT_EQ(timeline->links.count(text) != 0, row.withVideo);
        if (row.withVideo)
        {
            EXPECT_EQ(timeline->links.at(text).master, second);
            EXPECT_EQ(timeline->links.at(text).offset, 1000);
        }
    }
}

// A title alone on the video track plays over black; its range and the composition's switch
// to the timeline arrive with the deferred update.
TEST_F(TimelineEditing, TitleAloneOnTheVideoTrackGetsABlackRangeBehindIt)
{
    Timeline::Object const* const timeline = emptyTimeline();
    EXPECT_EQ(timeline->composition, nullptr);

    Timeline::TitleAddRequest request;
    request.target = timeline;
    request.preset = new Overlay::Preset;
    request.position = 0;
    request.duration = 10000;
    request.track = TitleTrack;
    scene.publish(request);
    ASSERT_TRUE(waitUntil([timeline] { return timeline->composition != nullptr; }));
    settle();

    std::vector<Clip const*> const titles = track(timeline, VideoTrack);
    ASSERT_EQ(titles.size(), 1u);
    Clip const* const text = titles.front();
    EXPECT_EQ(text->type, Clip::TitleClip);
    EXPECT_EQ(text->overlay, request.preset);
    EXPECT_EQ(text->range->parent, timeline->composition);
    EXPECT_TRUE(lists(timeline, text));
    EXPECT_EQ(placementOf(*text->range), (Placement{0, 10000, 16, 0}));
    EXPECT_EQ(emptyRanges(timeline), (std::multiset<Placement>{{0, 10000, 16, 0}}));
    EXPECT_EQ(timeline->composition->range->to, 10000);
    ASSERT_EQ(emptyRangeRecords(timeline).size(), 1u);
    Media::Source<Media::Video> const* const black = sourceOf<Media::Video>(emptyRangeRecords(timeline).front());
    ASSERT_NE(black, nullptr);
    EXPECT_NE(black->source, nullptr);
    EXPECT_EQ(black->from, 0);
    EXPECT_EQ(black->to, 10000);
}

// The black behind each title on the video track follows the title's changes, and stays behind
// a title that a rebuild leaves where it was.
TEST_F(TimelineEditing, BlackBehindTitlesOnTheVideoTrackFollowsThem)
{
    Timeline::Object* const content = draft();
    place(*content, title(), VideoTrack, 0, 4000);
    Clip const* const second = place(*content, title(), VideoTrack, 4000, 4000);
    Timeline::Object const* const timeline = offer(content);
    ASSERT_TRUE(waitUntil([timeline] { return timeline->composition != nullptr; }));
    settle();
    EXPECT_EQ(emptyRanges(timeline), (std::multiset<Placement>{{0, 4000, 16, 0}, {4000, 8000, 16, 0}}));

    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(second).duration = 6000;
    }
    settle();
    EXPECT_EQ(emptyRanges(timeline), (std::multiset<Placement>{{0, 4000, 16, 0}, {4000, 10000, 16, 0}}));
}

// The closing transition of the last video clip runs into black, and its sound into silence
// when the last sound starts with it.
TEST_F(TimelineEditing, ClosingTransitionRunsIntoBlackAndSilence)
{
    struct Case
    {
        char const* name;
        bool withTransition;
        bool soundOfLast;
        bool soundOfFirst;
        std::multiset<Placement> empty;
    } const cases[] = {
        {"with its sound", true, true, false, {{28000, 30000, 16, 0}, {28000, 30000, 48, 0}}},
        {"without sound", true, false, false, {{28000, 30000, 16, 0}}},
        {"with the first clip's sound only", true, false, true, {{28000, 30000, 16, 0}}},
        {"without a transition object", false, true, false, {}},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Timeline::Object* const content = draft();
        Clip const* const first = place(*content, video(10000), VideoTrack, 0, 10000);
        Clip* const lastClip = video(20000);
        if (row.withTransition)
            lastClip->transition = new Transition::Object;
        Clip const* const last = place(*content, lastClip, VideoTrack, 10000, 20000, 2000);
        if (row.soundOfLast)
            link(*content, place(*content, sound(20000), VideoSoundTrack, 10000, 20000, 2000), last);
        if (row.soundOfFirst)
            link(*content, place(*content, sound(10000), VideoSoundTrack, 0, 10000), first);
        Timeline::Object const* const timeline = offer(content);
        ASSERT_TRUE(waitUntil([timeline] { return timeline->composition != nullptr; }));
        settle();

        EXPECT_EQ(emptyRanges(timeline), row.empty);
        EXPECT_EQ(timeline->composition->range->to, 30000);
    }
}

// Broken clips stay on the timeline but out of the composition; the composition lasts until
// the end of the last clip on any track.
TEST_F(TimelineEditing, BrokenClipsAreLeftOutOfTheComposition)
{
    Timeline::Object* const content = draft();
    Clip const* const playing = place(*content, video(5000), VideoTrack, 0, 5000);
    Clip* const brokenClip = video(7000);
    brokenClip->broken = true;
    Clip const* const broken = place(*content, brokenClip, VideoTrack, 5000, 7000);
    Clip const* const music = place(*content, sound(5000), MusicTrack, 20000, 5000);
    Timeline::Object const* const timeline = offer(content);
    ASSERT_TRUE(waitUntil([timeline] { return timeline->composition != nullptr; }));
    settle();

    EXPECT_TRUE(lists(timeline, playing));
    EXPECT_TRUE(lists(timeline, music));
    EXPECT_FALSE(lists(timeline, broken));
    EXPECT_NE(engineOf(broken), nullptr);
    EXPECT_EQ(timeline->composition->range->to, 25000);
    EXPECT_EQ(placementOf(*music->range), (Placement{20000, 25000, 96, 0}));

    // A clip whose file fails later leaves the composition, and comes back when it is fixed.
    {
        ClipEdit edit(clipEditor, playing);
        edit->broken = true;
    }
    settle();
    EXPECT_FALSE(lists(timeline, playing));
    {
        ClipEdit edit(clipEditor, broken);
        edit->broken = false;
    }
    settle();
    EXPECT_TRUE(lists(timeline, broken));
    EXPECT_EQ(placementOf(*broken->range), (Placement{5000, 12000, 16, 0}));
}

// After every edit each clip's range lies where its timing says and the composition lists it
// unless the clip is broken, also when the clip broke or mended just before an edit of others,
// before the deferred rebuild, and when one edit takes a clip away and brings another.
TEST_F(TimelineEditing, EveryEditLeavesEachClipsRangeWhereItsTimingSays)
{
    Timeline::Object* const content = draft();
    Clip const* const first = place(*content, video(5000), VideoTrack, 0, 5000);
    Clip const* const second = place(*content, video(7000), VideoTrack, 5000, 7000);
    Clip const* const third = place(*content, video(4000), VideoTrack, 12000, 4000);
    Clip const* const text = place(*content, title(), TitleTrack, 1000, 2000, 0, 1);
    link(*content, text, first);
    Clip const* const music = place(*content, sound(9000), MusicTrack, 2000, 9000);
    Timeline::Object const* const timeline = offer(content);
    ASSERT_TRUE(waitUntil([timeline] { return timeline->composition != nullptr; }));
    settle();
    auto const expectPlacedAsTimed = [timeline](char const* step) {
        SCOPED_TRACE(step);
        for (auto const& [clip, timing] : timeline->clips)
        {
            EXPECT_EQ(lists(timeline, clip), !clip->broken);
            if (!clip->broken)
                EXPECT_EQ(placementOf(*clip->range), (Placement{timing.timestamp, timing.timestamp + timing.duration,
                                                                timing.track, timing.trackLevel}));
        }
    };
    expectPlacedAsTimed("opened");

    struct Step
    {
        char const* name;
        Clip const* broken;
        bool breaks;
        Clip const* moved;
        long long to;
    };
    // The music keeps its place through the moves of the video clips.
    Step const steps[] = {{"the music breaks, the third moves first", music, true, third, 0},
                          {"the music mends, the first moves last", music, false, first, 20000},
                          {"the second breaks, the first moves first", second, true, first, 0},
                          {"the second mends, the third moves last", second, false, third, 20000}};
    for (Step const& step : steps)
    {
        if (step.broken != nullptr)
        {
            ClipEdit edit(clipEditor, step.broken);
            edit->broken = step.breaks;
        }
        {
            TimelineEdit edit(editor, timeline);
            edit->clips.at(step.moved).timestamp = step.to;
        }
        expectPlacedAsTimed(step.name);
        settle();
        expectPlacedAsTimed(step.name);
    }

    Clip const* arrived = nullptr;
    {
        TimelineEdit edit(editor, timeline);
        edit->removeClip(third);
        arrived = place(*edit, video(3000), VideoTrack, 0, 3000);
    }
    EXPECT_TRUE(lists(timeline, arrived));
    // Besides the clips' ranges the composition lists its root range alone.
    EXPECT_EQ(timeline->composition->ranges.size(), timeline->clips.size() + 1);
    expectPlacedAsTimed("the third goes, another comes first");
}

// The sound of an overlay clip plays on the level of linked sound.
TEST_F(TimelineEditing, SoundOfAnOverlayPlaysOnTheLinkedSoundLevel)
{
    Timeline::Object* const content = draft();
    Clip const* const master = place(*content, video(10000), VideoTrack, 0, 10000);
    Clip const* const masterSound = place(*content, sound(10000), VideoSoundTrack, 0, 10000);
    Clip const* const overlay = place(*content, video(3000), OverlayTrack, 2000, 3000, 0, 1);
    Clip const* const overlaySound = place(*content, sound(3000), VideoSoundTrack, 2000, 3000, 0, 1);
    link(*content, masterSound, master);
    link(*content, overlay, master);
    link(*content, overlaySound, overlay);
    Timeline::Object const* const timeline = offer(content);
    ASSERT_TRUE(waitUntil([timeline] { return timeline->composition != nullptr; }));

    EXPECT_EQ(placementOf(*masterSound->range), (Placement{0, 10000, 48, 0}));
    EXPECT_EQ(placementOf(*overlay->range), (Placement{2000, 5000, 32, 1}));
    EXPECT_EQ(placementOf(*overlaySound->range), (Placement{2000, 5000, 64, 1}));
}

// Each timeline's composition lists black ranges of its own, which a rebuild of another
// timeline leaves alone.
TEST_F(TimelineEditing, EachTimelineKeepsItsOwnEmptyRanges)
{
    Timeline::Object const* const timelines[] = {emptyTimeline(), emptyTimeline()};
    for (Timeline::Object const* timeline : timelines)
    {
        Timeline::TitleAddRequest request;
        request.target = timeline;
        request.preset = new Overlay::Preset;
        request.duration = 10000;
        scene.publish(request);
    }
    ASSERT_TRUE(waitUntil([&timelines] { return timelines[0]->composition != nullptr && timelines[1]->composition != nullptr; }));
    settle();

    Clip const* const firstTitle = track(timelines[0], VideoTrack).at(0);
    {
        TimelineEdit edit(editor, timelines[0]);
        edit->clips.at(firstTitle).duration = 8000;
    }
    settle();

    EXPECT_EQ(emptyRanges(timelines[0]), (std::multiset<Placement>{{0, 8000, 16, 0}}));
    EXPECT_EQ(emptyRanges(timelines[1]), (std::multiset<Placement>{{0, 10000, 16, 0}}));
    std::set<Composition::Range const*> shared;
    std::set_intersection(timelines[0]->composition->ranges.begin(), timelines[0]->composition->ranges.end(),
                          timelines[1]->composition->ranges.begin(), timelines[1]->composition->ranges.end(),
                          std::inserter(shared, shared.end()));
    EXPECT_TRUE(shared.empty());
    for (Timeline::Object const* timeline : timelines)
    {
        ASSERT_EQ(emptyRangeRecords(timeline).size(), 1u);
        Composition::Range const* const range = emptyRangeRecords(timeline).front();
        Media::Source<Media::Video> const* const black = sourceOf<Media::Video>(range);
        ASSERT_NE(black, nullptr);
        EXPECT_EQ(black->to, range->to - range->from);
    }
}

// ---------------------------------------------------------------------------------------------
// Effects

// Effects that do not fit the clip, and all but the last of a group, are dropped and deleted
// after the change; a pointer listed twice is one effect.
TEST_F(TimelineEditing, ClipEffectListsAreNormalisedAndWhatLeavesIsDeleted)
{
    Timeline::Object* const content = draft();
    Clip const* const picture = place(*content, video(5000), VideoTrack, 0, 5000);
    Clip const* const music = place(*content, sound(5000), MusicTrack, 0, 5000);
    Clip const* const text = place(*content, title(), TitleTrack, 0, 2000);
    link(*content, text, picture);
    offer(content);

    auto* const a = new CountedEffect("A", 5, deleted);
    auto* const b = new CountedEffect("B", 7, deleted);
    auto* const c = new CountedEffect("C", 5, deleted);
    {
        ClipEdit edit(clipEditor, picture);
        edit->effects = {a, b, c};
    }
    EXPECT_EQ(picture->effects, (std::deque<Effect::Object const*>{b, c}));
    EXPECT_EQ(deleted["A"], 1);
    EXPECT_EQ(engineOf(picture)->video().effects, picture->effects);

    {
        ClipEdit edit(clipEditor, picture);
        edit->effects = {c, c};
    }
    EXPECT_EQ(picture->effects, (std::deque<Effect::Object const*>{c}));
    EXPECT_EQ(deleted["B"], 1);
    EXPECT_EQ(deleted["C"], 0);

    auto* const echo = new CountedEffect("echo", 9, deleted, 1);
    auto* const sharpen = new CountedEffect("sharpen", 11, deleted);
    {
        ClipEdit edit(clipEditor, music);
        edit->effects = {sharpen, echo};
    }
    EXPECT_EQ(music->effects, (std::deque<Effect::Object const*>{echo}));
    EXPECT_EQ(deleted["sharpen"], 1);
    EXPECT_EQ(engineOf(music)->audio().effects, music->effects);

    auto* const glow = new CountedEffect("glow", 13, deleted);
    {
        ClipEdit edit(clipEditor, text);
        edit->effects = {glow};
    }
    EXPECT_TRUE(text->effects.empty());
    EXPECT_EQ(deleted["glow"], 1);

    {
        ClipEdit edit(clipEditor, picture);
        edit->effects.clear();
    }
    EXPECT_TRUE(picture->effects.empty());
    EXPECT_EQ(deleted["C"], 1);
    EXPECT_EQ(deleted["A"], 1);
    EXPECT_EQ(deleted["B"], 1);
}

// A video clip moved onto the overlay track gets the picture-in-picture effect and a master;
// moved back it loses both.
TEST_F(TimelineEditing, ClipMovedBetweenVideoAndOverlayTrackGainsAndLosesPictureInPicture)
{
    Timeline::Object* const content = draft();
    Clip const* const master = place(*content, video(5000), VideoTrack, 0, 5000);
    Clip const* const moved = place(*content, video(5000), VideoTrack, 5000, 5000);
    Timeline::Object const* const timeline = offer(content);

    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(moved).track = OverlayTrack;
        edit->clips.at(moved).timestamp = 1000;
    }
    EXPECT_GT(pip.deliveries, 0);
    ASSERT_EQ(moved->effects.size(), 1u);
    EXPECT_EQ(moved->effects.front()->id, pipKind);
    EXPECT_EQ(moved->effects.front()->uniqueId, pipGroup);
    EXPECT_EQ(timeline->clips.at(moved).track, OverlayTrack);
    EXPECT_EQ(timeline->clips.at(moved).timestamp, 1000);
    ASSERT_EQ(timeline->links.count(moved), 1u);
    EXPECT_EQ(timeline->links.at(moved).master, master);
    EXPECT_EQ(timeline->links.at(moved).offset, 1000);
    EXPECT_EQ(track(timeline, VideoTrack), (std::vector<Clip const*>{master}));

    int const deliveries = pip.deliveries;
    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(moved).track = VideoTrack;
        edit->clips.at(moved).timestamp = 5000;
    }
    EXPECT_EQ(pip.deliveries, deliveries);
    EXPECT_TRUE(moved->effects.empty());
    EXPECT_EQ(deleted["pip"], 1);
    EXPECT_EQ(timeline->links.count(moved), 0u);
    EXPECT_EQ(track(timeline, VideoTrack), (std::vector<Clip const*>{master, moved}));
    EXPECT_EQ(timeline->clips.at(moved).timestamp, 5000);
}

// ---------------------------------------------------------------------------------------------
// Damaged documents

// A project file can hold links in a circle or to clips it does not hold; the timeline is
// taken over and edited without hanging or crashing, and following masters always ends.
TEST_F(TimelineEditing, LoadedTimelineWithCircularOrDanglingLinksIsTakenOverSafely)
{
    Timeline::Object* const content = draft();
    Clip const* const master = place(*content, video(10000), VideoTrack, 0, 10000);
    Clip const* const overlay = place(*content, video(2000), OverlayTrack, 1000, 2000);
    Clip const* const text = place(*content, title(), TitleTrack, 1000, 2000);
    Clip const* const firstOverlay = place(*content, video(2000), OverlayTrack, 4000, 2000, 0, 0);
    Clip const* const secondOverlay = place(*content, video(2000), OverlayTrack, 4000, 2000, 0, 1);
    Clip const* const voice = place(*content, sound(2000), LinkedAudioTrack, 500, 2000);
    Clip const* const selfish = place(*content, sound(2000), VideoSoundTrack, 0, 2000);
    Clip const missing;
    link(*content, overlay, text);
    link(*content, text, overlay);
    link(*content, firstOverlay, secondOverlay);
    link(*content, secondOverlay, firstOverlay);
    content->links[voice] = Timeline::Link(&missing, 500);
    content->links[selfish] = Timeline::Link(selfish, 0);
    content->links[master] = Timeline::Link(overlay, -1000);
    Timeline::Object const* const timeline = offer(content);
    ASSERT_TRUE(waitUntil([timeline] { return timeline->composition != nullptr; }));

    auto const masterChainsEnd = [timeline] {
        for (auto const& entry : timeline->links)
        {
            Clip const* clip = entry.first;
            for (std::size_t step = 0; clip != nullptr && timeline->links.count(clip) != 0; ++step)
            {
                if (step > timeline->clips.size() || timeline->clips.count(clip) == 0)
                    return false;
                clip = timeline->links.at(clip).master;
            }
            if (timeline->clips.count(clip) == 0)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(masterChainsEnd());

    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(master).duration = 8000;
        for (Clip const* clip : {overlay, text, firstOverlay, secondOverlay, voice, selfish})
            edit->clips.at(clip).timestamp += 100;
    }
    settle();
    EXPECT_TRUE(masterChainsEnd());
    EXPECT_EQ(timeline->clips.at(master).duration, 8000);
    EXPECT_TRUE(lists(timeline, master));
    EXPECT_EQ(timeline->links.count(master), 0u);
}

// Overlays that an edit links to each other in a circle, with no video clip to follow, lose
// their links without the walk over the circle reading a link it has dropped.
TEST_F(TimelineEditing, CircleOfOverlaysWithoutVideoIsEditedSafely)
{
    Timeline::Object* const content = draft();
    Clip const* const first = place(*content, video(2000), OverlayTrack, 0, 2000, 0, 0);
    Clip const* const second = place(*content, video(2000), OverlayTrack, 500, 2000, 0, 1);
    Timeline::Object const* const timeline = offer(content);

    {
        TimelineEdit edit(editor, timeline);
        edit->clips.at(second).timestamp += 100;
        link(*edit, first, second);
        link(*edit, second, first);
    }

    EXPECT_EQ(timeline->clips.count(first), 1u);
    EXPECT_EQ(timeline->clips.count(second), 1u);
    EXPECT_EQ(timeline->links.count(first), 0u);
    EXPECT_EQ(timeline->links.count(second), 0u);
}

// ---------------------------------------------------------------------------------------------
// Removal

// A timeline whose last clip goes has nothing to play: its composition pointer goes back to
// none.
TEST_F(TimelineEditing, TimelineWithoutClipsPublishesNoComposition)
{
    Timeline::Object* const content = draft();
    Clip const* const clip = place(*content, video(5000), VideoTrack, 0, 5000);
    Timeline::Object const* const timeline = offer(content);
    ASSERT_TRUE(waitUntil([timeline] { return timeline->composition != nullptr; }));
    Composition::Object const* const composition = timeline->composition;

    {
        TimelineEdit edit(editor, timeline);
        edit->clips.erase(clip);
    }
    ASSERT_TRUE(waitUntil([timeline] { return timeline->composition == nullptr; }));
    EXPECT_EQ(composition->range->to, 0);
    EXPECT_EQ(composition->ranges, (std::set<Composition::Range const*>{composition->range}));
    EXPECT_EQ(engineOf(clip), nullptr);
}

// Removing a timeline empties it, announces its removal and takes every clip engine with the
// objects its clips owned along.
TEST_F(TimelineEditing, RemovedTimelineTakesItsClipEnginesAlong)
{
    Timeline::Object* const content = draft();
    Clip* const clipRecord = video(5000);
    clipRecord->transition = new CountedTransition("closing", deleted);
    Clip const* const clip = place(*content, clipRecord, VideoTrack, 0, 5000, 1000);
    Clip const* const text = place(*content, title(), TitleTrack, 1000, 2000);
    link(*content, text, clip);
    Timeline::Object const* const timeline = offer(content);
    ASSERT_TRUE(waitUntil([timeline] { return timeline->composition != nullptr; }));
    ASSERT_EQ(editor.records.count(timeline), 1u);

    remove(timeline);
    settle();

    EXPECT_EQ(editor.records.count(timeline), 0u);
    EXPECT_EQ(deleted["closing"], 1);
    EXPECT_EQ(engineOf(clip), nullptr);
    EXPECT_EQ(engineOf(text), nullptr);
}

// Follows the formats of timelines and counts their changes.
class FormatWatcher
    : public Media::View<Media::Video>
    , public Media::View<Media::Audio>
{
public:
    FormatWatcher()
        : Message::Details::Agent("FormatWatcher")
    {
    }

    int videoChanges = 0;
    int audioChanges = 0;
    int lastWidth = 0;

protected:
    using Media::View<Media::Video>::videoChanged;
    using Media::View<Media::Audio>::audioChanged;

    void videoChanged(Media::Video const* video, Media::Video const*) override
    {
        ++videoChanges;
        lastWidth = video->width;
    }

    void audioChanged(Media::Audio const*, Media::Audio const*) override
    {
        ++audioChanges;
    }
};

// The formats travel with a timeline's content; a change of them is also announced to the
// observers of the format records, one that keeps them announces nothing.
TEST_F(TimelineEditing, FormatChangesOfATimelineAreAnnouncedAsFormatChanges)
{
    Timeline::Object const* const timeline = emptyTimeline();
    FormatWatcher watcher;
    watcher.videoObserve(timeline);
    watcher.audioObserve(timeline);
    {
        TimelineEdit edit(editor, timeline);
        edit->width = 1920;
    }
    EXPECT_EQ(watcher.videoChanges, 1);
    EXPECT_EQ(watcher.lastWidth, 1920);
    EXPECT_EQ(watcher.audioChanges, 0);
    {
        TimelineEdit edit(editor, timeline);
        edit->sampleRate = 48000;
        place(*edit, video(4000), VideoTrack, 0, 2000);
    }
    EXPECT_EQ(watcher.videoChanges, 1);
    EXPECT_EQ(watcher.audioChanges, 1);
    watcher.videoForget(timeline);
    watcher.audioForget(timeline);
}

} // namespace
