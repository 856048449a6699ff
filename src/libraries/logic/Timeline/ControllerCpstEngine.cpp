/*
 * Turns a timeline's clips into the set of ranges of one composition. update runs fillRanges,
 * which places the clips' ranges and collects them with the empty ones, then
 * updateCompositionIfNeeded, which publishes what differs. Between runs the engine keeps the place
 * last given to each clip, so that clips whose place stands need no engine lookup; scheduleUpdate,
 * a changed set of clips or a new engineTurnover discards that knowledge. The root range spans the
 * whole length, and a composition whose root is empty is reported as null.
 */
#include "Timeline/ControllerCpstEngine.h"

#include "Timeline/Clip.h"
#include "Timeline/ControllerClipEngine.h"
#include "Timeline/ControllerEmptyEngine.h"
#include "Timeline/RunSort.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace Timeline {

// The timeline itself serves as the video and the audio format of the composition. Composition and
// root refer to each other, so the composition is set up with the root first, and the root's
// parent is set once that chain has closed.
Controller::CpstEngine::CpstEngine(Controller& owner, Object* servedTimeline)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(owner))
    , controller(owner)
    , timeline(servedTimeline)
    , emptyEngine(std::make_unique<EmptyEngine>())
    , scheduler(this, &CpstEngine::scheduledUpdate)
{
    Media::Video* const video = timeline;
    Media::Audio* const audio = timeline;
    Media::View<Media::Video>::doAdd(video, true);
    Media::View<Media::Audio>::doAdd(audio, true);

    root = new Composition::Range;
    Composition::RangeView::doAdd(root, true);

    composition = new Composition::Object;
    {
        Composition::CompositionView::SetterChain creation(*this, composition, false);
        creation->videos = {video};
        creation->video = video;
        creation->audios = {audio};
        creation->audio = audio;
        creation->ranges = {root};
        creation->range = root;
    }
    Composition::RangeView::SetterChain attach(*this, root);
    attach->parent = composition;
}

// Undoes the constructor: the root lets go of its parent, then the composition that lists the
// ranges is withdrawn before the root and the empty ranges. Root and composition are deleted after
// both have left their views.
Controller::CpstEngine::~CpstEngine()
{
    {
        Composition::RangeView::SetterChain detach(*this, root);
        detach->parent = nullptr;
    }
    Composition::CompositionView::doRemove(composition);
    Composition::RangeView::doRemove(root);
    Media::View<Media::Video>::doRemove(static_cast<Media::Video const*>(timeline));
    Media::View<Media::Audio>::doRemove(static_cast<Media::Audio const*>(timeline));
    emptyEngine.reset();
    delete root;
    delete composition;
}

// Null content stands for the engine's own timeline, which is what the scheduled run uses.
Composition::Object const* Controller::CpstEngine::update(Object const* content)
{
    Object const* const source = content != nullptr ? content : timeline;
    Placements placements;
    long long const length = fillRanges(source, placements);
    updateCompositionIfNeeded(source, std::move(placements), length);
    return playable();
}

void Controller::CpstEngine::scheduleUpdate()
{
    // A clip can change in ways its place does not show, such as its broken flag, so the next run
    // has to place every clip anew.
    placesKept = false;
    scheduler.schedule();
}

Composition::Object const* Controller::CpstEngine::playable() const
{
    // A timeline without a placed clip has length 0, which leaves the root with equal ends once
    // its start is 0, and so nothing to play.
    return root->to != root->from ? composition : nullptr;
}

namespace {

bool sameVideo(Media::Video const& a, Media::Video const& b)
{
    return a.width == b.width && a.height == b.height && a.frameRateN == b.frameRateN && a.frameRateD == b.frameRateD
        && a.aspectX == b.aspectX && a.aspectY == b.aspectY && a.resizeMode == b.resizeMode
        && a.forExport == b.forExport;
}

bool sameAudio(Media::Audio const& a, Media::Audio const& b)
{
    return a.channelLayout == b.channelLayout && a.sampleRate == b.sampleRate && a.sampleFormat == b.sampleFormat;
}

} // namespace

// The timeline already has its new values, and the arguments are the earlier ones. Video and audio
// are compared separately, so a new sample rate alone is announced to the audio views only.
void Controller::CpstEngine::announceFormatChanges(Media::Video const& oldVideo, Media::Audio const& oldAudio)
{
    Media::Video const* const video = timeline;
    Media::Audio const* const audio = timeline;
    if (!sameVideo(oldVideo, *video))
        Media::View<Media::Video>::owner.publish(Media::View<Media::Video>::Changed{video, &oldVideo});
    if (!sameAudio(oldAudio, *audio))
        Media::View<Media::Audio>::owner.publish(Media::View<Media::Audio>::Changed{audio, &oldAudio});
}

void Controller::CpstEngine::scheduledUpdate()
{
    update(nullptr);
}

// The four-iterator form of std::equal also compares the lengths, so an added or removed clip
// fails the test. Timings are not looked at here; fillRanges compares them clip by clip.
bool Controller::CpstEngine::placesHold(Object const* content) const
{
    return placesKept && placedTurnover == controller.engineTurnover
           && std::equal(content->clips.cbegin(), content->clips.cend(), placed.cbegin(), placed.cend(),
                         [](auto const& clip, auto const& place) { return clip.first == place.first; });
}

// The titles on the video track, the last video clip and the start of the last sound of a video
// clip. The last video clip is the one the track's list gives last: the latest start, and of the
// clips that start together the last in clip order.
struct Controller::CpstEngine::EmptySpots
{
    // These point into the content's own timings, so they are good only while that content stays
    // unchanged, here for a single run.
    std::vector<ClipTiming const*> titles;
    std::pair<Clip const*, ClipTiming const*> last{nullptr, nullptr};
    long long lastSoundStart = 0;
    bool anySound = false;

    void note(Clip const* clip, ClipTiming const& timing, bool title)
    {
        if (timing.track == VideoTrack)
        {
            if (title)
                titles.push_back(&timing);
            // Clips arrive in clip order, so the equal sign lets the later one win a tie: of
            // starts 0, 5000 and 5000 the third clip is taken.
            if (last.first == nullptr || timing.timestamp >= last.second->timestamp)
                last = {clip, &timing};
        }
        else if (timing.track == VideoSoundTrack)
        {
            // The first sound sets the value outright, so the initial 0 does not take part in the
            // maximum.
            lastSoundStart = anySound ? std::max(lastSoundStart, timing.timestamp) : timing.timestamp;
            anySound = true;
        }
    }
};

// The clips and the engines are both ordered by clip: one walk pairs them, and goes on only as
// far as a clip whose place changed. The same walk notes where the empty ranges go.
long long Controller::CpstEngine::fillRanges(Object const* content, Placements& placements)
{
    bool const hold = placesHold(content);
    if (!hold)
    {
        // The table gets the same keys as the content, in the same order, which lets one iterator
        // step along with the loop below.
        placed.clear();
        for (auto const& entry : content->clips)
            placed.try_emplace(entry.first);
    }
    long long length = 0;
    // The three extra places are for the root and the two ranges of a closing transition; ranges
    // behind titles come on top and may make the vector grow.
    placements.reserve(content->clips.size() + 3);
    EmptySpots spots;
    auto engine = controller.clipEngines.cbegin();
    auto const engines = controller.clipEngines.cend();
    auto place = placed.begin();
    for (auto const& [clip, timing] : content->clips)
    {
        Placed& last = (place++)->second;
        RangeDesc const wanted{timing.timestamp, timing.timestamp + timing.duration,
                               compositionLevel(content, clip, timing), timing.trackLevel};
        if (!hold || last.at != wanted)
        {
            // The search goes on from the last position, which works because clips are visited in
            // ascending order. If it stops at another clip, this one has no engine and null is
            // passed on.
            engine = controller.clipEngines.seek(engine, clip);
            last = placeClip(clip, engine != engines && engine->first == clip ? engine->second : nullptr, wanted);
        }
        // Noted before the check for a range, so a broken clip still counts as a title or as the
        // last clip.
        spots.note(clip, timing, last.title);
        if (last.range == nullptr)
            continue;
        placements.push_back(last.range);
        length = std::max(length, wanted.to);
    }
    placedTurnover = controller.engineTurnover;
    placesKept = true;
    emptyEngine->flushRanges();
    addEmptyRanges(spots, placements);
    return length;
}

// The wanted place is returned even without a range, so a broken clip is not looked up again on
// each run. It gets its range when the kept places are discarded.
Controller::CpstEngine::Placed Controller::CpstEngine::placeClip(Clip const* clip, ClipEngine* engine,
                                                                  RangeDesc const& wanted)
{
    bool const title = clip->type == Clip::TitleClip;
    if (engine == nullptr || clip->broken)
        return {wanted, nullptr, title};
    Composition::Range const* const range = engine->compositionRange();
    // A range that already lies as wanted is left alone, so no change is published for it.
    if (RangeDesc{range->from, range->to, range->level, range->zValue} != wanted)
    {
        Composition::Range placement;
        // placeRange overwrites the parent as well, so the present one is carried over.
        placement.parent = range->parent;
        placement.from = wanted.from;
        placement.to = wanted.to;
        placement.level = wanted.level;
        placement.zValue = wanted.zValue;
        engine->placeRange(placement);
    }
    return {wanted, range, title};
}

// Black behind a title on the video track, and black and silence under the closing
// transition of the last video clip. They lie inside clip ranges and never lengthen the
// composition.
void Controller::CpstEngine::addEmptyRanges(EmptySpots& spots, Placements& placements)
{
    // A title on the video track would itself have been noted as last, so without a last clip
    // there are no titles either.
    if (spots.last.first == nullptr)
        return;
    Media::Video const* const videoFormat = timeline;
    Media::Audio const* const audioFormat = timeline;

    // The titles were gathered in clip order, not by time; the stable sort keeps that order among
    // titles that start together.
    std::stable_sort(spots.titles.begin(), spots.titles.end(),
                     [](ClipTiming const* a, ClipTiming const* b) { return a->timestamp < b->timestamp; });
    for (ClipTiming const* title : spots.titles)
    {
        RangeDesc const behind{title->timestamp, title->timestamp + title->duration, title->track, title->trackLevel};
        placements.push_back(emptyEngine->provideVideoRange(behind, videoFormat));
    }

    auto const [lastClip, last] = spots.last;
    if (last->transitionDuration == 0 || lastClip->transition == nullptr)
        return;
    // A last clip at 4000 with duration 3000 and a transition of 500 ends at 7000, so the closing
    // range runs from 6500 to 7000.
    long long const end = last->timestamp + last->duration;
    RangeDesc closing{end - last->transitionDuration, end, last->track, last->trackLevel};
    placements.push_back(emptyEngine->provideVideoRange(closing, videoFormat));

    // Silence is added only if the latest sound on the video sound track starts exactly with the
    // last clip.
    if (!spots.anySound || spots.lastSoundStart != last->timestamp)
        return;
    closing.level = VideoSoundTrack;
    placements.push_back(emptyEngine->provideAudioRange(closing, audioFormat));
}

void Controller::CpstEngine::updateCompositionIfNeeded(Object const* content, Placements placements, long long length)
{
    placements.push_back(root);
    placements.erase(std::remove(placements.begin(), placements.end(), nullptr), placements.end());

    // Taken before the root is resized, because playable depends on the root's ends.
    Composition::Object const* const before = playable();
    if (root->to != length)
    {
        Composition::RangeView::SetterChain resize(*this, root);
        resize->to = length;
    }
    // The lists are compared in the order they were gathered, which spares an unchanged timeline
    // the sorting. Equal ranges in a new order pass this test but are caught by the comparison
    // with the composition's own set.
    if (placements != listed)
    {
        listed = placements;
        // The clips' ranges were made in the clips' order: they come in a few runs.
        sortRuns(placements.begin(), placements.end(), std::less<Composition::Range const*>());
        // unique removes only neighbours that are equal, so it depends on the sort above, as does
        // the comparison with the ordered set.
        placements.erase(std::unique(placements.begin(), placements.end()), placements.end());
        if (!std::equal(composition->ranges.begin(), composition->ranges.end(), placements.begin(), placements.end()))
        {
            Composition::CompositionView::SetterChain change(*this, composition);
            change->ranges = std::set<Composition::Range const*>(placements.begin(), placements.end());
        }
    }
    Composition::Object const* const after = playable();
    // Growing from length 0 to 5000 turns null into the composition, so the timeline's pointer has
    // to follow. It is also brought in step when the content held another pointer than the one
    // valid before this run.
    if (after != before || content->composition != before)
        controller.scheduleCpstUpdate();
}

// The sound of an overlay clip plays on the level of linked sound.
int Controller::CpstEngine::compositionLevel(Object const* content, Clip const* clip, ClipTiming const& timing)
{
    int const level = timing.track;
    if (level != VideoSoundTrack)
        return level;
    // A sound without a link, or whose master is not in this content, keeps its level; only a
    // master on the overlay track moves it.
    Link const* const link = content->linkOf(clip);
    ClipTiming const* const master = link != nullptr ? content->timingOf(link->master) : nullptr;
    return master != nullptr && master->track == OverlayTrack ? LinkedAudioTrack : level;
}

} // namespace Timeline
