/*
 * Turns requests to add files into engines and list entries, and keeps the engine maps in step
 * with the slideshows' lists. A request is queued, a scheduled batch creates the engines, and a
 * setter chain then changes the slideshow. Changes of a slideshow pass through one handler that
 * creates missing engines, applies the rules and drops engines no longer needed. The progress
 * dialog lets events run during a batch, so ownership of the slideshow is checked again after such
 * points. Engines are registered before their records enter a list.
 */
#include "Slideshow/Controller.h"

#include "Slideshow/ControllerAudioEngine.h"
#include "Slideshow/ControllerSlideEngine.h"

#include "Progress/Object.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace Slideshow {

namespace {

// Reduces a list to its distinct records without null, so a record listed twice is handled once
// and a mere change of order makes no difference.
template <class Record>
std::set<Record const*> slideshowRecordSet(std::deque<Record const*> const& list)
{
    std::set<Record const*> records(list.begin(), list.end());
    records.erase(nullptr);
    return records;
}

// A negative position or one past the end appends. In a list of three, position 1 makes the record
// the second entry and position 5 puts it last.
template <class Record>
void insertIntoSlideshowList(std::deque<Record const*>& list, Record const* record, int position)
{
    if (position < 0 || static_cast<std::size_t>(position) > list.size())
        list.push_back(record);
    else
        list.insert(list.begin() + position, record);
}

QString slideshowText(char const* text)
{
    return QCoreApplication::translate("Slideshow::Controller", text);
}

} // namespace

Controller::Controller()
    : Message::Details::Agent("Slideshow::Controller")
{
    Message::View<Slideshow::Object>::owner.adder.subscribe(static_cast<Slideshow::Object const*>(nullptr));
}

Controller::~Controller()
{
    Message::View<Slideshow::Object>::owner.adder.unsubscribe(static_cast<Slideshow::Object const*>(nullptr));
    for (auto const& [slide, engine] : slideEngines)
        delete engine;
    for (auto const& [audio, engine] : audioEngines)
        delete engine;
}

void Controller::addRequested(Slideshow::Object* slideshow)
{
    ::Message::Subscriber<SlideAddRequest, AudioAddRequest>::subscribe(slideshow);
    Details::ObjectViewBase::addRequested(slideshow);
}

// The order matters. New records get their engines, and the rules are applied to the requested
// state, before the base class carries out the change. After that call `slideshow` is read as the
// new state and `requested` as the previous one, so engines are deleted only for records the
// slideshow no longer lists.
void Controller::changeRequested(Slideshow::Object* slideshow, Slideshow::Object* requested)
{
    processSlidesAdded(slideshow, requested);
    processAudiosAdded(slideshow, requested);
    requested->applyDurationRules();
    requested->applyAudioTotal();
    Details::ObjectViewBase::changeRequested(slideshow, requested);
    processSlidesRemoved(slideshow, requested);
    processAudiosRemoved(slideshow, requested);
}

void Controller::removeRequested(Slideshow::Object* slideshow)
{
    ::Message::Subscriber<SlideAddRequest, AudioAddRequest>::unsubscribe(slideshow);
    // Files still queued are dropped first, so that no entry outlives the slideshow it is keyed
    // by.
    pendingSlides.erase(slideshow);
    pendingAudios.erase(slideshow);
    Details::ObjectViewBase::removeRequested(slideshow);
    std::map<Slideshow::Slide const*, SlideEngine*> slides;
    // The maps are emptied before the engines are deleted, so a lookup made while an engine is
    // destroyed finds no entry. The slideshow itself goes last.
    slides.swap(slideEngines);
    for (auto const& [slide, engine] : slides)
        delete engine;
    std::map<Slideshow::Audio const*, AudioEngine*> audios;
    audios.swap(audioEngines);
    for (auto const& [audio, engine] : audios)
        delete engine;
    delete slideshow;
}

void Controller::notify(SlideAddRequest const& request)
{
    if (!slideshowIsOwned(request.target))
        return;
    // The text is copied because the request's path lives only during delivery; a null path
    // becomes an empty string. Entries with the same key stay in order of arrival, so files are
    // added in the order they were requested.
    pendingSlides.emplace(request.target,
                          std::make_pair(Types::String(request.path ? QString(*request.path) : QString()),
                                         request.position));
    slideAddScheduler.schedule();
}

void Controller::notify(AudioAddRequest const& request)
{
    if (!slideshowIsOwned(request.target))
        return;
    pendingAudios.emplace(request.target,
                          std::make_pair(Types::String(request.path ? QString(*request.path) : QString()),
                                         request.position));
    audioAddScheduler.schedule();
}

// The queue is taken out at the start: the progress owner pumps events during the batch, so
// requests and a second batch may arrive inside it; they form a batch of their own.
void Controller::scheduledSlideAdd()
{
    PendingFiles queued;
    queued.swap(pendingSlides);
    // Each round takes all entries of one slideshow and jumps to the next key: three files for one
    // slideshow and two for another make batches of three and two.
    for (auto slideshow = queued.begin(); slideshow != queued.end();
         slideshow = queued.upper_bound(slideshow->first))
    {
        PendingFiles batch;
        auto const [from, to] = queued.equal_range(slideshow->first);
        batch.insert(from, to);
        // Checked per batch, since the slideshow may have been removed while an earlier batch let
        // events run.
        if (slideshowIsOwned(slideshow->first))
            addSlides(slideshow->first, batch);
    }
}

// Works like scheduledSlideAdd on a queue of its own, so slides and tracks form separate batches.
void Controller::scheduledAudioAdd()
{
    PendingFiles queued;
    queued.swap(pendingAudios);
    for (auto slideshow = queued.begin(); slideshow != queued.end();
         slideshow = queued.upper_bound(slideshow->first))
    {
        PendingFiles batch;
        auto const [from, to] = queued.equal_range(slideshow->first);
        batch.insert(from, to);
        if (slideshowIsOwned(slideshow->first))
            addAudios(slideshow->first, batch);
    }
}

// Batches change only their own records in the slideshow as it is when they commit: the
// progress owner pumps events, so another batch may commit in the middle of this one.
void Controller::addSlides(Slideshow::Object const* slideshow, PendingFiles const& batch)
{
    Types::String const title(slideshowText("Slide adding"));
    Types::String const cancelText(slideshowText("Cancel"));
    Progress::Object const* const progress = showProgress(title, cancelText, static_cast<int>(batch.size()));
    std::vector<std::pair<Slideshow::Slide const*, int>> created;
    int count = 0;
    for (auto const& [target, file] : batch)
    {
        advanceProgress(progress, count);
        if (!slideshowIsOwned(slideshow))
            break;
        // The engine is registered before its record enters the slideshow, so processSlidesAdded
        // finds it there and creates no second one.
        auto* const engine = new SlideEngine(*this, &file.first);
        created.emplace_back(engine->record(), file.second);
        slideEngines[engine->record()] = engine;
        ++count;
        // No slide of this batch is in the slideshow yet, so cancelling only has to delete the
        // engines. `created` is cleared because its records are gone with them.
        if (progress->isCanceled)
        {
            for (auto const& [slide, position] : created)
                deleteSlideEngine(slide);
            created.clear();
            break;
        }
    }
    closeProgress(progress);
    // When the slideshow has been removed, removeRequested has already deleted the registered
    // engines, so the pointers in `created` must not be used.
    if (!slideshowIsOwned(slideshow))
        return;
    ObjectChain chain(*this, slideshow);
    // Positions apply to the list as it grows. With A, B in the list and X, then Y both requested
    // at 1, the result is A, Y, X, B.
    for (auto const& [slide, position] : created)
        insertIntoSlideshowList(chain->slides, slide, position);
    chain->applyDurationRules();
}

// Unlike slides, each track enters the slideshow as soon as its engine exists, so cancelling has
// to take the tracks out of the list again.
void Controller::addAudios(Slideshow::Object const* slideshow, PendingFiles const& batch)
{
    Types::String const title(slideshowText("Audio adding"));
    Types::String const cancelText(slideshowText("Cancel"));
    Progress::Object const* const progress = showProgress(title, cancelText, static_cast<int>(batch.size()));
    std::vector<Slideshow::Audio const*> created;
    int count = 0;
    for (auto const& [target, file] : batch)
    {
        advanceProgress(progress, count);
        if (!slideshowIsOwned(slideshow))
            break;
        auto* const engine = new AudioEngine(*this, &file.first);
        audioEngines[engine->record()] = engine;
        bool canceled = false;
        {
            // The inner scope ends the chain for each track, so the loop continues only after this
            // change is through.
            ObjectChain chain(*this, slideshow);
            insertIntoSlideshowList(chain->audios, engine->record(), file.second);
            created.push_back(engine->record());
            canceled = progress->isCanceled;
        }
        ++count;
        if (canceled)
            break;
    }
    // The flag is read again here, which also catches a cancel that arrived while the last track
    // was being committed.
    if (progress->isCanceled && slideshowIsOwned(slideshow))
    {
        {
            ObjectChain chain(*this, slideshow);
            for (Slideshow::Audio const* audio : created)
                chain->audios.erase(std::remove(chain->audios.begin(), chain->audios.end(), audio),
                                    chain->audios.end());
        }
        // Runs after the chain's scope, when the list no longer names these tracks. Tracks whose
        // engine processAudiosRemoved has already deleted are skipped.
        for (Slideshow::Audio const* audio : created)
            deleteAudioEngine(audio);
    }
    if (slideshowIsOwned(slideshow))
    {
        ObjectChain chain(*this, slideshow);
        chain->applyAudioTotal();
    }
    // Closed last, because the cancel flag is still read from this record after the loop.
    closeProgress(progress);
}

// The record holds the addresses of both texts, so the caller keeps the strings alive while the
// dialog is in use.
Progress::Object const* Controller::showProgress(Types::String const& title, Types::String const& cancelText, int total)
{
    auto* const progress = new Progress::Object;
    progress->total = total;
    progress->title = &title;
    progress->cancelButtonText = &cancelText;
    ProgressChain{*this, progress, false};
    return progress;
}

void Controller::advanceProgress(Progress::Object const* progress, int passed)
{
    // Declared before the chain and therefore destroyed after it, so the text is still valid when
    // the chain ends.
    Types::String const label(slideshowText("Adding file %1 of %2. Please Wait.").arg(passed).arg(progress->total));
    ProgressChain chain(*this, progress);
    chain->passed = passed;
    chain->label = &label;
}

void Controller::closeProgress(Progress::Object const* progress)
{
    Message::View<Progress::Object>::doRemove(progress);
    if (progressIsObserved(progress))
        progressForget(progress);
}

void Controller::processSlidesAdded(Slideshow::Object const* current, Slideshow::Object const* requested)
{
    std::set<Slideshow::Slide const*> const before = slideshowRecordSet(current->slides);
    for (Slideshow::Slide const* slide : slideshowRecordSet(requested->slides))
    {
        // Only a slide that is new to the list and has no engine gets one; those made by addSlides
        // are already registered.
        if (before.count(slide) == 0 && slideEngines.count(slide) == 0)
            slideEngines[slide] = new SlideEngine(*this, slide);
    }
}

void Controller::processAudiosAdded(Slideshow::Object const* current, Slideshow::Object const* requested)
{
    std::set<Slideshow::Audio const*> const before = slideshowRecordSet(current->audios);
    for (Slideshow::Audio const* audio : slideshowRecordSet(requested->audios))
    {
        if (before.count(audio) == 0 && audioEngines.count(audio) == 0)
            audioEngines[audio] = new AudioEngine(*this, audio);
    }
}

// With A, B before and B, C now, only the engine of A is deleted.
void Controller::processSlidesRemoved(Slideshow::Object const* current, Slideshow::Object const* previous)
{
    std::set<Slideshow::Slide const*> const after = slideshowRecordSet(current->slides);
    for (Slideshow::Slide const* slide : slideshowRecordSet(previous->slides))
    {
        if (after.count(slide) == 0)
            deleteSlideEngine(slide);
    }
}

void Controller::processAudiosRemoved(Slideshow::Object const* current, Slideshow::Object const* previous)
{
    std::set<Slideshow::Audio const*> const after = slideshowRecordSet(current->audios);
    for (Slideshow::Audio const* audio : slideshowRecordSet(previous->audios))
    {
        if (after.count(audio) == 0)
            deleteAudioEngine(audio);
    }
}

void Controller::deleteSlideEngine(Slideshow::Slide const* slide)
{
    auto const entry = slideEngines.find(slide);
    if (entry == slideEngines.end())
        return;
    SlideEngine* const engine = entry->second;
    // The entry leaves the map before the engine is deleted, so nothing called from its destructor
    // can find it half destroyed.
    slideEngines.erase(entry);
    delete engine;
}

// An unknown track is ignored, which the clean-up after a cancelled batch in addAudios relies on.
void Controller::deleteAudioEngine(Slideshow::Audio const* audio)
{
    auto const entry = audioEngines.find(audio);
    if (entry == audioEngines.end())
        return;
    AudioEngine* const engine = entry->second;
    audioEngines.erase(entry);
    delete engine;
}

// Slide and track callbacks do not say which slideshow they belong to, so the first one held
// stands in; null when there is none.
Slideshow::Object const* Controller::firstSlideshow() const
{
    auto const& held = Message::View<Slideshow::Object>::records;
    return held.empty() ? nullptr : held.begin()->first;
}

void Controller::slideChanged(Slideshow::Slide const* slide, Slideshow::Slide const* old)
{
    Slideshow::Object const* const slideshow = firstSlideshow();
    // Only a switch between broken and usable goes on to the duration rules; other edits of a
    // slide do not open a chain.
    if (!slideshow || slide->isBroken == old->isBroken)
        return;
    ObjectChain chain(*this, slideshow);
    chain->applyDurationRules();
}

void Controller::audioChanged(Slideshow::Audio const* audio, Slideshow::Audio const* old)
{
    Slideshow::Object const* const slideshow = firstSlideshow();
    // A volume change ends here, while moving endPosition from 60000 to 45000 has the total worked
    // out again.
    if (!slideshow || (audio->isBroken == old->isBroken && audio->startPosition == old->startPosition
                       && audio->endPosition == old->endPosition))
        return;
    ObjectChain chain(*this, slideshow);
    chain->applyAudioTotal();
}

void Controller::requestPreview(Media::Video const* video, int angle)
{
    previewExtractor.requestPreview(video, angle);
}

void Controller::abortPreview(Media::Video const* video)
{
    previewExtractor.abortPreview(video);
}

} // namespace Slideshow
