// Times SlideshowBuilder::build from its call to done() on slideshows of 100, 500 and 2000
// opened photos with a transition pack and one music track, into a timeline owned by the
// timeline controller, whose layout of the committed clips is part of the time. Beside it, the
// peer: the same number of photo clips with transitions and the music made by hand and handed to
// the owner in one change, the least a build does. Prints the times, their ratio and how the
// build time grows with the slide count; goal: under 100 ms at 500 slides, linear. Asserts
// nothing.

#include "Slideshow/Audio.h"
#include "Slideshow/Object.h"
#include "Slideshow/Slide.h"
#include "Slideshow/SlideshowBuilder.h"

#include "Median.h"

#include "Composition/Controller.h"
#include "Composition/Object.h"
#include "Connection/Synchronizer.h"
#include "EditorCollection/Container.h"
#include "EditorCollection/GetStockCollectionNotification.h"
#include "EditorCollection/GetStockCollectionRequest.h"
#include "Media/File.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Transition/Object.h"
#include "Types/String.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <glog/logging.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

int constexpr kRuns = 5;

// The stock transitions collection, with four transitions.
class BenchTransitions
    : public Message::Subscriber<EditorCollection::GetStockCollectionRequest<Transition::Object>>
    , public Message::Publisher<EditorCollection::GetStockCollectionNotification<Transition::Object>>
{
public:
    BenchTransitions()
        : Message::Details::Agent("Bench::Transitions")
    {
        subscribe(static_cast<Transition::Object const*>(nullptr));
        // The container holds addresses of the member array's elements, so it is valid only while
        // this object lives and stays where it is.
        for (Transition::Object& transition : transitions)
            container.items.push_back(&transition);
    }

    ~BenchTransitions() override
    {
        unsubscribe(static_cast<Transition::Object const*>(nullptr));
    }

    Transition::Object transitions[4];

private:
    // Publishes the answer before returning to the request's sender, with the request's own target
    // so that it can be matched to the asker. The answer carries a pointer to the member
    // container, not a list of its own.
    void notify(EditorCollection::GetStockCollectionRequest<Transition::Object> const& request) override
    {
        EditorCollection::GetStockCollectionNotification<Transition::Object> answer;
        answer.target = request.target;
        answer.container = &container;
        publish(answer);
    }

    EditorCollection::Container<Transition::Object> container;
};

class BenchTimelines : public Message::View<Timeline::Object>
{
public:
    BenchTimelines()
        : Message::Details::Agent("Bench::Timelines")
    {
    }

    // After this the benchmark keeps a const pointer to the timeline; handMadeMs makes its change
    // through a SetterChain on this view.
    void offer(Timeline::Object* timeline)
    {
        doAdd(timeline, false);
    }

    void drop(Timeline::Object const* timeline)
    {
        doRemove(timeline);
    }
};

// Opened photos and one music track of 60 s, as the slideshow controller holds them.
struct BenchShow
{
    // The vectors get their final size here and never grow, because slides, files and the show
    // point into their elements. A copy would still point into the source object, so the show is
    // built once and passed by reference. The extra path and file belong to the music: for 100
    // slides, files 0 to 99 are photos and file 100 is the track.
    explicit BenchShow(int count)
        : paths(static_cast<std::size_t>(count) + 1)
        , files(static_cast<std::size_t>(count) + 1)
        , slides(static_cast<std::size_t>(count))
    {
        // Runs up to and including `count`, so the music's file gets a path and the opened mark
        // too. The paths are just names; no file is created for them.
        for (int index = 0; index <= count; ++index)
        {
            paths[index] = Types::String(QString("/photos/%1.jpg").arg(index));
            files[index].path = &paths[index];
            files[index].isOpened = true;
        }
        for (int index = 0; index < count; ++index)
        {
            slides[index].file = &files[index];
            slides[index].name = &paths[index];
            show.slides.push_back(&slides[index]);
        }
        music.file = &files.back();
        // In milliseconds, the same 60 s that handMadeMs uses as the length and the step of its
        // music clips.
        music.sourceDuration = 60000;
        music.endPosition = 60000;
        show.audios.push_back(&music);
        show.transitionPack = Transition::Random;
        show.adjustSlidesToBeats = false;
    }

    std::vector<Types::String> paths;
    std::vector<Media::File> files;
    std::vector<Slideshow::Slide> slides;
    Slideshow::Audio music;
    Slideshow::Object show;
};

struct BenchProgram
{
    // Members are constructed from top to bottom and destroyed in reverse, so the synchronizer and
    // both controllers exist before the views start and outlast them.
    Connection::Synchronizer synchronizer;
    Composition::Controller compositions;
    Timeline::Controller timelines;
    BenchTimelines offers;
    BenchTransitions transitions;
};

// The default argument is evaluated at each call, so every call without a timeline offers a new,
// empty one and no run sees the clips of another.
Timeline::Object const* offerTimeline(BenchProgram& program, Timeline::Object* timeline = new Timeline::Object)
{
    program.offers.offer(timeline);
    return timeline;
}

double buildMs(BenchProgram& program, BenchShow const& show)
{
    // The timeline is offered and the builder constructed before the timer starts, so the time
    // covers build() alone.
    Timeline::Object const* const timeline = offerTimeline(program);
    SlideshowBuilder builder(timeline);
    QElapsedTimer timer;
    timer.start();
    builder.build(&show.show);
    double const ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // Checked straight after build() returns, with no event loop in between, so a build counts as
    // finished only if it ends within the call. An unfinished one prints this line, but its time
    // still enters the median.
    if (builder.state != SlideshowBuilder::Built)
        std::printf("build did not finish\n");
    // Takes the timeline out again once the time is read, so later runs do not share the program
    // with the timelines of earlier ones.
    program.offers.drop(timeline);
    return ms;
}

// The same clips, made by hand: photos of 4000 ms with a 2000 ms transition each, the music
// repeated under them, handed over in one change of an empty timeline.
double handMadeMs(BenchProgram& program, BenchShow const& show)
{
    Timeline::Object const* const timeline = offerTimeline(program);
    QElapsedTimer timer;
    timer.start();
    {
        // The inner block ends the chain before the clock is read, so the work set off by handing
        // over the change is part of the time, as the layout is for build().
        Message::View<Timeline::Object>::SetterChain chain(program.offers, timeline);
        long long end = 0;
        for (std::size_t index = 0; index < show.slides.size(); ++index)
        {
            auto* const clip = new Timeline::Clip;
            clip->timeline = timeline;
            clip->type = Timeline::Clip::VideoClip;
            // A file record of its own for each clip, though the path string is borrowed from the
            // show, which therefore has to outlive the timeline's use of it.
            auto* const file = new Media::File;
            file->path = show.files[index].path;
            file->isOpening = true;
            clip->file = file;
            clip->pathOriginal = file->path;
            clip->name = show.slides[index].name;
            clip->unlimitedDuration = true;
            clip->sourceDuration = 6000;
            clip->transition = new Transition::Object;
            Timeline::ClipTiming timing;
            timing.track = Timeline::VideoTrack;
            end += 6000;
            timing.timestamp = end;
            // The 4000 ms of the photo and the 2000 ms of its transition together.
            timing.duration = 6000;
            timing.sourceDuration = 6000;
            timing.transitionDuration = 2000;
            chain->clips[clip] = timing;
        }
        // Lays 60 s pieces end to end until one reaches `end`: an end of 600000 gives ten clips,
        // starting at 0 up to 540000. The last piece is not trimmed, so it would run past an end
        // that is no multiple of 60000.
        for (long long start = 0; start < end; start += 60000)
        {
            auto* const clip = new Timeline::Clip;
            clip->timeline = timeline;
            clip->type = Timeline::Clip::AudioClip;
            auto* const file = new Media::File;
            file->path = show.music.file->path;
            file->isOpening = true;
            clip->file = file;
            clip->sourceDuration = 60000;
            Timeline::ClipTiming timing;
            timing.track = Timeline::MusicTrack;
            timing.timestamp = start;
            timing.duration = 60000;
            timing.sourceDuration = 60000;
            chain->clips[clip] = timing;
        }
    }
    double const ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    program.offers.drop(timeline);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    FLAGS_minloglevel = google::GLOG_ERROR;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // One program serves all sizes and runs; it is created after the application object and
    // destroyed before it.
    BenchProgram program;
    std::printf("slideshow build (build() to done(), owner's layout included) beside the same clips made by hand "
                "in one change; median of %d runs\n",
                kRuns);
    std::printf("%8s %12s %12s %8s %14s\n", "slides", "build ms", "by hand ms", "ratio", "build us/slide");
    double perSlideAtFirst = 0;
    double perSlideAtLast = 0;
    for (int const count : {100, 500, 2000})
    {
        // Built outside the timed calls and read by both sides, so its cost appears in neither
        // figure.
        BenchShow const show(count);
        std::vector<double> builds;
        std::vector<double> byHand;
        // The two sides alternate, so a slow spell of the machine tends to touch both rather than
        // one.
        for (int run = 0; run < kRuns; ++run)
        {
            builds.push_back(buildMs(program, show));
            byHand.push_back(handMadeMs(program, show));
        }
        double const build = Bench::median(builds);
        double const hand = Bench::median(byHand);
        // Milliseconds to microseconds per slide: 50 ms for 500 slides is 100 us.
        double const perSlide = build * 1000.0 / count;
        if (count == 100)
            perSlideAtFirst = perSlide;
        // Overwritten at each size, so it ends with the value of the last one. The growth line
        // below names 100 and 2000 in its text, and the list of counts has to keep those as its
        // first and last entries.
        perSlideAtLast = perSlide;
        std::printf("%8d %12.2f %12.2f %8.2f %14.1f%s\n", count, build, hand, build / hand, perSlide,
                    count == 500 ? "   goal: under 100 ms" : "");
    }
    // Linear growth keeps the time per slide constant: 20 us at 100 slides and 40 us at 2000 would
    // print 2.00.
    std::printf("growth: time per slide at 2000 is %.2f x that at 100 (goal: linear, about 1)\n",
                perSlideAtLast / perSlideAtFirst);
    return 0;
}
