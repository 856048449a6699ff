/*
 * Drives one player engine per playback record through a state machine. Record, output and stream
 * changes only clear flags on the engine and mark it dirty; scheduled() then lets tryStateChange()
 * take the next step that the flags and the record call for. Slow work on the player core runs in
 * tasks, at most one per engine, and the finish handlers set the new state and step again. The
 * usual path is noCore, coreCreated, streamsRequested, then playing or streamsReleased, and back
 * to noCore before an engine is retired. Positions and states reached by the core are written back
 * into the records.
 */
#include "Playback/Controller.h"

#include "Playback/ControllerEngine.h"
#include "Playback/ControllerRenderConsumer.h"
#include "Playback/ControllerStreamConsumer.h"

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Device/Output.h"

#include <glog/logging.h>

namespace Playback {

namespace {

using PlaybackSetter = Message::View<Playback::Object>::SetterChain;
using MarkerSetter = Message::View<Composition::Marker>::SetterChain;

// Steps are one-shot states: finishReleasingTask() turns them into Stop once the frame has been
// reached.
bool isStep(std::int32_t state)
{
    return state == Object::NextFrame || state == Object::PreviousFrame;
}

// The root range of the composition that a marker belongs to, null when there is none.
Composition::Range const* rootRangeOf(Composition::Marker const* marker)
{
    if (marker == nullptr || marker->parent == nullptr)
        return nullptr;
    return marker->parent->range;
}

} // namespace

Controller::Controller(Task::Object::Executor::Factory<Creator>* creators,
                       Task::Object::Executor::Factory<Updater>* updaters,
                       Task::Object::Executor::Factory<Destroyer>* destroyers)
    : Message::Details::Agent("Playback::Controller")
    , creatorFactory(creators)
    , updaterFactory(updaters)
    , destroyerFactory(destroyers)
    , controllerScheduler(this, &Controller::scheduled)
{
    Message::View<Playback::Object>::owner.adder.subscribe(nullptr);
    videoStreamConsumer = std::make_unique<VideoStreamConsumer>(*this);
    audioStreamConsumer = std::make_unique<AudioStreamConsumer>(*this);
    videoRenderConsumer = std::make_unique<VideoRenderConsumer>(*this);
    audioRenderConsumer = std::make_unique<AudioRenderConsumer>(*this);
}

Controller::~Controller()
{
    // The consumers were given a reference to this controller, so they go while its maps and
    // scheduler still exist.
    videoStreamConsumer.reset();
    audioStreamConsumer.reset();
    videoRenderConsumer.reset();
    audioRenderConsumer.reset();
}

Controller::Engine* Controller::engineOf(Playback::Object const* record) const
{
    // Null also for a record whose engine was already taken out by playbackRemoved(), so callers
    // must check.
    return record == nullptr ? nullptr : engines.value(record, nullptr);
}

void Controller::mark(Engine* engine)
{
    // A set, so several changes to one engine before the next run lead to a single step.
    dirtyEngines.insert(engine);
    controllerScheduler.schedule();
}

// Reactions to the records.

void Controller::playbackAdded(Playback::Object const* record)
{
    if (enginePlaybacks.isEmpty())
        updateBusyState();
    auto* const engine = new Engine(*this, record);
    // This reference is held until retire() releases it, which may be well after the record has
    // gone.
    engine->AddRef();
    engines.insert(record, engine);
    enginePlaybacks.insert(engine, record);
    mark(engine);
}

void Controller::playbackRemoved(Playback::Object const* record)
{
    Engine* const engine = engines.take(record);
    if (engine == nullptr)
        return;
    // The engine outlives its record: it stays in enginePlaybacks with a null record until its
    // core has been destroyed. Dropping the outputs below is what leads it there.
    enginePlaybacks[engine] = nullptr;
    engine->playback = nullptr;
    rendererChanged(engine);
}

void Controller::playbackChanged(Playback::Object const* record, Playback::Object const* old,
                                 Playback::Object const* now)
{
    // Only one record plays at a time. The Stop written to the others comes back through this
    // method, but does not enter this branch again.
    if (old->state != now->state && now->state == Object::Play)
    {
        for (auto entry = engines.cbegin(); entry != engines.cend(); ++entry)
        {
            if (entry.key() != record && entry.key()->state == Object::Play)
                writeState(entry.key(), Object::Stop);
        }
    }
    Playback::View::playbackChanged(record, old, now);
}

void Controller::videoChanged(Playback::Object const* record)
{
    if (Engine* const engine = engineOf(record))
        mediaChanged(engine);
}

void Controller::audioChanged(Playback::Object const* record)
{
    if (Engine* const engine = engineOf(record))
        mediaChanged(engine);
}

void Controller::positionChanged(Playback::Object const* record)
{
    if (Engine* const engine = engineOf(record))
        positionChanged(engine);
}

void Controller::stateChanged(Playback::Object const* record)
{
    if (Engine* const engine = engineOf(record))
        stateChanged(engine);
}

void Controller::mediaChanged(Engine* engine)
{
    // With streamsApplied cleared a playing engine first releases its streams; with
    // streamsObserved cleared it then forgets them and observes the new media from coreCreated.
    engine->positionApplied = false;
    engine->streamsApplied = false;
    engine->streamsObserved = false;
    mark(engine);
}

void Controller::positionChanged(Engine* engine)
{
    // The marker is being moved to where the core already is, so this is no seek.
    if (engine->positionGuard)
        return;
    engine->positionApplied = false;
    mark(engine);
}

void Controller::stateChanged(Engine* engine)
{
    // A step needs the core to work although the record is not playing; the cleared flag gets it
    // past the check in stepStreamsReleased().
    if (engine->playback != nullptr && isStep(engine->playback->state))
        engine->positionApplied = false;
    mark(engine);
}

// A core is tied to the outputs it was created with. Clearing renderersAttached makes
// stepCoreCreated() destroy it, and stepNoCore() then creates another with the current outputs.
// The stream flags are cleared too, so that an engine in a later state finds its way back to
// coreCreated.
void Controller::rendererChanged(Engine* engine)
{
    engine->renderersAttached = false;
    engine->setRenderers(nullptr, nullptr);
    engine->streamsObserved = false;
    engine->positionApplied = false;
    engine->streamsApplied = false;
    mark(engine);
}

void Controller::streamChanged(Engine* engine)
{
    // streamsObserved stays set: the media are the same, only their streams have to be handed to
    // the core again.
    engine->positionApplied = false;
    engine->streamsApplied = false;
    mark(engine);
}

// The state machine.

void Controller::scheduled()
{
    // Tasks are removed here and not in isFinished(), which still uses the task and its executor
    // after noting it. Both sets are swapped out first, so that entries added during the loops
    // wait for the next run.
    QSet<Task::Object const*> const finished = std::exchange(finishedTasks, {});
    for (Task::Object const* task : finished)
        Task::View::doRemove(task);
    QSet<Engine*> const dirty = std::exchange(dirtyEngines, {});
    for (Engine* engine : dirty)
    {
        // An engine retired earlier in this run is gone.
        if (enginePlaybacks.contains(engine))
            tryStateChange(engine);
    }
    if (!finished.isEmpty())
        updateBusyState();
}

void Controller::tryStateChange(Engine* engine)
{
    // Dropping the mark while a task runs loses nothing: the flags keep what has changed, and the
    // finish handlers look at them again.
    dirtyEngines.remove(engine);
    if (engineTasks.contains(engine))
        return;
    switch (engine->state)
    {
    case Engine::noCore:
        stepNoCore(engine);
        break;
    case Engine::coreCreated:
        stepCoreCreated(engine);
        break;
    case Engine::streamsRequested:
        stepStreamsRequested(engine);
        break;
    case Engine::streamsReleased:
        stepStreamsReleased(engine);
        break;
    // Unlike playing, this state releases without asking what the record says now.
    case Engine::releaseWanted:
        startReleaseTask(engine);
        break;
    case Engine::playing:
        stepPlaying(engine);
        break;
    default:
        break;
    }
}

void Controller::stepNoCore(Engine* engine)
{
    if (engine->playback == nullptr)
    {
        if (engine->core)
            startDestroyTask(engine);
        else
            retire(engine);
        return;
    }
    Zanvel::Player::IVideoRenderer* const video = videoRenderConsumer->rendererOf(engine);
    Zanvel::Player::IAudioRenderer* const audio = audioRenderConsumer->rendererOf(engine);
    // Without any output there is no point in a core; the engine waits here until it is marked
    // again.
    if (video == nullptr && audio == nullptr)
        return;
    engine->renderersAttached = true;
    engine->setRenderers(video, audio);
    startCreateTask(engine);
}

void Controller::stepCoreCreated(Engine* engine)
{
    // Checked before the media, so an engine whose record was removed gets its core destroyed here
    // instead of waiting for something to play.
    if (!engine->renderersAttached)
    {
        startDestroyTask(engine);
        return;
    }
    Playback::Object const* const record = engine->playback;
    // Nothing to play yet; mediaChanged() marks the engine when the record gets a video or audio.
    if (record == nullptr || (record->video == nullptr && record->audio == nullptr))
        return;
    if (record->video != nullptr)
        videoStreamConsumer->observe(engine, record->video);
    if (record->audio != nullptr)
        audioStreamConsumer->observe(engine, record->audio);
    engine->state = Engine::streamsRequested;
    engine->streamsObserved = true;
}

bool Controller::streamsReady(Engine* engine) const
{
    Playback::Object const* const record = engine->playback;
    if (record == nullptr)
        return false;
    // A medium the record does not have counts as ready, so a record with sound only does not wait
    // for a picture.
    return (record->video == nullptr || videoStreamConsumer->isReady(engine))
        && (record->audio == nullptr || audioStreamConsumer->isReady(engine));
}

void Controller::stepStreamsRequested(Engine* engine)
{
    // Media or outputs have changed since the streams were observed. Going back to coreCreated
    // lets that step decide between observing anew and destroying the core.
    if (!engine->streamsObserved)
    {
        videoStreamConsumer->forget(engine);
        audioStreamConsumer->forget(engine);
        engine->clearRenderers();
        engine->state = Engine::coreCreated;
        tryStateChange(engine);
        return;
    }
    bool const ready = streamsReady(engine);
    if (ready)
    {
        // Read before the flag is set, because the updater must learn whether the streams are new
        // to the core. Playing again after a stop with the same streams passes false.
        bool const streamsWereApplied = engine->streamsApplied;
        engine->positionApplied = true;
        engine->streamsApplied = true;
        startUpdateTask(engine, !streamsWereApplied);
    }
    // Written only on a difference, so repeated steps while the streams are still being prepared
    // do not touch the record.
    if (engine->playback != nullptr && engine->playback->isWaiting != !ready)
        writeWaiting(engine->playback, !ready);
}

void Controller::stepStreamsReleased(Engine* engine)
{
    Playback::Object const* const record = engine->playback;
    // The resting place of a stopped engine. A seek or a frame step clears positionApplied and
    // Play is tested directly; either one requests the observed streams again.
    if (engine->positionApplied && (record == nullptr || record->state != Object::Play))
        return;
    engine->state = Engine::streamsRequested;
    tryStateChange(engine);
}

void Controller::stepPlaying(Engine* engine)
{
    Playback::Object const* const record = engine->playback;
    // New streams cannot be swapped into a running core, so they take the same way as a stop:
    // release first. If the record still says Play, the engine starts again from streamsReleased.
    if (!engine->streamsApplied || record == nullptr || record->state != Object::Play)
    {
        startReleaseTask(engine);
        return;
    }
    if (!engine->positionApplied)
    {
        // A seek while playing.
        startUpdateTask(engine, false);
        engine->positionApplied = true;
    }
}

void Controller::retire(Engine* engine)
{
    dirtyEngines.remove(engine);
    enginePlaybacks.remove(engine);
    videoStreamConsumer->forget(engine);
    audioStreamConsumer->forget(engine);
    videoRenderConsumer->forgetEngine(engine);
    audioRenderConsumer->forgetEngine(engine);
    // Gives back the reference taken in playbackAdded(); the engine must not be used after this
    // line. scheduled() only compares the pointer with the keys of enginePlaybacks, where it is no
    // longer found.
    engine->Release();
    if (enginePlaybacks.isEmpty())
        updateBusyState();
}

// Tasks.

void Controller::startTask(Engine* engine, Task::Object::Executor* executor)
{
    auto* const task = new Task::Object;
    task->type = Task::Object::General;
    task->executor = executor;
    task->progress = 0.0;
    task->isStarted = true;
    // Both maps are filled before the task is announced, so that isFinished() can find the engine
    // and tryStateChange() starts no second task.
    engineTasks.insert(engine, task);
    taskEngines.insert(task, engine);
    Task::View::doAdd(task, false);
}

void Controller::startCreateTask(Engine* engine)
{
    Creator* const creator = creatorFactory->create();
    creator->init(engine, engine);
    startTask(engine, creator);
}

void Controller::startUpdateTask(Engine* engine, bool streamsChanged)
{
    Playback::Object const* const record = engine->playback;
    // Stays set until a finish handler clears it; finishOccupyingTask() relies on it to recognise
    // a Stop that came during the task. The record must not be null here, which both callers have
    // checked.
    writeBusy(record, true);
    Composition::Marker const* const marker = record->position;
    Composition::Range const* const root = rootRangeOf(marker);
    // Play at the very end starts over: with a root range from 0 to 5000 and the marker at 5000,
    // the marker goes to 0 first.
    if (record->state == Object::Play && root != nullptr && marker->position == root->to)
        moveMarker(marker, root->from);
    updateLimit(engine);

    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> video;
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> audio;
    if (record->video != nullptr)
        video = videoStreamConsumer->useStream(engine);
    if (record->audio != nullptr)
        audio = audioStreamConsumer->useStream(engine);
    tellPlaying(engine, record->state == Object::Play);
    // Read after the possible rewind above, so that the core starts where the marker now stands.
    long long const position = marker != nullptr ? marker->position : 0;
    if (engine->state == Engine::playing)
    {
        // A running core keeps the streams it has.
        video.reset();
        audio.reset();
    }
    Updater* const updater = updaterFactory->create();
    updater->setState(engine, engine->core.get(), position, nullptr);
    updater->setStreams(video, audio, streamsChanged);
    switch (record->state)
    {
    case Object::Play:
        updater->initPlay();
        break;
    case Object::NextFrame:
        updater->initNext();
        break;
    case Object::PreviousFrame:
        updater->initPrev();
        break;
    // Stop, Initial and any other state.
    default:
        updater->initStop();
        break;
    }
    startTask(engine, updater);
}

void Controller::startReleaseTask(Engine* engine)
{
    // The record may already be gone, since a removed record's engine must release its streams as
    // well.
    Playback::Object const* const record = engine->playback;
    tellPlaying(engine, false);
    if (record != nullptr)
        writeBusy(record, true);
    // Undone by finishReleasingTask().
    engine->blockVideoRenderer();
    Composition::Marker const* const marker = record != nullptr ? record->position : nullptr;
    Updater* const updater = updaterFactory->create();
    updater->setState(engine, engine->core.get(), marker != nullptr ? marker->position : 0, engine);
    updater->initRelease();
    startTask(engine, updater);
}

void Controller::tellPlaying(Engine* engine, bool playing)
{
    videoStreamConsumer->setPlaying(engine, playing);
    audioStreamConsumer->setPlaying(engine, playing);
}

void Controller::startDestroyTask(Engine* engine)
{
    // The local reference keeps the core alive while the destroyer is set up. The engine's own
    // pointer is empty from here on, so stepNoCore() later retires the engine instead of
    // destroying twice.
    boost::intrusive_ptr<Zanvel::Player::PlayerCoreImpl> const core = std::move(engine->core);
    engine->core.reset();
    Destroyer* const destroyer = destroyerFactory->create();
    destroyer->init(core.get());
    startTask(engine, destroyer);
}

void Controller::isFinished(Task::Object const* task)
{
    // Tasks that this controller did not start are not in the map and are ignored.
    Engine* const engine = taskEngines.take(task);
    if (engine == nullptr)
        return;
    // Must come before the finish handlers: they call tryStateChange(), which does nothing while
    // the engine has a task.
    engineTasks.remove(engine);
    finishedTasks.insert(task);
    controllerScheduler.schedule();
    Task::Object::Executor* const executor = task->executor;
    if (auto* const creator = dynamic_cast<Creator*>(executor))
        finishCreateTask(engine, creator);
    else if (dynamic_cast<Destroyer*>(executor) != nullptr)
        finishDestroyTask(engine);
    else if (auto* const updater = dynamic_cast<Updater*>(executor))
    {
        // The updater itself tells how the task ended: with the streams given back, or with the
        // core still holding them and playing.
        if (updater->isStreamsReleased())
            finishReleasingTask(engine);
        else
            finishOccupyingTask(engine);
    }
}

void Controller::finishCreateTask(Engine* engine, Creator* creator)
{
    engine->core = creator->playerCore();
    if (!engine->core)
    {
        // The creator failed and logged why; the next change of the outputs or of the
        // record tries again.
        if (engine->playback == nullptr)
            tryStateChange(engine);
        return;
    }
    engine->state = Engine::coreCreated;
    tryStateChange(engine);
}

void Controller::finishDestroyTask(Engine* engine)
{
    engine->state = Engine::noCore;
    tryStateChange(engine);
}

void Controller::finishOccupyingTask(Engine* engine)
{
    Playback::Object const* const record = engine->playback;
    // isBusy is still set from startUpdateTask(). Entering playing with a record that says Stop
    // makes stepPlaying() start the release, and isBusy stays set until that is done.
    if (record != nullptr && record->state == Object::Stop && record->isBusy)
    {
        // The stop came while the core was being told to play: carry it out now.
        engine->state = Engine::playing;
        tryStateChange(engine);
        return;
    }
    if (record != nullptr && (record->state != Object::Play || record->isBusy))
    {
        PlaybackSetter chain(*this, record);
        chain->state = Object::Play;
        chain->isBusy = false;
    }
    engine->state = Engine::playing;
    // The core may have reached the end already. The state has to be playing by now, or
    // playerChanged() would not notice the finish.
    playerChanged(engine);
    tryStateChange(engine);
}

void Controller::finishReleasingTask(Engine* engine)
{
    engine->state = Engine::streamsReleased;
    engine->unblockVideoRenderer();
    videoStreamConsumer->releaseStream(engine);
    audioStreamConsumer->releaseStream(engine);
    Playback::Object const* const record = engine->playback;
    // positionApplied was set when the step started, so a cleared flag means a newer request. The
    // record keeps its step state and isBusy, and the next update carries that step out.
    if (!engine->positionApplied && record != nullptr && isStep(record->state))
    {
        // Another request came during a frame step: show where the step got to, then carry
        // out what is pending at once.
        moveToReportedPosition(engine);
        tryStateChange(engine);
        return;
    }
    // Has to run before the state is rewritten: the marker may move backwards only while the
    // record still says PreviousFrame.
    playerChanged(engine);
    if (record != nullptr)
    {
        // A step ends in Stop, and a record without media goes back to Initial. Any other state is
        // kept: after a change of media during playback it is still Play, and the step below
        // starts playing again.
        std::int32_t state = record->state;
        if (isStep(state))
            state = Object::Stop;
        else if (record->video == nullptr && record->audio == nullptr)
            state = Object::Initial;
        PlaybackSetter chain(*this, record);
        chain->isBusy = false;
        chain->state = state;
    }
    tryStateChange(engine);
}

void Controller::playerChanged(Engine* engine)
{
    Playback::Object const* const record = engine->playback;
    // The core ran to its end: put the marker exactly on the end of the root range, where the next
    // Play rewinds it, and stop the record.
    if (engine->state == Engine::playing && engine->status() == Zanvel::Player::IPlayerControl::Finished)
    {
        Composition::Marker const* const marker = record != nullptr ? record->position : nullptr;
        Composition::Range const* const root = rootRangeOf(marker);
        if (root != nullptr && marker->position != root->to)
            moveMarker(marker, root->to);
        if (record != nullptr)
            writeState(record, Object::Stop);
        // The release is now certain, even if the record is set to Play again before the scheduled
        // run.
        engine->state = Engine::releaseWanted;
        mark(engine);
    }
    // While a task runs or a seek is pending, the core may still report the old position, which
    // would overwrite the one asked for.
    if ((engine->state == Engine::playing || engine->state == Engine::streamsReleased) && record != nullptr
        && record->position != nullptr && !engineTasks.contains(engine) && engine->positionApplied)
        moveToReportedPosition(engine);
}

void Controller::moveToReportedPosition(Engine* engine)
{
    Playback::Object const* const record = engine->playback;
    if (record == nullptr || record->position == nullptr)
        return;
    // The engine counts in thousandths of the marker's unit, and the division rounds down: 2040999
    // becomes 2040.
    long long const reported = engine->position() / 1000;
    // Apart from a step back, the marker only moves forward. With the marker at 2000, a report of
    // 1999999 gives 1999 and is ignored, so rounding cannot pull it back.
    if (reported > record->position->position || record->state == Object::PreviousFrame)
        moveMarkerGuarded(engine, reported);
}

void Controller::updateLimit(Engine* engine)
{
    Playback::Object const* const record = engine->playback;
    Composition::Range const* const root = rootRangeOf(record != nullptr ? record->position : nullptr);
    // Scaled to the engine's unit, so an end at 5000 gives 5000000; without a root range the limit
    // is 0.
    engine->setPositionLimit(root != nullptr ? root->to * 1000 : 0);
}

void Controller::updateBusyState()
{
    // Finished tasks count as work until scheduled() has removed them, so idle is not announced
    // before that. Each signal is sent only when the busy flag flips.
    bool const work = !enginePlaybacks.isEmpty() || !finishedTasks.isEmpty();
    if (!busy && work)
    {
        busy = true;
        emit isBusy();
    }
    else if (busy && !work)
    {
        busy = false;
        emit isIdle();
    }
}

// Writes.

void Controller::writeBusy(Playback::Object const* record, bool value)
{
    PlaybackSetter chain(*this, record);
    chain->isBusy = value;
}

void Controller::writeState(Playback::Object const* record, std::int32_t state)
{
    PlaybackSetter chain(*this, record);
    chain->state = state;
}

void Controller::writeWaiting(Playback::Object const* record, bool waiting)
{
    PlaybackSetter chain(*this, record);
    chain->isWaiting = waiting;
}

void Controller::moveMarker(Composition::Marker const* marker, long long position)
{
    MarkerSetter chain(*this, marker);
    chain->position = position;
    // Tells moves made by this controller apart from the user's own.
    chain->user = false;
}

void Controller::moveMarkerGuarded(Engine* engine, long long position)
{
    // The guard covers only the callbacks that arrive inside moveMarker(); without it, each
    // reported position would look like a seek and start another update.
    engine->positionGuard = true;
    moveMarker(engine->playback->position, position);
    engine->positionGuard = false;
}

} // namespace Playback
