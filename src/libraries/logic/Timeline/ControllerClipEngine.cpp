/*
 * Owns one clip record and mirrors it into a composition range that is linked to what the clip
 * plays. adopt takes the record over and fills the sources from a timing; later timings come in
 * through updateSourceMapping and edits of the record through changeRequested. Both rely on
 * reconnect, which withdraws and remakes the links because the sources are altered in place.
 * Objects that an edit replaces are deleted last, after the edit has been handed on and the links
 * remade; the rest go with the record in removed.
 */
#include "Timeline/ControllerClipEngine.h"

#include "BeatDetection/Object.h"
#include "Composition/Object.h"
#include "Effect/Object.h"
#include "Media/File.h"

#include <algorithm>
#include <map>

namespace Timeline {

namespace {

// The clip's speed against its source: 1 at normal speed, 0.5 at double speed. A source
// length of 0 (a damaged project) counts as normal speed rather than dividing by it.
double sourceScale(ClipTiming const& timing, Clip const& clip)
{
    // Both lengths matter: a clip length of 0 would be the divisor here, and a timing length of 0
    // would give scale 0, by which roundedScaled divides.
    if (timing.sourceDuration <= 0 || clip.sourceDuration <= 0)
        return 1.0;
    return static_cast<double>(timing.sourceDuration) / static_cast<double>(clip.sourceDuration);
}

// Adding one half before the truncating cast rounds values of 0 and up to the nearest integer: 5
// at scale 0.75 is 6.67, plus 0.5 is 7.17, so 7.
long long roundedScaled(long long value, double scale)
{
    return static_cast<long long>(static_cast<double>(value) / scale + 0.5);
}

// The effects of a kind of clip: pictures for video and photo clips, sound for audio clips;
// titles take none.
bool fitsClip(Effect::Object const* effect, int clipType)
{
    if (effect == nullptr)
        return false;
    if (clipType == Clip::VideoClip)
        return effect->type() == 0;
    if (clipType == Clip::AudioClip)
        return effect->type() == 1;
    return false;
}

// The copy is built as a temporary before the holder is assigned, so a field that already points
// at the holder keeps its text. A null field stays null and empties the holder.
template <class Field>
void fixHolder(Types::String& holder, Field& field)
{
    holder = field != nullptr ? Types::String(*field) : Types::String();
    if (field != nullptr)
        field = &holder;
}

} // namespace

Controller::ClipEngine::ClipEngine(Controller& owner, Object const* clipTimeline)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(owner))
    , controller(owner)
    , timeline(clipTimeline)
{
    // The parent is written straight into the range because the view receives the range only on
    // the next line.
    range.parent = timeline != nullptr ? timeline->composition : nullptr;
    Composition::RangeView::SetterChain{*this, &range, true};
    Connection::View<Composition::Range, Types::Image>::addSource(&range);
}

Controller::ClipEngine::~ClipEngine()
{
    // When clip is null, the first record in the view's table is taken instead, so that a record
    // still held there is withdrawn too.
    Clip const* const record = clip != nullptr ? clip : (ClipViewBase::records.empty() ? nullptr : ClipViewBase::records.begin()->first);
    if (record != nullptr)
        ClipViewBase::doRemove(record);

    {
        // The scope ends the chain, and with it the change of parent, before doRemove withdraws
        // the range.
        Composition::RangeView::SetterChain detach(*this, &range);
        detach->parent = nullptr;
    }
    Composition::RangeView::doRemove(&range);

    // The tables, with the range they list, go with the connection views; the links go first.
    unlink<Media::Source<Media::Video>>();
    unlink<Media::Source<Media::Audio>>();
    unlink<Transition::Object>();
    unlink<Overlay::Preset>();
}

// The holders are fixed first, so that the view receives a record whose strings and picture
// already lie in the engine. The scope closes the chain before initSources links the range to its
// sources.
void Controller::ClipEngine::adopt(Clip* record, ClipTiming const& clipTiming)
{
    clip = record;
    fixHolders(record);
    {
        ClipViewBase::SetterChain creation(*this, record, true);
        creation->range = &range;
    }
    initSources(clipTiming);
}

void Controller::ClipEngine::fixHolders(Clip* record)
{
    fixHolder(nameHolder, record->name);
    // The temporary copy matters here as well: connectionAdded sets the preview to previewHolder
    // itself.
    previewHolder = record->preview != nullptr ? Types::Image(*record->preview) : Types::Image();
    if (record->preview != nullptr)
        record->preview = &previewHolder;
    fixHolder(pathOriginalHolder, record->pathOriginal);
    fixHolder(pathStabilizedHolder, record->pathStabilized);
}

// Callers must have checked that the clip's file and its composition exist. Without withPiece only
// the fades are written, and from and to stay as they were. With scale 0.5 and a file range
// starting at 100, sourcePosition 1000 and duration 2000 give from 2100 and to 6100.
void Controller::ClipEngine::mapSources(ClipTiming const& clipTiming, bool withPiece)
{
    Composition::Object const* const fileComposition = clip->file->composition;
    videoSource.fadeIn = audioSource.fadeIn = clipTiming.fadeInDuraion;
    videoSource.fadeOut = audioSource.fadeOut = clipTiming.fadeOutDuraion;
    if (!withPiece)
        return;
    double const scale = sourceScale(clipTiming, *clip);
    long long const fileStart = fileComposition->range != nullptr ? fileComposition->range->from : 0;
    long long const from = roundedScaled(clipTiming.sourcePosition, scale) + fileStart;
    // The end is built from the rounded start, so clips of equal duration and scale get pieces of
    // equal length wherever they begin.
    long long const to = from + roundedScaled(clipTiming.duration, scale);
    videoSource.from = audioSource.from = from;
    videoSource.to = audioSource.to = to;
}

void Controller::ClipEngine::initSources(ClipTiming const& clipTiming)
{
    if (clip == nullptr)
        return;
    // The timing the sources follow, so that a later edit remaps only the clips it changed.
    timing = clipTiming;
    if (clip->type == Clip::VideoClip || clip->type == Clip::AudioClip)
    {
        // Nothing is linked without a file composition, yet the timing is already stored.
        // updateSourceMapping returns early for a like timing, so initSources has to run again
        // once the file has its composition.
        if (clip->file == nullptr || clip->file->composition == nullptr)
            return;
        mapSources(clipTiming, !clip->unlimitedDuration);
        Composition::Object const* const fileComposition = clip->file->composition;
        videoSource.source = fileComposition->video;
        audioSource.source = fileComposition->audio;
        audioSource.volume = clip->volume;
    }
    reconnect();
}

void Controller::ClipEngine::updateSourceMapping(ClipTiming const& clipTiming)
{
    if (clip == nullptr)
        return;
    // After a plain move the stored timing keeps its old start, which does no harm because
    // mapsAlike does not read it.
    if (mapsAlike(clipTiming, timing))
        return;
    timing = clipTiming;
    if (clip->file != nullptr && clip->file->composition != nullptr)
        mapSources(timing, !clip->unlimitedDuration && clip->type != Clip::TitleClip);
    reconnect();
}

// The start is not compared: a clip moved from 0 to 5000 along its track maps alike and its links
// are left alone. A change of track counts as a difference.
bool Controller::ClipEngine::mapsAlike(ClipTiming const& a, ClipTiming const& b)
{
    return a.duration == b.duration && a.sourcePosition == b.sourcePosition && a.track == b.track
           && a.fadeInDuraion == b.fadeInDuraion && a.fadeOutDuraion == b.fadeOutDuraion;
}

void Controller::ClipEngine::reconnect()
{
    if (clip == nullptr)
        return;
    // The effects are copied into the source before it is linked again, so that a reader of the
    // new link finds the current list.
    switch (clip->type)
    {
    case Clip::TitleClip:
        connect<Overlay::Preset>(clip->overlay);
        break;
    case Clip::AudioClip:
        audioSource.effects = clip->effects;
        connect<Media::Source<Media::Audio>>(&audioSource);
        break;
    case Clip::VideoClip:
        videoSource.effects = clip->effects;
        connect<Media::Source<Media::Video>>(&videoSource);
        break;
    default:
        break;
    }
    if (clip->transition != nullptr)
        connect<Transition::Object>(clip->transition);
}

// All five values are overwritten, so a caller that wants to keep the parent must pass it in the
// placement.
void Controller::ClipEngine::placeRange(Composition::Range const& placement)
{
    Composition::RangeView::SetterChain change(*this, &range);
    change->parent = placement.parent;
    change->from = placement.from;
    change->to = placement.to;
    change->level = placement.level;
    change->zValue = placement.zValue;
}

// A connection that already exists is withdrawn and made again: the sources change in place,
// and only a new connection tells the stream providers to rebuild the clip.
template <class X>
void Controller::ClipEngine::connect(X const* object)
{
    // Null does not withdraw an existing link; changeRequested calls disconnect for that when a
    // transition or preset is replaced.
    if (object == nullptr)
        return;
    using Links = Connection::View<Composition::Range, X>;
    if (Links::targetsOf(&range).count(object) != 0)
        Links::removeConnection(&range, object);
    Links::addConnection(&range, object);
}

// Withdrawing the range as a source alone would leave its links alive for every other view that
// lists the range (the composition's stream providers do), so the links go first.
template <class X>
void Controller::ClipEngine::disconnect()
{
    unlink<X>();
    Connection::View<Composition::Range, X>::removeSource(&range);
}

template <class X>
void Controller::ClipEngine::unlink()
{
    using Links = Connection::View<Composition::Range, X>;
    // A kind without links is skipped, so the destructor can call this without knowing what the
    // clip was linked to.
    if (!Links::targetsOf(&range).empty())
        Links::removeConnection(&range);
}

// For a list A, B, C, B that all fit, where A and C share a uniqueId, C is the last of its group:
// A is dropped, B and C are kept, and the second B is passed over without being dropped. Null
// entries vanish without a trace.
void Controller::ClipEngine::normaliseEffects(std::deque<Effect::Object const*>& effects,
                                              std::set<Effect::Object const*>& dropped)
{
    std::deque<Effect::Object const*> fitting;
    for (Effect::Object const* effect : effects)
    {
        if (fitsClip(effect, clip->type))
            fitting.push_back(effect);
        else if (effect != nullptr)
            dropped.insert(effect);
    }

    // Of the effects that stand for one another the last one stays. The same effect listed
    // twice is one effect: it stays once and is never dropped.
    std::map<std::uint32_t, Effect::Object const*> lastOfGroup;
    for (Effect::Object const* effect : fitting)
        lastOfGroup[effect->uniqueId] = effect;
    std::deque<Effect::Object const*> kept;
    std::set<Effect::Object const*> placed;
    for (Effect::Object const* effect : fitting)
    {
        if (lastOfGroup[effect->uniqueId] == effect && placed.insert(effect).second)
            kept.push_back(effect);
        else if (lastOfGroup[effect->uniqueId] != effect)
            dropped.insert(effect);
    }

    // The request points at the local list, which is read right after publish, so the sorting has
    // to be done within that call.
    Effect::Details::SortRequest sort;
    sort.target = nullptr;
    sort.list = &kept;
    Effect::EffectSorter::publish(sort);
    effects = kept;
}

// Compares the two records first, while the old pointers can still be read from the owned one,
// then hands the proposal on, and deletes what was replaced at the end.
void Controller::ClipEngine::changeRequested(Clip* owned, Clip* proposed)
{
    std::set<Effect::Object const*> dropped;
    Transition::Object const* droppedTransition = nullptr;
    Overlay::Preset const* droppedPreset = nullptr;
    BeatDetection::Object const* droppedRhythm = nullptr;
    bool sourcesChanged = false;
    bool compositionChanged = false;

    if (proposed->volume != owned->volume)
    {
        audioSource.volume = proposed->volume;
        sourcesChanged = true;
    }
    if (proposed->transition != owned->transition)
    {
        compositionChanged = sourcesChanged = true;
        if (owned->transition != nullptr)
        {
            disconnect<Transition::Object>();
            droppedTransition = owned->transition;
        }
    }
    if (proposed->overlay != owned->overlay)
    {
        compositionChanged = sourcesChanged = true;
        if (owned->overlay != nullptr)
        {
            disconnect<Overlay::Preset>();
            droppedPreset = owned->overlay;
        }
    }
    // The rhythm is not linked to the range, so it needs no disconnect, only deletion.
    if (owned->rhythm != nullptr && proposed->rhythm != owned->rhythm)
        droppedRhythm = owned->rhythm;
    if (proposed->effects != owned->effects)
    {
        normaliseEffects(proposed->effects, dropped);
        // The clip owns its effects: those the change leaves out go with it.
        dropped.insert(owned->effects.begin(), owned->effects.end());
        sourcesChanged = true;
    }
    // Effects still in use are spared: with A, B owned and B, C proposed, the set holds A and B, B
    // is taken out here, and only A is deleted.
    for (Effect::Object const* effect : proposed->effects)
        dropped.erase(effect);
    bool const brokenChanged = proposed->broken != owned->broken;

    fixHolders(proposed);
    Message::View<Clip>::changeRequested(owned, proposed);

    // reconnect reads the clip record, so it has to come after the proposal has been handed on.
    if (sourcesChanged)
        reconnect();
    if (compositionChanged || brokenChanged)
        controller.invalidateComposition(owned->timeline != nullptr ? owned->timeline : timeline);

    // By now the links have been remade, so the range no longer leads to these objects.
    for (Effect::Object const* effect : dropped)
        delete effect;
    delete droppedTransition;
    delete droppedPreset;
    delete droppedRhythm;
}

void Controller::ClipEngine::connectionAdded(Composition::Range const*, Types::Image const* image)
{
    if (clip == nullptr || image == nullptr)
        return;
    previewHolder = *image;
    ClipViewBase::SetterChain edit = clipChange(clip);
    edit->preview = &previewHolder;
}

// Clearing clip first makes reconnect, initSources and updateSourceMapping return at once. The
// record is deleted last because deleteOwned reads its pointers.
void Controller::ClipEngine::removed(Clip const* record)
{
    clip = nullptr;
    deleteOwned(*record);
    delete record;
}

void Controller::ClipEngine::deleteOwned(Clip const& record)
{
    delete record.transition;
    delete record.overlay;
    delete record.rhythm;
    // The set makes an effect that is listed twice be deleted once.
    std::set<Effect::Object const*> const effects(record.effects.begin(), record.effects.end());
    for (Effect::Object const* effect : effects)
        delete effect;
}

} // namespace Timeline
