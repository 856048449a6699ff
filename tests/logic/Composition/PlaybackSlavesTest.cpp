// How a playback output of a long composition asks for its clips' decoded streams: a few at a
// time, those its reader wants first, publishing before all have come; how an export's picture
// and sound do so from the start with a reader that waits for every piece.
#include "AnnouncedImages.h"
#include "StreamTestSupport.h"

#include "Composition/Controller.h"
#include "Composition/StreamProvider.h"
#include "Composition/Marker.h"
#include "Connection/Synchronizer.h"
#include "Media/SourceController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>

namespace PlaybackSlavesTest {

using namespace StreamTest;

using VideoTracks = TrackProvider<Media::Video, Zanvel::Proc::IStreamVideo>;

int constexpr videoLevel = 16;
int constexpr overlayLevel = 32;
int constexpr pieceCount = 40;
long long constexpr pieceMs = 100;
// The piece that a reader seeks to plays a track of its own, so that its request can be told.
int constexpr soughtPiece = 30;
// As many requests as a playback output leaves unanswered at a time, and as many first
// pieces as it waits for.
int constexpr unansweredLimit = 2;
int constexpr firstPieces = 8;
// As many as an export's output leaves unanswered.
int constexpr exportLimit = 8;

// Reads `stream` from `ms` on a thread of its own, as an output's reader does: whether it gave
// data.
template <class Stream>
std::future<bool> readFrom(boost::intrusive_ptr<Stream> const& stream, long long ms)
{
    return std::async(std::launch::async, [stream, ms] {
        stream->RequestSeek(ms * 1000, nullptr);
        stream->DoSeek();
        return stream->Read() != nullptr;
    });
}

// 40 pieces of 100 ms under a running controller, with a track provider that answers only
// when told to.
class PlaybackSlaves : public testing::Test
{
protected:
    PlaybackSlaves()
    {
        for (Media::Video* track : {&track, &soughtTrack})
        {
            track->width = 64;
            track->height = 48;
            tracks.serve(track);
        }
        tracks.answerAtOnce = false;
        for (int piece = 0; piece < pieceCount; ++piece)
        {
            Composition::Range const* const range = timeline.addRange(piece * pieceMs, (piece + 1) * pieceMs, videoLevel);
            timeline.connect(range, piece == soughtPiece ? &soughtClip : &clip);
        }
    }

    // The composition's play head, at `position`.
    void placePlayHead(long long position)
    {
        playHead.position = position;
        timeline.edit([this](Composition::Object& composition) {
            composition.marker = &playHead;
            composition.markers.insert(&playHead);
        });
    }

    // Answers the requests as they come until the consumer's stream is published.
    bool answerUntilAvailable(VideoConsumer const& consumer)
    {
        return pumpUntil([&] {
            tracks.answerWaiting();
            return consumer.isAvailable();
        });
    }

    // Answers the first pieces a round of requests at a time, then waits for the consumer's
    // stream to be published, answering nothing more: the later pieces stay unasked for,
    // however slowly the publication comes.
    bool answerTheFirstPieces(VideoConsumer const& consumer)
    {
        for (int answered = 0; answered < firstPieces; answered += unansweredLimit)
        {
            if (!pumpUntil([&] { return requests() >= answered + unansweredLimit; }))
                return false;
            tracks.answerWaiting();
        }
        return pumpUntil([&] { return consumer.isAvailable(); });
    }

    int requests() const
    {
        return tracks.requestsFor(&track) + tracks.requestsFor(&soughtTrack);
    }

    static std::set<long long> publishedVersions(VideoConsumer const& consumer)
    {
        std::set<long long> versions;
        for (VideoConsumer::Seen const& seen : consumer.seen)
        {
            if (seen.isAvailable)
                versions.insert(seen.version);
        }
        return versions;
    }

    Connection::Synchronizer synchronizer;
    std::unique_ptr<Media::SourceController> sourceController = std::make_unique<Media::SourceController>();
    Media::Video track;
    Media::Video soughtTrack;
    VideoTracks tracks;
    Composition::Controller controller;
    // Placed in the composition by placePlayHead.
    Composition::Marker playHead;
    CompositionBuilder timeline{pieceCount * pieceMs, false};
    Media::Source<Media::Video> clip = clipOf(&track, pieceMs);
    Media::Source<Media::Video> soughtClip = clipOf(&soughtTrack, pieceMs);
};

TEST_F(PlaybackSlaves, AskForAFewAtATimeAndPublishOnceTheFirstHaveCome)
{
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(pumpUntil([this] { return requests() > 0; }));
    settle();
    EXPECT_EQ(requests(), unansweredLimit);
    EXPECT_FALSE(consumer.isAvailable());

    for (int answered = unansweredLimit; answered < firstPieces; answered += unansweredLimit)
    {
        tracks.answerWaiting();
        settle();
        EXPECT_FALSE(consumer.isAvailable()) << answered << " pieces have their streams";
        EXPECT_EQ(requests(), answered + unansweredLimit) << "each answer asks for the next";
    }
    tracks.answerWaiting();
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable(); }));
    consumer.use(true);
    while (requests() < pieceCount)
    {
        tracks.answerWaiting();
        settle();
    }
    tracks.answerWaiting();
    settle();

    EXPECT_TRUE(consumer.isAvailable()) << "the later streams come in without a rebuild";
    EXPECT_EQ(publishedVersions(consumer), std::set<long long>{1});
}

// Before its reader has read, it starts where the play head stands.
TEST_F(PlaybackSlaves, TheFirstBuildWaitsForThePiecesFromThePlayHead)
{
    placePlayHead(soughtPiece * pieceMs + pieceMs / 2);
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(pumpUntil([this] { return requests() > 0; }));
    settle();
    EXPECT_EQ(tracks.requestsFor(&soughtTrack), 1) << "the piece at the play head is asked for first";

    for (int answered = unansweredLimit; answered < firstPieces; answered += unansweredLimit)
    {
        tracks.answerWaiting();
        settle();
        EXPECT_FALSE(consumer.isAvailable()) << answered << " pieces have their streams";
    }
    tracks.answerWaiting();
    EXPECT_TRUE(pumpUntil([&] { return consumer.isAvailable(); }));
    EXPECT_EQ(requests(), firstPieces + unansweredLimit) << "none of the pieces before the play head was asked for";
    timeline.edit([&](Composition::Object& composition) {
        composition.marker = nullptr;
        composition.markers.erase(&playHead);
    });
}

TEST_F(PlaybackSlaves, ThePieceAReaderSeeksToIsAskedForBeforeThoseBetween)
{
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(answerTheFirstPieces(consumer));
    consumer.use(true);
    ASSERT_EQ(tracks.requestsFor(&soughtTrack), 0);

    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream = consumer.record->impl;
    std::future<bool> const read = readFrom(stream, soughtPiece * pieceMs + pieceMs / 2);

    EXPECT_TRUE(pumpUntil([this] { return tracks.requestsFor(&soughtTrack) == 1; }));
    EXPECT_LT(requests(), soughtPiece) << "the pieces before it are not all asked for yet";
    tracks.answerWaiting();
    EXPECT_TRUE(pumpUntil([&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
}

// A track provider that has the stream at hand answers inside the request and sends no change
// after it: the piece still takes the clip's stream.
TEST_F(PlaybackSlaves, APieceAnsweredInsideItsRequestTakesTheClipsStream)
{
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(answerTheFirstPieces(consumer));
    consumer.use(true);
    ASSERT_EQ(tracks.requestsFor(&soughtTrack), 0);
    tracks.answerAtOnce = true;
    tracks.answerSilently = true;

    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream = consumer.record->impl;
    std::future<bool> const read = readFrom(stream, soughtPiece * pieceMs + pieceMs / 2);
    ASSERT_TRUE(pumpUntil([&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));

    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const answer = tracks.answerFor(&soughtTrack);
    ASSERT_NE(answer, nullptr);
    // Its record and this test hold it, and the piece's clip stream, built from it.
    EXPECT_GT(answer->GetRefCount(), 2) << "the piece still plays its stand-in";
}

// The player shows a still picture at most at the output's size, an export at any size (the
// picture may be zoomed into).
TEST_F(PlaybackSlaves, APlaybackOutputAsksForStillPicturesCoveringItsSizeAndAnExportForFullSize)
{
    using Cover = std::pair<unsigned, unsigned>;
    auto const outputSize = [this] {
        return Cover{static_cast<unsigned>(timeline.video.width), static_cast<unsigned>(timeline.video.height)};
    };
    for (bool const forExport : {false, true})
    {
        SCOPED_TRACE(forExport ? "export" : "playback");
        tracks.covers.clear();
        timeline.video.forExport = forExport;
        VideoConsumer consumer(&timeline.video);
        ASSERT_TRUE(answerUntilAvailable(consumer));
        std::set<Cover> const expected{forExport ? Cover{0, 0} : outputSize()};
        EXPECT_EQ(tracks.covers, expected);
    }
}

// Pictures decoded for a larger output still serve a smaller one.
TEST_F(PlaybackSlaves, OnlyALargerOutputAsksForTheStillPicturesAgain)
{
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(answerUntilAvailable(consumer));
    int const asked = requests();
    int const width = timeline.video.width;

    timeline.changeVideoFormat(&timeline.video, width / 2);
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable() && consumer.record->version == 2; }));
    EXPECT_EQ(requests(), asked);

    timeline.changeVideoFormat(&timeline.video, width * 2);
    EXPECT_TRUE(pumpUntil([&] {
        tracks.answerWaiting();
        return tracks.covers.count({static_cast<unsigned>(width * 2), static_cast<unsigned>(timeline.video.height)}) == 1;
    }));
}

// Once published, the pieces further on than urgentAheadMs from the reader are asked for in the
// background, once the urgent ones have all come; background requests left unanswered hold no
// urgent one back.
TEST_F(PlaybackSlaves, PiecesFarAheadOfTheReaderAreAskedForInTheBackground)
{
    using Record = VideoTracks::Record;
    int constexpr urgentPieces = static_cast<int>(
        Composition::StreamProvider<Media::Video, Zanvel::Proc::IStreamVideo, Composition::EngineVideo>::urgentAheadMs / pieceMs);
    int constexpr wantedPiece = 36;
    ASSERT_LT(urgentPieces + unansweredLimit, wantedPiece);
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(answerTheFirstPieces(consumer));
    consumer.use(true);
    while (requests() < urgentPieces + unansweredLimit)
    {
        int const asked = requests();
        tracks.answerWaiting(Task::Object::Urgent);
        ASSERT_TRUE(pumpUntil([&] { return requests() > asked; }));
        settle();
    }
    std::vector<Record::Priority> expected(urgentPieces, Task::Object::Urgent);
    expected.insert(expected.end(), unansweredLimit, Task::Object::Background);
    EXPECT_EQ(tracks.priorities, expected);

    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream = consumer.record->impl;
    std::future<bool> const read = readFrom(stream, wantedPiece * pieceMs + pieceMs / 2);
    EXPECT_TRUE(pumpUntil([&] { return requests() == urgentPieces + 2 * unansweredLimit; }))
        << "the wanted piece and the one after it are asked for beside the background requests";
    settle();
    expected.insert(expected.end(), unansweredLimit, Task::Object::Urgent);
    EXPECT_EQ(tracks.priorities, expected);
    tracks.answerWaiting();
    EXPECT_TRUE(pumpUntil([&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
}

// While its consumer plays, the pieces near the reader are still asked for, also those that the
// moving play head brings near, and those a reader wants; the pieces far ahead wait until the
// play stops.
TEST_F(PlaybackSlaves, PiecesFarAheadOfTheReaderWaitWhileTheConsumerPlays)
{
    int constexpr urgentPieces = static_cast<int>(
        Composition::StreamProvider<Media::Video, Zanvel::Proc::IStreamVideo, Composition::EngineVideo>::urgentAheadMs / pieceMs);
    int constexpr wantedPiece = 36;
    auto const allUrgent = [this] {
        return std::all_of(tracks.priorities.begin(), tracks.priorities.end(),
                           [](auto priority) { return priority == Task::Object::Urgent; });
    };
    // Answers until no more requests come.
    auto const answerAll = [this] {
        for (int asked = -1; requests() != asked;)
        {
            asked = requests();
            tracks.answerWaiting();
            settle();
        }
    };
    int constexpr movedPieces = 2;
    placePlayHead(0);
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(answerTheFirstPieces(consumer));
    consumer.use(true);
    consumer.play(true);
    answerAll();
    EXPECT_EQ(requests(), urgentPieces);
    EXPECT_TRUE(allUrgent()) << "nothing was asked for in the background";

    // The player moves the play head as it plays, with no change to the composition.
    playHead.position = movedPieces * pieceMs;
    EXPECT_TRUE(pumpUntil([&] { return requests() > urgentPieces; })) << "the pieces it brought near";
    answerAll();
    EXPECT_EQ(requests(), urgentPieces + movedPieces);

    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream = consumer.record->impl;
    std::future<bool> const read = readFrom(stream, wantedPiece * pieceMs + pieceMs / 2);
    EXPECT_TRUE(pumpUntil([&] { return requests() > urgentPieces; })) << "the wanted piece is asked for";
    answerAll();
    EXPECT_TRUE(pumpUntil([&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    int const asked = requests();
    EXPECT_LT(asked, pieceCount);
    EXPECT_TRUE(allUrgent()) << "nothing was asked for in the background";

    consumer.play(false);
    EXPECT_TRUE(pumpUntil([&] { return requests() == asked + unansweredLimit; }))
        << "the pieces far ahead are asked for once the play stops";
    settle();
    EXPECT_EQ(requests(), asked + unansweredLimit);
    std::vector<VideoTracks::Record::Priority> const background(unansweredLimit, Task::Object::Background);
    EXPECT_TRUE(std::equal(background.begin(), background.end(), tracks.priorities.end() - unansweredLimit));
    timeline.edit([&](Composition::Object& composition) {
        composition.marker = nullptr;
        composition.markers.erase(&playHead);
    });
}

// Its reader asks for the pieces it needs, wherever an edit moved them.
TEST_F(PlaybackSlaves, ALaterBuildWaitsForNone)
{
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(answerUntilAvailable(consumer));
    int const asked = requests();
    ASSERT_LT(asked, pieceCount);

    // An overlay clip over the first piece: the first of the pieces in start order has no stream.
    timeline.connect(timeline.addRange(0, pieceMs, overlayLevel), &clip);

    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable() && consumer.record->version == 2; }));
    EXPECT_EQ(requests(), asked) << "nothing was answered meanwhile";
}

// An export reads from the start wherever the play head stands, and needs its pieces faster
// than a play: a few more at a time, each urgent; the rest come in without a rebuild, and a
// reader of a piece still without its stream waits for it.
TEST_F(PlaybackSlaves, AnExportsVideoAsksForItsPiecesFromTheStartAndPublishesOnceTheFirstHaveCome)
{
    placePlayHead(soughtPiece * pieceMs + pieceMs / 2);
    timeline.video.forExport = true;
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(pumpUntil([this] { return requests() > 0; }));
    settle();
    EXPECT_EQ(requests(), exportLimit);
    EXPECT_EQ(tracks.requestsFor(&soughtTrack), 0) << "the play head's piece is not asked for first";
    EXPECT_FALSE(consumer.isAvailable());

    tracks.answerWaiting();
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable(); }));
    consumer.use(true);
    ASSERT_LT(requests(), soughtPiece);
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream = consumer.record->impl;
    std::future<bool> const read = readFrom(stream, soughtPiece * pieceMs + pieceMs / 2);
    // Longer than a playback reader waits for a piece.
    using Provider = Composition::StreamProvider<Media::Video, Zanvel::Proc::IStreamVideo, Composition::EngineVideo>;
    pumpUntil([] { return false; }, 2 * Provider::pendingPieceWaitMs);
    EXPECT_EQ(read.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the reader waits";

    while (requests() < pieceCount)
    {
        tracks.answerWaiting();
        settle();
    }
    tracks.answerWaiting();
    ASSERT_TRUE(pumpUntil([&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const answer = tracks.answerFor(&soughtTrack);
    ASSERT_NE(answer, nullptr);
    EXPECT_GT(answer->GetRefCount(), 2) << "the piece plays its clip's stream";
    EXPECT_TRUE(std::all_of(tracks.priorities.begin(), tracks.priorities.end(),
                            [](auto priority) { return priority == Task::Object::Urgent; }));
    EXPECT_EQ(tracks.covers, (std::set<std::pair<unsigned, unsigned>>{{0, 0}})) << "pictures at full size";
    EXPECT_EQ(publishedVersions(consumer), std::set<long long>{1});
    timeline.edit([&](Composition::Object& composition) {
        composition.marker = nullptr;
        composition.markers.erase(&playHead);
    });
}

// Only the GUI thread fills the pieces in, and an export that stops waits there for its reader:
// letting the stream go ends the pieces it may wait for.
TEST_F(PlaybackSlaves, AnExportThatLetsItsStreamGoEndsTheWaitOfItsReader)
{
    timeline.video.forExport = true;
    VideoConsumer consumer(&timeline.video);
    ASSERT_TRUE(pumpUntil([this] { return requests() == exportLimit; }));
    tracks.answerWaiting();
    ASSERT_TRUE(pumpUntil([&] { return consumer.isAvailable(); }));
    consumer.use(true);
    ASSERT_EQ(tracks.requestsFor(&soughtTrack), 0);
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream = consumer.record->impl;
    std::future<bool> const read = readFrom(stream, soughtPiece * pieceMs + pieceMs / 2);
    ASSERT_TRUE(pumpUntil([this] { return tracks.requestsFor(&soughtTrack) == 1; })) << "the reader waits for it";

    consumer.use(false);
    EXPECT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    consumer.remove();
}

// An export right after the open: the player's pieces further on and every preview wait for the
// export's end, and then each piece gets its preview; the export's own requests want none.
TEST_F(PlaybackSlaves, ThePlayersBackgroundRequestsAndThePreviewsWaitForAnExport)
{
    tracks.withPreviews = true;
    AnnouncedImages images(timeline.composition());
    VideoConsumer player(&timeline.video);
    ASSERT_TRUE(answerTheFirstPieces(player));
    player.use(true);
    settle();
    std::size_t const previewed = images.ranges.size();
    ASSERT_LT(previewed, std::size_t(pieceCount));

    Media::Video exportFormat = timeline.video;
    exportFormat.forExport = true;
    timeline.addVideoOutput(&exportFormat);
    auto exporter = std::make_unique<VideoConsumer>(&exportFormat);
    ASSERT_TRUE(pumpUntil([&] {
        tracks.answerWaiting();
        return exporter->isAvailable();
    }));
    exporter->use(true);
    int const asked = requests();
    for (int round = 0; round < 5; ++round)
    {
        tracks.answerWaiting();
        settle();
    }
    EXPECT_EQ(tracks.withoutPreview, pieceCount) << "each of the export's pieces and none of the player's";
    EXPECT_EQ(requests(), asked) << "the player asked for no piece further on";
    EXPECT_EQ(images.ranges.size(), previewed) << "no preview was made during the export";

    // As the export ends: its output is withdrawn while in use, then its request removed.
    timeline.removeVideoOutput(&exportFormat);
    settle();
    exporter.reset();
    EXPECT_TRUE(pumpUntil([&] {
        tracks.answerWaiting();
        return images.ranges.size() == std::size_t(pieceCount);
    })) << images.ranges.size() << " of the pieces have their previews";
}

// The composition's own sound, which its player plays, and an export's sound are published like
// their pictures before every clip has its decoded stream: the played sound asks for a few clips
// at a time from the play head, the export's for more from the start; a reader of the export's
// sound waits for a clip still without its stream, as long as it takes, and then plays it.
TEST_F(PlaybackSlaves, TheCompositionsSoundAndAnExportsSoundArePublishedEarly)
{
    using AudioTracks = TrackProvider<Media::Audio, Zanvel::Proc::IStreamAudio>;
    Media::Audio soundTrack;
    AudioTracks sounds;
    sounds.serve(&soundTrack);
    sounds.answerAtOnce = false;
    Media::Source<Media::Audio> const sound = clipOf(&soundTrack, pieceMs);
    for (Composition::Range const* range : timeline.composition()->ranges)
    {
        if (range != timeline.composition()->range)
            timeline.connect(range, &sound);
    }
    Media::Audio exported = timeline.audio;
    exported.forExport = true;
    timeline.addAudioOutput(&exported);

    AudioConsumer played(&timeline.audio);
    AudioConsumer exporting(&exported);
    ASSERT_TRUE(pumpUntil([&] { return sounds.requestsFor(&soundTrack) >= exportLimit + unansweredLimit; }));
    settle();
    EXPECT_EQ(sounds.requestsFor(&soundTrack), exportLimit + unansweredLimit)
        << "the export's sound asks for a few clips more than the played sound";
    EXPECT_FALSE(played.isAvailable());
    EXPECT_FALSE(exporting.isAvailable());

    for (int round = 0; round < firstPieces && !(played.isAvailable() && exporting.isAvailable()); ++round)
    {
        sounds.answerWaiting();
        settle();
    }
    ASSERT_TRUE(pumpUntil([&] { return played.isAvailable() && exporting.isAvailable(); }))
        << "the first clips are enough for either";
    EXPECT_LT(sounds.requestsFor(&soundTrack), 2 * pieceCount);

    played.use(true);
    exporting.use(true);
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> const stream = exporting.record->impl;
    std::future<bool> read = readFrom(stream, (pieceCount - 1) * pieceMs);
    // Longer than a playback reader waits for a piece.
    using Provider = Composition::StreamProvider<Media::Audio, Zanvel::Proc::IStreamAudio, Composition::EngineAudio>;
    pumpUntil([] { return false; }, 2 * Provider::pendingPieceWaitMs);
    EXPECT_EQ(read.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the reader waits";

    ASSERT_TRUE(pumpUntil([&] {
        sounds.answerWaiting();
        return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    EXPECT_TRUE(read.get());
    EXPECT_EQ(played.record->version, 1) << "the later streams come in without a rebuild";
    EXPECT_EQ(exporting.record->version, 1);
    exporting.use(false);
}

} // namespace PlaybackSlavesTest
