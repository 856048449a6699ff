/*
 * Drives a slideshow build from the first wait to the finished clips. The file wait and the beat
 * detection take turns on one event loop, which canceled ends with 1 and the awaited result with
 * 0; state is read again afterwards, as an abort may have come. Impl carries what the steps hand
 * on, from the usable slides and audios to the cut points and the last music clip. The timeline is
 * filled last, music first in beat mode and slides first otherwise, since the second step builds
 * on the first.
 */
#include "Slideshow/SlideshowBuilder.h"

#include "Slideshow/Audio.h"
#include "Slideshow/BeatDetectionHelper.h"
#include "Slideshow/BuildPlan.h"
#include "Slideshow/FileWaiter.h"
#include "Slideshow/Slide.h"
#include "Slideshow/View.h"

#include "BeatDetection/Object.h"
#include "Composition/Object.h"
#include "EditorCollection/Container.h"
#include "EditorCollection/GetStockCollectionNotification.h"
#include "EditorCollection/GetStockCollectionRequest.h"
#include "Effect/Transpose.h"
#include "Media/File.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Timeline/View.h"
#include "Transition/Object.h"
#include "Transition/TransitionsPackRequester.h"

#include "serialize/Cloner.h"

#include "IntervalBeatsFilter.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <QEventLoop>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QTime>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using TransitionProvider = std::function<Transition::Object const*()>;

// Asks the transitions collection for its stock items; the answer comes inside the request.
class TransitionsRequester
    : public ::Message::Publisher<EditorCollection::GetStockCollectionRequest<Transition::Object>>
    , public ::Message::Subscriber<EditorCollection::GetStockCollectionNotification<Transition::Object>>
{
public:
    // Subscribing must come before publishing: the answer arrives while publish() runs, so a later
    // subscription would miss it and leave transitions empty.
    TransitionsRequester()
        : Message::Details::Agent("TransitionsRequester")
    {
        ::Message::Subscriber<EditorCollection::GetStockCollectionNotification<Transition::Object>>::subscribe(&key);
        EditorCollection::GetStockCollectionRequest<Transition::Object> request;
        request.target = &key;
        publish(request);
    }

    ~TransitionsRequester() override
    {
        ::Message::Subscriber<EditorCollection::GetStockCollectionNotification<Transition::Object>>::unsubscribe(&key);
    }

    TransitionsRequester(TransitionsRequester const&) = delete;
    TransitionsRequester& operator=(TransitionsRequester const&) = delete;

    std::deque<Transition::Object const*> transitions;

private:
    void notify(EditorCollection::GetStockCollectionNotification<Transition::Object> const& answer) override
    {
        // Answers to other targets are ignored, and an answer without a container leaves the list
        // empty.
        if (answer.target == &key && answer.container)
            transitions = answer.container->items;
    }

    // Only its address matters: it ties the subscription, the request and the answer together.
    Transition::Object key;
};

// The stock transitions of a pack: all of them for Random, else those whose tag the pack lists.
std::deque<Transition::Object const*> getTransitions(Transition::TransitionsPack pack)
{
    std::deque<Transition::Object const*> stock = TransitionsRequester().transitions;
    if (pack == Transition::Random)
        return stock;
    std::deque<std::string> const tags = Transition::TransitionsPackRequester(pack).transitions;
    if (tags.empty())
        return {};
    auto const inPack = [&tags](Transition::Object const* transition) {
        return transition && std::find(tags.begin(), tags.end(), transition->tag) != tags.end();
    };
    // partition moves the matching items to the front without keeping their order, which does not
    // matter as they are drawn at random. Null items fail the test and go too.
    stock.erase(std::partition(stock.begin(), stock.end(), inPack), stock.end());
    return stock;
}

// A file record for the timeline's owner to open for itself, on the path of `source`.
Media::File* newTimelineFile(Media::File const* source)
{
    auto* const file = new Media::File;
    file->path = source ? source->path : nullptr;
    // Only a file with a path has something to open, so a null source gives a record that is not
    // marked as opening.
    file->isOpening = file->path != nullptr;
    return file;
}

// Makes a clip that is not on the timeline yet: the caller must enter it in the copy's clips map
// with a timing.
Timeline::Clip* newBuilderClip(Timeline::Object const* timeline, int type, Media::File const* source,
                               Types::String const* name)
{
    auto* const clip = new Timeline::Clip;
    clip->timeline = timeline;
    clip->type = type;
    clip->file = newTimelineFile(source);
    clip->pathOriginal = clip->file->path;
    clip->name = name;
    return clip;
}

// timestamp and duration lie on the timeline, sourcePosition and sourceDuration in the media.
// Music 180000 long in its file, played from 30000 for 20000 at timeline position 5000, has
// timestamp 5000, duration 20000, sourcePosition 30000 and sourceDuration 180000.
Timeline::ClipTiming builderTiming(int track, long long timestamp, long long sourceDuration, long long sourcePosition,
                                   long long duration, long long transitionDuration)
{
    Timeline::ClipTiming timing;
    timing.track = track;
    timing.trackLevel = 0;
    timing.timestamp = timestamp;
    timing.sourceDuration = sourceDuration;
    timing.sourcePosition = sourcePosition;
    timing.duration = duration;
    timing.transitionDuration = transitionDuration;
    return timing;
}

long long videoEndOf(Timeline::Object const& timeline)
{
    return timeline.trackDuration(timeline.trackTiming(Timeline::VideoTrack));
}

} // namespace

// The views and working lists of one build.
class SlideshowBuilder::Impl
    : public Timeline::View
    , public Slideshow::View
{
public:
    explicit Impl(Timeline::Object const* target)
        : Message::Details::Agent("SlideshowBuilder::Impl")
    {
        // Without a target nothing is observed: timeline() gives null and the first editTimeline()
        // works on a new timeline.
        if (target)
            timelineObserve(target);
    }

    ~Impl() override = default;

    Impl(Impl const&) = delete;
    Impl& operator=(Impl const&) = delete;

    Timeline::Object const* timeline() const
    {
        auto const& held = Message::View<Timeline::Object>::records;
        return held.empty() ? nullptr : held.begin()->first;
    }

    Slideshow::Object const* slideshow() const
    {
        auto const& held = Message::View<Slideshow::Object>::records;
        return held.empty() ? nullptr : held.begin()->first;
    }

    void observeSlideshow(Slideshow::Object const* shown)
    {
        if (!slideshowIsObserved(shown))
            slideshowObserve(shown);
    }

    // One committed change of the timeline (of a new timeline when none is observed).
    template <class Edit>
    void editTimeline(Edit edit)
    {
        Message::View<Timeline::Object>::SetterChain chain(*this, timeline());
        edit(&*chain);
    }

    void deselectAll()
    {
        Timeline::Object const* const target = timeline();
        if (!target)
            return;
        Selection::View<Timeline::Clip>::Chain selection = Selection::View<Timeline::Clip>::change();
        for (auto const& [clip, timing] : target->clips)
            selection.unselect(clip);
    }

    // Each call gives a new copy of a transition drawn at random; empty without transitions.
    TransitionProvider createTransitionProvider()
    {
        // With an empty list, size() - 1 below would wrap round to the largest size_t.
        if (transitions.empty())
            return {};
        // The generator is shared because copying a std::function copies its lambda: a copied
        // provider goes on with the same sequence instead of repeating it. The seed is the time of
        // day in milliseconds, so builds at different times draw differently.
        auto random = std::make_shared<boost::random::mt19937_64>(
            static_cast<std::uint64_t>(std::max(0, QTime::currentTime().msecsSinceStartOfDay())));
        boost::random::uniform_int_distribution<std::size_t> draw(0, transitions.size() - 1);
        std::deque<Transition::Object const*> const offered = transitions;
        return [random, draw, offered]() mutable {
            return Serialize::Cloner().clone(offered[draw(*random)]);
        };
    }

    // Keyed by audio, so an audio listed twice or met again in a later build is analysed once.
    QMap<Slideshow::Audio const*, QSharedPointer<BeatDetectionHelper>> helpers;
    // Written by addAudiosAdjustMode and read by addSlidesAdjustMode. The set keeps the points
    // ascending and drops equal ones, so no slide starts where the next one does.
    std::set<long long> cutPoints;
    QList<Slideshow::Audio const*> audios;
    QList<Slideshow::Slide const*> slides;
    std::deque<Transition::Object const*> transitions;
    // The clip placed last by addAudios or addAudiosAdjustMode, and the only one that fillTimeline
    // may shorten. Null until music has been placed.
    Timeline::Clip const* lastAudioClip = nullptr;
};

namespace {

// The slide's clip on the video track; a turned slide gets the turn as an effect.
Timeline::Clip const* placeSlideClip(Timeline::Object& copy, Timeline::Object const* owner, Slideshow::Slide const& slide,
                                     Transition::Object const* transition, long long timestamp, long long length,
                                     long long transitionDuration)
{
    Timeline::Clip* const clip = newBuilderClip(owner, Timeline::Clip::VideoClip, slide.file, slide.name);
    // A still picture has no length of its own, so its source is as long as the clip and counts as
    // unlimited.
    clip->sourceDuration = length;
    clip->unlimitedDuration = true;
    clip->transition = transition;
    if (slide.angle != 0)
    {
        auto* const turn = new Effect::Transpose;
        turn->angle = slide.angle;
        clip->effects.push_back(turn);
    }
    copy.clips[clip] = builderTiming(Timeline::VideoTrack, timestamp, length, 0, length, transitionDuration);
    return clip;
}

// Each placed piece starts in its file at the audio's startPosition, so a repeated audio begins
// there again and not at the start of the file. rhythm is null in normal mode and for audio
// without beats.
Timeline::Clip const* placeMusicClip(Timeline::Object& copy, Timeline::Object const* owner, Slideshow::Audio const& audio,
                                     Slideshow::BuildPlan::MusicClip const& placed, BeatDetection::Object const* rhythm)
{
    Timeline::Clip* const clip = newBuilderClip(owner, Timeline::Clip::AudioClip, audio.file, audio.name);
    clip->sourceDuration = audio.sourceDuration;
    clip->volume = audio.volume;
    clip->rhythm = rhythm;
    copy.clips[clip] = builderTiming(Timeline::MusicTrack, placed.timestamp, audio.sourceDuration, audio.startPosition,
                                     placed.duration, 0);
    return clip;
}

} // namespace

SlideshowBuilder::SlideshowBuilder(Timeline::Object const* timeline, QObject* parent)
    : QObject(parent)
    , impl(std::make_unique<Impl>(timeline))
    , progressScheduler(this, &SlideshowBuilder::handleProgress, 100)
{
}

// Defined here, where Impl is complete; unique_ptr could not delete the class that the header only
// declares.
SlideshowBuilder::~SlideshowBuilder() = default;

// Runs files, lists, beats and timeline in that order, with a stop at waitWhilePaused() after each
// wait. An abort during a wait skips the rest, so done is not emitted and state stays Aborted.
void SlideshowBuilder::build(Slideshow::Object const* slideshow)
{
    state = Building;
    if (!slideshow)
        return;
    QEventLoop loop;
    // An exit sent before exec() has no effect, which is why the waits look for finished work
    // before they enter the loop.
    QMetaObject::Connection const onCanceled = connect(this, &SlideshowBuilder::canceled, &loop, [&loop] { loop.exit(1); });
    QMetaObject::Connection const onBeats = connect(this, &SlideshowBuilder::beatsReady, &loop, [&loop] { loop.exit(0); });
    bool const carryOn = waitForFiles(loop, slideshow) && waitWhilePaused();
    if (carryOn)
    {
        impl->observeSlideshow(slideshow);
        // The lists are filled after the wait, because only a file that has finished opening can
        // show whether it is broken. Clearing them drops the entries of an earlier build.
        impl->audios.clear();
        impl->slides.clear();
        for (Slideshow::Audio const* audio : slideshow->audios)
        {
            if (audio && !audio->isBroken)
                impl->audios.append(audio);
        }
        for (Slideshow::Slide const* slide : slideshow->slides)
        {
            if (slide && !slide->isBroken)
                impl->slides.append(slide);
        }
        impl->transitions.clear();
        if (slideshow->transitionPack != Transition::NoTransitions)
            impl->transitions = getTransitions(slideshow->transitionPack);
    }
    // If no usable audio is left, there are no beats to follow and the build falls back to normal
    // mode; fillTimeline() makes the same test.
    bool const beatMode = slideshow->adjustSlidesToBeats && !impl->audios.isEmpty();
    if (carryOn && (!beatMode || detectBeats(loop)) && waitWhilePaused())
    {
        fillTimeline();
        // Set before the signal, so that slots of done already see Built.
        state = Built;
        emit done();
    }
    disconnect(onCanceled);
    disconnect(onBeats);
}

// Each file is awaited once; a file that has opened or failed already is not awaited.
bool SlideshowBuilder::waitForFiles(QEventLoop& loop, Slideshow::Object const* slideshow)
{
    QList<Media::File const*> opening;
    for (Slideshow::Audio const* audio : slideshow->audios)
    {
        if (audio && audio->file && audio->file->isOpening)
            opening.append(audio->file);
    }
    for (Slideshow::Slide const* slide : slideshow->slides)
    {
        if (slide && slide->file && slide->file->isOpening)
            opening.append(slide->file);
    }
    if (opening.isEmpty())
        return state != Aborted;
    FileWaiter waiter(opening);
    // The files may have been handled by the time the waiter is built. filesHandled is connected
    // only below, so exec() would then have no signal left to end it.
    if (!waiter.waiting() || state == Aborted)
        return state != Aborted;
    connect(&waiter, &FileWaiter::filesHandled, &loop, [&loop] { loop.exit(0); });
    return loop.exec() == 0 && state != Aborted;
}

// With no music that can be analysed the build goes on without beats.
bool SlideshowBuilder::detectBeats(QEventLoop& loop)
{
    for (Slideshow::Audio const* audio : impl->audios)
    {
        if (state == Aborted)
            return false;
        // An audio whose file has no composition or no sound gets no helper, and
        // addAudiosAdjustMode later lays it out as music without beats.
        Composition::Object const* const composition = audio->file ? audio->file->composition : nullptr;
        if (!composition || !composition->audio || impl->helpers.contains(audio))
            continue;
        // No parent, since the shared pointer deletes the helper and a parent would delete it too.
        QSharedPointer<BeatDetectionHelper> const helper(new BeatDetectionHelper(composition->audio, nullptr));
        connect(helper.data(), &BeatDetectionHelper::stateChanged, this, &SlideshowBuilder::controlBeatHelpersState);
        connect(helper.data(), &BeatDetectionHelper::progress, this, [this] { progressScheduler.schedule(); });
        // The helper enters the map before it starts, so controlBeatHelpersState() counts it even
        // if a state change is raised inside start().
        impl->helpers.insert(audio, helper);
        helper->start();
    }
    if (state == Aborted)
        return false;
    // Helpers that ended during the starts sent their signals to a loop that was not running yet.
    // Their states decide here, as exec() with none running would wait for a signal that does not
    // come again.
    bool anyRunning = false;
    bool anyCancelled = false;
    for (QSharedPointer<BeatDetectionHelper> const& helper : impl->helpers)
    {
        anyRunning = anyRunning || helper->state < BeatDetection::DetectionNotification::Stopped;
        anyCancelled = anyCancelled || helper->state == BeatDetection::DetectionNotification::Cancelled;
    }
    if (!anyRunning)
        return !anyCancelled;
    return loop.exec() == 0 && state != Aborted;
}

bool SlideshowBuilder::waitWhilePaused()
{
    // A loop and not a single test: a new pause that follows a resume before exec() has returned
    // must be waited out as well.
    while (state == Paused)
    {
        QEventLoop wait;
        pauseWait = &wait;
        wait.exec();
        // The loop object dies at the end of this round, so resume() and abort() must not find its
        // address any more.
        pauseWait = nullptr;
    }
    return state != Aborted;
}

void SlideshowBuilder::pause()
{
    for (QSharedPointer<BeatDetectionHelper> const& helper : impl->helpers)
        helper->pause();
    // The event loops are not halted: a build that is waiting for files goes on waiting and stops
    // at the next waitWhilePaused().
    state = Paused;
}

void SlideshowBuilder::resume()
{
    for (QSharedPointer<BeatDetectionHelper> const& helper : impl->helpers)
        helper->resume();
    // Left at Paused, the state would send waitWhilePaused() straight into another wait.
    state = Building;
    if (pauseWait)
        pauseWait->quit();
}

// Waits only for helpers whose cancel has not ended their detection already.
void SlideshowBuilder::abort()
{
    // Set first, because the waits test the state once their loops end and would otherwise carry
    // on with the build.
    state = Aborted;
    if (pauseWait)
        pauseWait->quit();
    // With no helpers nothing else would emit canceled, and a loop waiting for files would go on.
    if (impl->helpers.isEmpty())
    {
        emit canceled();
        return;
    }
    // Works on a copied list, so the iteration does not depend on the map while cancel() runs, and
    // the shared pointers keep the helpers alive until the method ends.
    QList<QSharedPointer<BeatDetectionHelper>> const helpers = impl->helpers.values();
    for (QSharedPointer<BeatDetectionHelper> const& helper : helpers)
    {
        if (helper->state < BeatDetection::DetectionNotification::Stopped)
            helper->cancel();
    }
    // If the cancels took effect at once, canceled has been emitted already and the wait below
    // would never end, so it is entered only while a helper is still running. When the last one
    // stops, controlBeatHelpersState() ends it.
    bool const stillRunning = std::any_of(helpers.begin(), helpers.end(), [](QSharedPointer<BeatDetectionHelper> const& helper) {
        return helper->state < BeatDetection::DetectionNotification::Stopped;
    });
    if (!stillRunning)
        return;
    QEventLoop wait;
    connect(this, &SlideshowBuilder::canceled, &wait, &QEventLoop::quit);
    wait.exec();
}

long long SlideshowBuilder::totalDuration() const
{
    Timeline::Object const* const timeline = impl->timeline();
    return timeline ? videoEndOf(*timeline) : 0;
}

// Runs on each helper's state change and reports only when none is running. With two helpers ended
// and a third running it emits nothing; when the third ends, one cancelled helper is enough for
// canceled, otherwise beatsReady follows. This rests on the running states having lower values
// than Stopped, and Cancelled not.
void SlideshowBuilder::controlBeatHelpersState()
{
    bool anyCancelled = false;
    for (QSharedPointer<BeatDetectionHelper> const& helper : impl->helpers)
    {
        if (helper->state < BeatDetection::DetectionNotification::Stopped)
            return;
        anyCancelled = anyCancelled || helper->state == BeatDetection::DetectionNotification::Cancelled;
    }
    if (anyCancelled)
        emit canceled();
    else
        emit beatsReady();
}

void SlideshowBuilder::handleProgress()
{
    if (impl->helpers.isEmpty())
        return;
    int sum = 0;
    for (QSharedPointer<BeatDetectionHelper> const& helper : impl->helpers)
        sum += helper->percent;
    // Integer mean: percents of 50 and 25 give 75 / 2 = 37. The early return keeps the divisor
    // above zero.
    emit progress(0, 100, sum / impl->helpers.size());
}

void SlideshowBuilder::fillTimeline()
{
    Slideshow::Object const* const slideshow = impl->slideshow();
    if (slideshow && slideshow->adjustSlidesToBeats && !impl->audios.isEmpty())
    {
        // Music goes first, because addAudiosAdjustMode stores the cut points that
        // addSlidesAdjustMode reads. One change is enough, as neither step reads the clips the
        // other placed.
        impl->editTimeline([this](Timeline::Object* copy) {
            addAudiosAdjustMode(copy);
            addSlidesAdjustMode(copy);
        });
    }
    else
    {
        // Two changes, because addAudios measures the video end on the observed timeline, where
        // the slides appear only once the first change is committed.
        impl->editTimeline([this](Timeline::Object* copy) { addSlides(copy); });
        impl->editTimeline([this](Timeline::Object* copy) { addAudios(copy); });
    }
    Timeline::Object const* const timeline = impl->timeline();
    Timeline::ClipTiming const* const last = timeline && impl->lastAudioClip ? timeline->timingOf(impl->lastAudioClip) : nullptr;
    // Repeats the calculation of cutLastAudioClip, so that the timeline gets no change when there
    // is nothing to cut.
    if (last && last->duration > std::max(Timeline::Clip::MIN_DURATION, videoEndOf(*timeline) - last->timestamp))
        impl->editTimeline([this](Timeline::Object* copy) { cutLastAudioClip(copy); });
    impl->deselectAll();
}

// Shortens the last music clip to end with the slides, to no less than the shortest clip; a
// clip that ends before them keeps its length.
void SlideshowBuilder::cutLastAudioClip(Timeline::Object* copy)
{
    Timeline::ClipTiming* const timing = copy->timingOf(impl->lastAudioClip);
    if (!timing)
        return;
    // With slides ending at 20000 and a clip of 8000 starting at 15000, fitting is 5000 and the
    // clip is cut to that, provided MIN_DURATION is not longer. A clip that starts at or after the
    // end of the slides gives zero or less, and MIN_DURATION takes over.
    long long const fitting = std::max(Timeline::Clip::MIN_DURATION, videoEndOf(*copy) - timing->timestamp);
    timing->duration = std::min(timing->duration, fitting);
}

void SlideshowBuilder::addSlides(Timeline::Object* copy)
{
    Slideshow::Object const* const slideshow = impl->slideshow();
    TransitionProvider const provider = impl->createTransitionProvider();
    // Drawn before anything is placed, since the slide lengths are worked out from which slides
    // have a transition. drawn, withTransition, lengths and impl->slides share one index.
    std::vector<Transition::Object const*> drawn;
    for (int index = 0; index < impl->slides.size(); ++index)
        drawn.push_back(provider ? provider() : nullptr);
    std::vector<bool> withTransition;
    for (Transition::Object const* transition : drawn)
        withTransition.push_back(transition != nullptr);
    std::vector<long long> const lengths =
        Slideshow::BuildPlan::slideLengths(withTransition, slideshow->slideDefaultDuration, slideshow->transitionMaxDuration);
    long long total = 0;
    for (int index = 0; index < impl->slides.size(); ++index)
    {
        long long const length = lengths[static_cast<std::size_t>(index)];
        long long const overlap = drawn[static_cast<std::size_t>(index)] ? slideshow->transitionMaxDuration : 0;
        total += length;
        placeSlideClip(*copy, impl->timeline(), *impl->slides[index], drawn[static_cast<std::size_t>(index)], total,
                       length, overlap);
    }
}

void SlideshowBuilder::addAudios(Timeline::Object* copy)
{
    Timeline::Object const* const timeline = impl->timeline();
    std::vector<Slideshow::BuildPlan::MusicPart> parts;
    // Each audio gives exactly one part, in the same order, so that placed.part can index audios
    // below.
    for (Slideshow::Audio const* audio : impl->audios)
        parts.push_back({audio->startPosition, audio->endPosition, false, {}});
    long long const videoEnd = timeline ? videoEndOf(*timeline) : videoEndOf(*copy);
    for (Slideshow::BuildPlan::MusicClip const& placed :
         Slideshow::BuildPlan::musicUnderSlides(parts, videoEnd, Timeline::Clip::MIN_DURATION))
        impl->lastAudioClip = placeMusicClip(*copy, timeline, *impl->audios[placed.part], placed, nullptr);
}

void SlideshowBuilder::addAudiosAdjustMode(Timeline::Object* copy)
{
    Slideshow::Object const* const slideshow = impl->slideshow();
    // Never below 30: a slideMinDuration of 10 gives 30, and the filter is then built with 30000.
    long long const interval = std::max(slideshow->slideMinDuration, 30LL);
    std::vector<Slideshow::BuildPlan::MusicPart> parts;
    for (Slideshow::Audio const* audio : impl->audios)
    {
        Slideshow::BuildPlan::MusicPart part{audio->startPosition, audio->endPosition, false, {}};
        QSharedPointer<BeatDetectionHelper> const helper = impl->helpers.value(audio);
        // The caller owns what rhythmObject() returns. This object is needed just for its beats
        // and is deleted at the end of the round; the clips get others below.
        std::unique_ptr<BeatDetection::Object> const rhythm(helper ? helper->rhythmObject() : nullptr);
        if (rhythm)
        {
            part.hasBeats = true;
            part.beats = Zanvel::Proc::BeatDetection::IntervalBeatsFilter(interval * 1000).Filtrate(rhythm->beats);
        }
        // Audios without beats are pushed too, because placed.part indexes both parts and audios.
        parts.push_back(std::move(part));
    }
    Slideshow::BuildPlan::BeatLayout layout = Slideshow::BuildPlan::beatLayout(
        parts, impl->slides.size(), slideshow->slideMinDuration, slideshow->slideDefaultDuration);
    // The slides end with the transition after the last cut point; the music goes on under them.
    long long const overlap = Slideshow::BuildPlan::beatTransitionDuration(
        layout.cutPoints, slideshow->transitionMaxDuration, !impl->transitions.empty());
    // back() needs at least one cut point from beatLayout. With a last cut at 5000 and an overlap
    // of 500 the music is continued to 5500.
    Slideshow::BuildPlan::continueMusic(layout.music, parts, layout.cutPoints.back() + overlap);
    for (Slideshow::BuildPlan::MusicClip const& placed : layout.music)
    {
        Slideshow::Audio const* const audio = impl->audios[placed.part];
        BeatDetection::Object* rhythm = nullptr;
        if (parts[static_cast<std::size_t>(placed.part)].hasBeats)
        {
            // hasBeats was set only where a helper exists, so value() finds one. Each clip gets
            // its own rhythm object, even when one audio is placed several times.
            rhythm = impl->helpers.value(audio)->rhythmObject();
            rhythm->interval = interval;
        }
        impl->lastAudioClip = placeMusicClip(*copy, impl->timeline(), *audio, placed, rhythm);
    }
    impl->cutPoints = std::set<long long>(layout.cutPoints.begin(), layout.cutPoints.end());
}

void SlideshowBuilder::addSlidesAdjustMode(Timeline::Object* copy)
{
    Slideshow::Object const* const slideshow = impl->slideshow();
    TransitionProvider const provider = impl->createTransitionProvider();
    std::vector<long long> const cuts(impl->cutPoints.begin(), impl->cutPoints.end());
    // Same calculation as in addAudiosAdjustMode, which led the music to the last cut plus this
    // overlap; another value here would end the slides elsewhere.
    long long const overlap =
        Slideshow::BuildPlan::beatTransitionDuration(cuts, slideshow->transitionMaxDuration, !impl->transitions.empty());
    // Each slide needs one cut to start at and one to end at, so 3 slides take 4 cuts; the second
    // test stops the loop when the cuts run out.
    for (int index = 0; index < impl->slides.size() && static_cast<std::size_t>(index) + 1 < cuts.size(); ++index)
    {
        long long const start = cuts[static_cast<std::size_t>(index)];
        // Each slide runs past the next cut by the overlap, while the next slide has already
        // begun. Cuts at 0, 2000 and 5000 with an overlap of 500 give one slide from 0 to 2500 and
        // one from 2000 to 5500.
        long long const length = cuts[static_cast<std::size_t>(index) + 1] - start + overlap;
        placeSlideClip(*copy, impl->timeline(), *impl->slides[index], provider ? provider() : nullptr, start, length,
                       overlap);
    }
}

#include "moc_SlideshowBuilder.cpp"
