#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace StateTest;
using Timeline::Clip;
using Timeline::LinkedAudioTrack;
using Timeline::MusicTrack;
using Timeline::OverlayTrack;
using Timeline::TitleTrack;
using Timeline::VideoSoundTrack;
using Timeline::VideoTrack;

class StateClipboard : public DocumentState
{
protected:
    void select(std::set<Clip const*> const& clips)
    {
        auto change = selection.selectionChange();
        for (Clip const* clip : selection.selection().selected)
            change.unselect(clip);
        for (Clip const* clip : clips)
            change.select(clip);
    }

    void copy(Document const* document, std::set<Clip const*> const& clips)
    {
        select(clips);
        requests.copyPaste(document, CopyPaste::Copy);
    }

    void paste(Document const* document, long long position)
    {
        requests.copyPaste(document, CopyPaste::Paste, position);
    }

    // The selected clips among those the document holds now.
    std::set<Clip const*> selected(Document const* document)
    {
        std::set<Clip const*> clips;
        for (Clip const* clip : selection.selectedOf(document))
        {
            if (document->clips.count(clip) != 0)
                clips.insert(clip);
        }
        return clips;
    }

    std::set<Clip const*> clipsOf(Document const* document) const
    {
        std::set<Clip const*> clips;
        for (auto const& entry : document->clips)
            clips.insert(entry.first);
        return clips;
    }

    // The clips of the document that `before` did not hold.
    std::set<Clip const*> newClips(Document const* document, std::set<Clip const*> const& before) const
    {
        std::set<Clip const*> added;
        for (Clip const* clip : clipsOf(document))
        {
            if (before.count(clip) == 0)
                added.insert(clip);
        }
        return added;
    }

    // The only clip of the track among the clips.
    Clip const* onTrack(Document const* document, std::set<Clip const*> const& clips, int number) const
    {
        Clip const* found = nullptr;
        for (Clip const* clip : clips)
        {
            if (document->clips.at(clip).track == number)
            {
                EXPECT_EQ(found, nullptr) << "two clips on track " << number;
                found = clip;
            }
        }
        return found;
    }

    StateWatcher requests{"Requests"};
    EditTest::ClipSelection selection;
};

// The sound of a video clip is copied only with its video clip, which takes every clip linked
// to it along; the clipboard decides canPaste.
TEST_F(StateClipboard, CopyTakesTheLinkedClipsOfAVideoClip)
{
    Document* const content = draft();
    Clip const* const picture = place(*content, video(8000), VideoTrack, 0, 4000);
    Clip const* const sound = place(*content, this->sound(8000), VideoSoundTrack, 0, 4000);
    Clip const* const text = place(*content, title(), TitleTrack, 1000, 2000);
    link(*content, sound, picture);
    link(*content, text, picture);
    Document const* const document = offer(content);
    requests.follow(document);

    copy(document, {sound});
    EXPECT_FALSE(requests.record.canPaste);
    requests.copyPaste(document, CopyPaste::Cut);
    EXPECT_EQ(document->clips.size(), 3u);
    std::set<Clip const*> const before = clipsOf(document);
    paste(document, 0);
    EXPECT_EQ(clipsOf(document), before);

    copy(document, {picture});
    EXPECT_TRUE(requests.record.canPaste);
    paste(document, 100000);
    std::set<Clip const*> const pasted = newClips(document, before);
    ASSERT_EQ(pasted.size(), 3u);
    Clip const* const newPicture = onTrack(document, pasted, VideoTrack);
    Clip const* const newText = onTrack(document, pasted, TitleTrack);
    ASSERT_NE(newPicture, nullptr);
    ASSERT_NE(newText, nullptr);
    ASSERT_NE(document->linkOf(newText), nullptr);
    EXPECT_EQ(document->linkOf(newText)->master, newPicture);
    EXPECT_EQ(document->clips.at(newText).timestamp, document->clips.at(newPicture).timestamp + 1000);
    EXPECT_EQ(selected(document), pasted);
}

// Where pasted video clips go: inside a clip it is split and the rest moves after the pasted
// block; in the overlap of two clips the block goes before the later one; past the end it is
// appended.
TEST_F(StateClipboard, PastedVideoGoesInsideOverlapsOrAfterTheTrack)
{
    struct Case
    {
        char const* name;
        long long position;
        std::vector<long long> durations;
        std::vector<long long> starts;
    };
    // The document: 4000 ms with a 1000 ms transition into 3000 ms; the clipboard: a copy of
    // the 3000 ms clip.
    Case const cases[] = {
        {"inside a clip", 1500, {1500, 3000, 2500, 3000}, {0, 1500, 4500, 6000}},
        {"in the overlap", 3500, {4000, 3000, 3000}, {0, 3000, 6000}},
        {"past the end", 60000, {4000, 3000, 3000}, {0, 3000, 6000}},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Document* const content = draft();
        place(*content, video(8000), VideoTrack, 0, 4000, 1000);
        Clip const* const later = place(*content, video(8000), VideoTrack, 3000, 3000);
        Document const* const document = offer(content);
        copy(document, {later});
        paste(document, row.position);
        std::vector<Clip const*> const clips = videoTrack(document);
        std::vector<long long> durations;
        for (Clip const* clip : clips)
            durations.push_back(document->clips.at(clip).duration);
        EXPECT_EQ(durations, row.durations);
        EXPECT_EQ(starts(document, clips), row.starts);
        remove(document);
    }
}

// Clips without a pasted master (the timeline links titles and overlays to the video under
// them by itself) keep their distances to the first pasted clip but start no
// later than 10 ms before the end of the video, where linked audio becomes independent
// instead; and none starts before 0, also on a document without video.
TEST_F(StateClipboard, ClipsOnTheirOwnKeepTheirDistancesWithinTheVideo)
{
    struct Case
    {
        char const* name;
        bool withVideo;
        long long position;
        std::vector<std::pair<int, long long>> copied;
        std::vector<std::pair<int, long long>> pasted;
    };
    Case const cases[] = {
        {"overlay and title", true, 9995, {{OverlayTrack, 3000}, {TitleTrack, 1000}},
         {{OverlayTrack, 9990}, {TitleTrack, 7995}}},
        {"linked audio past the limit", true, 9995, {{LinkedAudioTrack, 5000}}, {{MusicTrack, 9995}}},
        {"a title before the first pasted clip", true, 1000, {{OverlayTrack, 5000}, {TitleTrack, 0}},
         {{OverlayTrack, 1000}, {TitleTrack, 0}}},
        {"titles without video", false, 0, {{TitleTrack, 0}, {TitleTrack, 2000}}, {{TitleTrack, 0}, {TitleTrack, 0}}},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        Document* const content = draft();
        Clip const* picture = nullptr;
        if (row.withVideo)
            picture = place(*content, video(20000), VideoTrack, 0, 10000);
        std::set<Clip const*> copied;
        for (auto const& [track, start] : row.copied)
        {
            Clip* const clip = track == TitleTrack ? title() : track == OverlayTrack ? video(20000) : sound(20000);
            copied.insert(place(*content, clip, track, start, 1000));
            if (track == LinkedAudioTrack)
                link(*content, clip, picture);
        }
        Document const* const document = offer(content);
        std::set<Clip const*> const before = clipsOf(document);
        copy(document, copied);
        paste(document, row.position);
        std::multiset<std::pair<int, long long>> placed;
        for (Clip const* clip : newClips(document, before))
            placed.insert({document->clips.at(clip).track, document->clips.at(clip).timestamp});
        using Placements = std::multiset<std::pair<int, long long>>;
        EXPECT_EQ(placed, Placements(row.pasted.begin(), row.pasted.end()));
        remove(document);
    }
}

// The same clipboard pastes twice into two sets of clips; a cut clip whose file no clip plays
// any more is pasted with that file made anew.
TEST_F(StateClipboard, CutClipsArePastedWithTheirFileAgainAndAgain)
{
    auto* const file = new Media::File;
    Types::String const path("/media/beach.mov");
    file->path = &path;
    Document* const content = draft();
    place(*content, video(8000), VideoTrack, 0, 2000);
    Clip* const beach = video(20000);
    beach->file = file;
    place(*content, beach, VideoTrack, 2000, 3000);
    Document const* const document = offer(content);

    select({beach});
    requests.copyPaste(document, CopyPaste::Cut);
    ASSERT_EQ(videoTrack(document).size(), 1u);
    nextTurn();
    EXPECT_EQ(state->undoStack(document)->count(), 1);

    std::set<Clip const*> const before = clipsOf(document);
    paste(document, 60000);
    std::set<Clip const*> const first = newClips(document, before);
    nextTurn();
    paste(document, 60000);
    std::set<Clip const*> const both = newClips(document, before);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(both.size(), 2u);
    for (Clip const* clip : both)
    {
        ASSERT_NE(clip->file, nullptr);
        EXPECT_EQ(QString(*clip->file->path), "/media/beach.mov");
    }
    std::set<Clip const*> second = both;
    second.erase(*first.begin());
    EXPECT_EQ(selected(document), second) << "exactly the clips of the last paste are selected";
    nextTurn();
    requests.undoRedo(document, UndoRedo::Undo);
    EXPECT_EQ(clipsOf(document).size(), 2u) << "the second paste is undone on its own";
}

// A paste of nothing leaves the selection as it was.
TEST_F(StateClipboard, PastingNothingKeepsTheSelection)
{
    Document const* const document = documentWith({2000});
    Clip const* const clip = videoTrack(document)[0];
    select({clip});
    paste(document, 0);
    EXPECT_EQ(selected(document), std::set<Clip const*>{clip});
    EXPECT_EQ(document->clips.size(), 1u);
}

} // namespace
