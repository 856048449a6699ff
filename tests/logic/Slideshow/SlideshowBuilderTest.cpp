/*
 * Runs SlideshowBuilder against real timeline and composition controllers and checks the clips it
 * places on the video and music tracks. The stock transitions, the beat detection and the owner of
 * the timeline's files are replaced by small message agents in the fixture, so a build needs no
 * real media. Tests make records with slide() and music(), call build() and read the tracks back.
 * build() handles events while it waits and returns once the build has ended, so whatever must
 * happen in the middle of a build is queued with a zero timer before the call.
 */
#include "TestWaits.h"

#include "Slideshow/Audio.h"
#include "Slideshow/Object.h"
#include "Slideshow/Slide.h"
#include "Slideshow/SlideshowBuilder.h"

#include "BeatDetection/CancelRequest.h"
#include "BeatDetection/DetectRequest.h"
#include "BeatDetection/DetectionNotification.h"
#include "BeatDetection/Object.h"
#include "Composition/Controller.h"
#include "Composition/Object.h"
#include "Connection/Synchronizer.h"
#include "EditorCollection/Container.h"
#include "EditorCollection/GetStockCollectionNotification.h"
#include "EditorCollection/GetStockCollectionRequest.h"
#include "Effect/Transpose.h"
#include "Media/File.h"
#include "Media/View.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Transition/Object.h"
#include "Types/String.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <map>
#include <memory>
#include <vector>

namespace {

// Stands in for the stock transitions collection.
class StockTransitions
    : public Message::Subscriber<EditorCollection::GetStockCollectionRequest<Transition::Object>>
    , public Message::Publisher<EditorCollection::GetStockCollectionNotification<Transition::Object>>
{
public:
    StockTransitions()
        : Message::Details::Agent("StockTransitions")
    {
        subscribe(static_cast<Transition::Object const*>(nullptr));
        // Both transitions carry the same tag, so a test of the Random pack can check the tag
        // whichever of them is picked. The container holds pointers into the member array.
        for (Transition::Object& transition : transitions)
        {
            transition.tag = "dissolve";
            container.items.push_back(&transition);
        }
    }

    ~StockTransitions() override
    {
        unsubscribe(static_cast<Transition::Object const*>(nullptr));
    }

private:
    void notify(EditorCollection::GetStockCollectionRequest<Transition::Object> const& request) override
    {
        EditorCollection::GetStockCollectionNotification<Transition::Object> answer;
        answer.target = request.target;
        answer.container = &container;
        publish(answer);
    }

    Transition::Object transitions[2];
    EditorCollection::Container<Transition::Object> container;
};

// Stands in for the beat detection controller: answers each detection with what the test set
// for the audio, at once or when the test lets it.
class BeatDetectionStandIn
    : public Message::Subscriber<BeatDetection::DetectRequest, BeatDetection::CancelRequest>
    , public Message::Publisher<BeatDetection::DetectionNotification>
{
public:
    BeatDetectionStandIn()
        : Message::Details::Agent("BeatDetectionStandIn")
    {
        // Subscribing with null brings in the requests for any audio, which is why the handlers
        // look at request.target; the destructor unsubscribes with the same null.
        subscribe(static_cast<Media::Audio const*>(nullptr));
    }

    ~BeatDetectionStandIn() override
    {
        unsubscribe(static_cast<Media::Audio const*>(nullptr));
    }

    // Whether a cancel is answered inside the request, as one of a detection still waiting for
    // its stream is.
    bool cancelAtOnce = true;

    // Publishes one detection state for the audio. Beats are attached just when there are some, so
    // a Finished with an empty map goes out without an object, which is how the tests play music
    // in which nothing was found.
    void tell(Media::Audio const* audio, BeatDetection::DetectionNotification::State state, double progress,
              std::map<long long, double> const& beats = {})
    {
        BeatDetection::DetectionNotification notification;
        notification.target = audio;
        notification.state = state;
        notification.progress = progress;
        if (!beats.empty())
        {
            notification.object = new BeatDetection::Object;
            notification.object->beats = beats;
        }
        publish(notification);
    }

    // Beats (µs) answered at once; audios without an entry are answered by the test.
    std::map<Media::Audio const*, std::map<long long, double>> answers;
    std::vector<Media::Audio const*> asked;

private:
    void notify(BeatDetection::DetectRequest const& request) override
    {
        asked.push_back(request.target);
        // An audio without an entry gets no reply here, and its detection stays open until the
        // test calls tell() or the builder cancels it.
        auto const answer = answers.find(request.target);
        if (answer != answers.end())
            tell(request.target, BeatDetection::DetectionNotification::Finished, 1.0, answer->second);
    }

    void notify(BeatDetection::CancelRequest const& request) override
    {
        // The late answer goes out through the event loop after this request has returned. It
        // copies the audio pointer, because the reference to the request is no longer valid by
        // then.
        if (cancelAtOnce)
            tell(request.target, BeatDetection::DetectionNotification::Cancelled, 0.0);
        else
            QTimer::singleShot(0, [this, audio = request.target] {
                tell(audio, BeatDetection::DetectionNotification::Cancelled, 0.0);
            });
    }
};

class TimelineOffer : public Message::View<Timeline::Object>
{
public:
    TimelineOffer()
        : Message::Details::Agent("TimelineOffer")
    {
    }

    void offer(Timeline::Object* timeline)
    {
        doAdd(timeline, false);
    }

    void drop(Timeline::Object const* timeline)
    {
        doRemove(timeline);
    }
};

// Stands in for the media controller as the owner of the files the timeline's clips bring:
// keeps them while they are listed and frees each when it is removed.
class TimelineFiles : public Media::View<Media::File>
{
public:
    TimelineFiles()
        : Message::Details::Agent("TimelineFiles")
    {
        owner.adder.subscribe(static_cast<Media::File const*>(nullptr));
    }

    ~TimelineFiles() override
    {
        owner.adder.unsubscribe(static_cast<Media::File const*>(nullptr));
    }

protected:
    void removeRequested(Media::File* file) override
    {
        // The base class takes the file off its list first, while the pointer is still good; the
        // delete has to come last.
        Media::View<Media::File>::removeRequested(file);
        delete file;
    }
};

// A media file with its own composition, as the media controller keeps an opened one.
struct OpenedMedia
{
    // The members are linked to each other by address, so an OpenedMedia must stay where it was
    // made. The fixture holds each one through a unique_ptr, and a growing vector then moves just
    // the pointers. Photos pass a length of 0.
    OpenedMedia(QString const& name, long long length)
        : path(name)
    {
        file.path = &path;
        file.isOpened = true;
        file.length = length;
        composition.audio = &audio;
        file.composition = &composition;
    }

    Types::String path;
    Media::Audio audio;
    Composition::Object composition;
    Media::File file;
};

struct Placed
{
    long long timestamp;
    long long duration;
    long long transitionDuration;
    Timeline::Clip const* clip;
};

class SlideshowBuilding : public testing::Test
{
protected:
    SlideshowBuilding()
    {
        offer.offer(timeline);
    }

    ~SlideshowBuilding() override
    {
        offer.drop(timeline);
        pumpAWhile();
    }

    // Makes a photo that counts as opened, wraps it in a slide turned by `angle` and appends it to
    // `show`. The number in the name counts all media made so far, music included: music after two
    // slides is music2.wav. Tests with a slideshow of their own use just the returned pointer.
    Slideshow::Slide const* slide(int angle = 0)
    {
        media.push_back(std::make_unique<OpenedMedia>(QString("photo%1.jpg").arg(media.size()), 0));
        slides.push_back(std::make_unique<Slideshow::Slide>());
        slides.back()->file = &media.back()->file;
        slides.back()->name = &media.back()->path;
        slides.back()->angle = angle;
        show.slides.push_back(slides.back().get());
        return slides.back().get();
    }

    // Makes music that plays from `start` to `end` (ms). `end` is also the length of the file, and
    // equal values give an empty part.
    Slideshow::Audio const* music(long long start, long long end)
    {
        media.push_back(std::make_unique<OpenedMedia>(QString("music%1.wav").arg(media.size()), end));
        audios.push_back(std::make_unique<Slideshow::Audio>());
        Slideshow::Audio& audio = *audios.back();
        audio.file = &media.back()->file;
        audio.sourceDuration = end;
        audio.startPosition = start;
        audio.endPosition = end;
        show.audios.push_back(&audio);
        return &audio;
    }

    // The audio that a detection request names: the one inside the file's composition, not the
    // slideshow's record. `answers` and tell() are keyed by it.
    static Media::Audio const* analysed(Slideshow::Audio const* audio)
    {
        return audio->file->composition->audio;
    }

    // Lists the clips in the order of trackTiming(), with the timing copied from the timeline's
    // own entry for the clip. at() throws if a clip on the track has no such entry.
    std::vector<Placed> track(int number) const
    {
        std::vector<Placed> placed;
        for (auto const& [start, clip] : timeline->trackTiming(number))
        {
            Timeline::ClipTiming const& timing = timeline->clips.at(clip);
            placed.push_back({timing.timestamp, timing.duration, timing.transitionDuration, clip});
        }
        return placed;
    }

    Connection::Synchronizer synchronizer;
    TimelineFiles files;
    Composition::Controller compositions;
    Timeline::Controller timelines;
    TimelineOffer offer;
    StockTransitions stock;
    BeatDetectionStandIn beats;
    Timeline::Object* const timeline = new Timeline::Object;
    std::vector<std::unique_ptr<OpenedMedia>> media;
    std::vector<std::unique_ptr<Slideshow::Slide>> slides;
    std::vector<std::unique_ptr<Slideshow::Audio>> audios;
    Slideshow::Object show;
};

std::vector<long long> startsOf(std::vector<Placed> const& placed)
{
    std::vector<long long> values;
    for (Placed const& clip : placed)
        values.push_back(clip.timestamp);
    return values;
}

std::vector<long long> durationsOf(std::vector<Placed> const& placed)
{
    std::vector<long long> values;
    for (Placed const& clip : placed)
        values.push_back(clip.duration);
    return values;
}

TEST_F(SlideshowBuilding, SlidesWithTransitionsOverlapAndTheMusicRepeatsUntilItIsCutToTheirEnd)
{
    show.transitionPack = Transition::Random;
    show.adjustSlidesToBeats = false;
    for (int index = 0; index < 3; ++index)
        slide();
    music(0, 5000);
    SlideshowBuilder builder(timeline);
    int done = 0;
    QObject::connect(&builder, &SlideshowBuilder::done, [&done] { ++done; });
    builder.build(&show);

    EXPECT_EQ(builder.state, SlideshowBuilder::Built);
    EXPECT_EQ(done, 1);
    std::vector<Placed> const pictures = track(Timeline::VideoTrack);
    ASSERT_EQ(pictures.size(), 3u);
    // The first slide gets 4000 plus half a transition, the others 4000 plus a half at either end.
    // Neighbours overlap by 2000, so the total is 5000 + 6000 + 6000 - 2 * 2000 = 13000, and the
    // 5000 of music is laid twice in full and once cut to 3000.
    EXPECT_EQ(durationsOf(pictures), (std::vector<long long>{5000, 6000, 6000}));
    for (Placed const& picture : pictures)
    {
        EXPECT_EQ(picture.transitionDuration, 2000);
        ASSERT_NE(picture.clip->transition, nullptr);
        EXPECT_EQ(picture.clip->transition->tag, "dissolve");
        EXPECT_TRUE(picture.clip->effects.empty());
    }
    EXPECT_EQ(builder.totalDuration(), 13000);
    std::vector<Placed> const sound = track(Timeline::MusicTrack);
    EXPECT_EQ(startsOf(sound), (std::vector<long long>{0, 5000, 10000}));
    EXPECT_EQ(durationsOf(sound), (std::vector<long long>{5000, 5000, 3000}));
}

// Music as long as the slides, longer, or silent: no clip is added after the slides' end and
// no clip is lengthened.
TEST_F(SlideshowBuilding, MusicEndsWithTheSlidesWithoutExtraOrEmptyClips)
{
    struct Case
    {
        std::vector<std::pair<long long, long long>> parts;
        std::vector<long long> starts;
        std::vector<long long> durations;
    };
    // Two slides of 4000 give 8000 to fill. Music of 20000 is cut there, the part from 1000 to
    // 5000 fits twice, and parts of zero length place nothing. In the last case the empty part is
    // passed over and the other repeats as 3000, 3000 and 2000.
    std::vector<Case> const cases = {
        {{{0, 8000}}, {0}, {8000}},
        {{{0, 20000}}, {0}, {8000}},
        {{{1000, 5000}}, {0, 4000}, {4000, 4000}},
        {{{0, 0}, {3000, 3000}}, {}, {}},
        {{{0, 0}, {0, 3000}}, {0, 3000, 6000}, {3000, 3000, 2000}},
    };
    for (Case const& entry : cases)
    {
        // Each case takes a fresh timeline, since clips left from the case before would be read
        // back with the new ones.
        Timeline::Object* const target = new Timeline::Object;
        offer.offer(target);
        Slideshow::Object shown;
        shown.adjustSlidesToBeats = false;
        shown.slides = {slide(), slide()};
        for (auto const& [start, end] : entry.parts)
            shown.audios.push_back(music(start, end));
        SlideshowBuilder builder(target);
        builder.build(&shown);
        std::vector<long long> starts;
        std::vector<long long> durations;
        for (auto const& [start, clip] : target->trackTiming(Timeline::MusicTrack))
        {
            starts.push_back(start);
            durations.push_back(target->clips.at(clip).duration);
        }
        std::string const label = std::to_string(entry.parts.size()) + " parts, the first from "
                                  + std::to_string(entry.parts[0].first) + " to " + std::to_string(entry.parts[0].second);
        EXPECT_EQ(starts, entry.starts) << label;
        EXPECT_EQ(durations, entry.durations) << label;
        offer.drop(target);
    }
}

TEST_F(SlideshowBuilding, WithoutAPackEverySlideLastsTheDefaultAndATurnedSlideCarriesItsTurn)
{
    show.adjustSlidesToBeats = false;
    slide(0);
    slide(90);
    SlideshowBuilder builder(timeline);
    builder.build(&show);

    std::vector<Placed> const pictures = track(Timeline::VideoTrack);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(durationsOf(pictures), (std::vector<long long>{4000, 4000}));
    EXPECT_EQ(pictures[0].clip->transition, nullptr);
    EXPECT_TRUE(pictures[0].clip->effects.empty());
    // The turn is an effect on the clip and leaves the file alone; a slide with angle 0 gets no
    // effect.
    ASSERT_EQ(pictures[1].clip->effects.size(), 1u);
    auto const* const turn = dynamic_cast<Effect::Transpose const*>(pictures[1].clip->effects.front());
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->angle, 90);
    EXPECT_NE(pictures[1].clip->file, slides[1]->file) << "the timeline opens a file record of its own";
    EXPECT_EQ(QString(*pictures[1].clip->pathOriginal), "photo1.jpg");
    EXPECT_TRUE(track(Timeline::MusicTrack).empty());
}

TEST_F(SlideshowBuilding, BeatModeCutsSlidesAtTheSpacedBeatsOfTheRepeatedMusic)
{
    // Beat mode needs no switch here, because adjustSlidesToBeats starts out true; the minimum is
    // what spaces the cuts.
    show.slideMinDuration = 2000;
    for (int index = 0; index < 3; ++index)
        slide();
    Slideshow::Audio const* const song = music(0, 6000);
    // Beats are in µs, slide times in ms. The beat at 1200 is too near the start for a minimum of
    // 2000, 3500 is taken, and 5600 is 2100 later and taken too. In the repeat, 6000 + 1200 = 7200
    // is just 1600 after 5600, so the last slide runs to 6000 + 3500 = 9500.
    beats.answers[analysed(song)] = {{1200000, 0.5}, {3500000, 0.7}, {5600000, 0.6}};
    SlideshowBuilder builder(timeline);
    builder.build(&show);

    ASSERT_EQ(builder.state, SlideshowBuilder::Built);
    std::vector<Placed> const pictures = track(Timeline::VideoTrack);
    EXPECT_EQ(startsOf(pictures), (std::vector<long long>{0, 3500, 5600}));
    EXPECT_EQ(builder.totalDuration(), 9500);
    std::vector<Placed> const sound = track(Timeline::MusicTrack);
    EXPECT_EQ(startsOf(sound), (std::vector<long long>{0, 6000}));
    EXPECT_EQ(durationsOf(sound), (std::vector<long long>{6000, 3500}));
    for (Placed const& clip : sound)
    {
        ASSERT_NE(clip.clip->rhythm, nullptr);
        EXPECT_EQ(clip.clip->rhythm->interval, 2000);
        EXPECT_EQ(clip.clip->rhythm->beats.size(), 3u) << "each clip keeps the unfiltered beats";
    }
}

// Music whose detection found nothing, or that cannot be analysed at all, still ends the build:
// slides then follow the default duration, and the music repeats under them as in normal mode.
TEST_F(SlideshowBuilding, BeatModeWithoutBeatsGoesOnWithTheDefaultDuration)
{
    for (bool const analysable : {true, false})
    {
        Timeline::Object* const target = new Timeline::Object;
        offer.offer(target);
        Slideshow::Object shown;
        shown.slides = {slide(), slide()};
        Slideshow::Audio const* const song = music(0, 3000);
        shown.audios = {song};
        // An empty answer finishes the detection without beats; a composition without audio leaves
        // nothing to detect. media.back() is the song's entry, as music() was the last to add one.
        if (analysable)
            beats.answers[analysed(song)] = {};
        else
            media.back()->composition.audio = nullptr;
        SlideshowBuilder builder(target);
        builder.build(&shown);
        EXPECT_EQ(builder.state, SlideshowBuilder::Built) << analysable;
        std::vector<long long> starts;
        for (auto const& [start, clip] : target->trackTiming(Timeline::VideoTrack))
            starts.push_back(start);
        EXPECT_EQ(starts, (std::vector<long long>{0, 4000})) << analysable;
        std::vector<long long> music;
        for (auto const& [start, clip] : target->trackTiming(Timeline::MusicTrack))
            music.push_back(target->clips.at(clip).duration);
        EXPECT_EQ(music, (std::vector<long long>{3000, 3000, 2000})) << "no slide in silence";
        offer.drop(target);
    }
}

TEST_F(SlideshowBuilding, ProgressIsTheMeanPercentOfTheDetections)
{
    slide();
    Slideshow::Audio const* const first = music(0, 3000);
    Slideshow::Audio const* const second = music(0, 3000);
    SlideshowBuilder builder(timeline);
    std::vector<int> reported;
    // Neither detection has an answer set, so build() would go on waiting for them; cancelling
    // both from inside the report lets it return.
    QObject::connect(&builder, &SlideshowBuilder::progress, [&](int minimum, int maximum, int value) {
        EXPECT_EQ(minimum, 0);
        EXPECT_EQ(maximum, 100);
        reported.push_back(value);
        beats.tell(analysed(first), BeatDetection::DetectionNotification::Cancelled, 0.4);
        beats.tell(analysed(second), BeatDetection::DetectionNotification::Cancelled, 0.61);
    });
    QTimer::singleShot(0, [&] {
        // The two messages lead to one report: (40 + 61) / 2 = 50.5, given as 50. A report for the
        // first message alone, 40 / 2 = 20, would fail the test.
        beats.tell(analysed(first), BeatDetection::DetectionNotification::Progress, 0.40);
        beats.tell(analysed(second), BeatDetection::DetectionNotification::Progress, 0.61);
    });
    builder.build(&show);
    EXPECT_EQ(reported, std::vector<int>{50});
    EXPECT_EQ(builder.state, SlideshowBuilder::Building) << "a cancelled detection ends the build";
    EXPECT_TRUE(track(Timeline::VideoTrack).empty());
}

// A pause holds the build until it is resumed; only an abort ends it.
TEST_F(SlideshowBuilding, APausedBuildWaitsAndGoesOnWhenResumed)
{
    slide();
    Slideshow::Audio const* const song = music(0, 3000);
    SlideshowBuilder builder(timeline);
    // The outer timer runs inside build() while it waits for the detection. It pauses first and
    // then finishes the detection, so a build that ignored the pause would go on to place the
    // slide. The inner timer runs later from the event loop, checks that this has not happened and
    // resumes.
    QTimer::singleShot(0, [&] {
        builder.pause();
        beats.tell(analysed(song), BeatDetection::DetectionNotification::Finished, 1.0);
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(builder.state, SlideshowBuilder::Paused);
            EXPECT_TRUE(track(Timeline::VideoTrack).empty());
            builder.resume();
        });
    });
    builder.build(&show);
    EXPECT_EQ(builder.state, SlideshowBuilder::Built);
    EXPECT_EQ(track(Timeline::VideoTrack).size(), 1u);
}

TEST_F(SlideshowBuilding, AbortWhileFilesOpenEndsTheBuildAtOnceWithoutTouchingTheTimeline)
{
    slide();
    // The file stays in the opening state for the whole test, as nothing here completes it, so the
    // abort is what ends the wait.
    media.back()->file.isOpened = false;
    media.back()->file.isOpening = true;
    SlideshowBuilder builder(timeline);
    int canceled = 0;
    QObject::connect(&builder, &SlideshowBuilder::canceled, [&canceled] { ++canceled; });
    QTimer::singleShot(0, &builder, &SlideshowBuilder::abort);
    builder.build(&show);
    EXPECT_EQ(builder.state, SlideshowBuilder::Aborted);
    EXPECT_EQ(canceled, 1);
    EXPECT_TRUE(timeline->clips.empty());
}

// A cancel may end a detection inside the request or report it later: abort waits only in the
// second case, and either way the build ends untouched with one canceled().
TEST_F(SlideshowBuilding, AbortDuringTheDetectionEndsTheBuildWhetherTheCancelIsAnsweredAtOnceOrLater)
{
    // No answer is set for the music, so the detection is still open when the abort arrives. Both
    // rounds can share the fixture's timeline because an aborted build leaves it without clips,
    // which each round checks.
    for (bool const atOnce : {true, false})
    {
        Slideshow::Object shown;
        shown.slides = {slide()};
        shown.audios = {music(0, 3000)};
        beats.cancelAtOnce = atOnce;
        SlideshowBuilder builder(timeline);
        int canceled = 0;
        QObject::connect(&builder, &SlideshowBuilder::canceled, [&canceled] { ++canceled; });
        QTimer::singleShot(0, &builder, &SlideshowBuilder::abort);
        builder.build(&shown);
        EXPECT_EQ(builder.state, SlideshowBuilder::Aborted) << atOnce;
        EXPECT_EQ(canceled, 1) << atOnce;
        EXPECT_TRUE(timeline->clips.empty()) << atOnce;
    }
}

} // namespace
