#pragma once

#include "Playback/View.h"

#include "Task/Object.h"
#include "Task/View.h"
#include "Util/Scheduler.h"

#include <QMap>
#include <QObject>
#include <QSet>

#include <memory>

namespace Device {
template <class T>
class Output;
} // namespace Device

namespace Zanvel {
namespace Player {
class IAudioRenderer;
class IVideoRenderer;
} // namespace Player
namespace Proc {
class IStreamAudio;
class IStreamVideo;
} // namespace Proc
} // namespace Zanvel

namespace Playback {

// Owns every playback record and plays each through a player core of its own. Every step
// that touches a core runs as a background task (create, update, release, destroy), at most
// one per record at a time; the results come back on the GUI thread, where the controller
// writes them into the record and moves the record's play-head marker. Any number of changes
// between two event-loop turns lead to one run of the state machine per record.
class Controller
    : public QObject
    , public Playback::View
    , public Task::View
{
    Q_OBJECT

public:
    class Creator;
    class Updater;
    class Destroyer;
    class VideoRendererBlocker;
    class Engine;
    template <class T, class S>
    class StreamConsumer;
    template <class O, class R>
    class RenderConsumer;

    // The factories are not owned and must outlive the controller.
    Controller(Task::Object::Executor::Factory<Creator>* creatorFactory,
               Task::Object::Executor::Factory<Updater>* updaterFactory,
               Task::Object::Executor::Factory<Destroyer>* destroyerFactory);
    // Neither retires engines nor stops cores: wait for isIdle() first.
    ~Controller() override;

    // The engine of a record, null for a record the controller does not know.
    Engine* engineOf(Playback::Object const* record) const;

    // For the render consumers: the outputs that feed an engine changed.
    void rendererChanged(Engine* engine);
    // For the engines: the player reported (coalesced to one call per event-loop turn).
    void playerChanged(Engine* engine);
    // For the stream consumers: a stream became available or was replaced.
    void streamChanged(Engine* engine);

signals:
    void isBusy();
    void isIdle();

protected:
    using Playback::View::changed;
    using Task::View::changed;
    using Playback::View::playbackChanged;

    void playbackAdded(Playback::Object const* record) override;
    void playbackRemoved(Playback::Object const* record) override;
    void playbackChanged(Playback::Object const* record, Playback::Object const* old,
                         Playback::Object const* now) override;
    void videoChanged(Playback::Object const* record) override;
    void audioChanged(Playback::Object const* record) override;
    void positionChanged(Playback::Object const* record) override;
    void stateChanged(Playback::Object const* record) override;
    void isFinished(Task::Object const* task) override;

private:
    using VideoStreamConsumer = StreamConsumer<Media::Video, Zanvel::Proc::IStreamVideo>;
    using AudioStreamConsumer = StreamConsumer<Media::Audio, Zanvel::Proc::IStreamAudio>;
    using VideoRenderConsumer = RenderConsumer<Device::Output<Media::Video>, Zanvel::Player::IVideoRenderer>;
    using AudioRenderConsumer = RenderConsumer<Device::Output<Media::Audio>, Zanvel::Player::IAudioRenderer>;

    void mark(Engine* engine);
    void scheduled();
    void tryStateChange(Engine* engine);
    void stepNoCore(Engine* engine);
    void stepCoreCreated(Engine* engine);
    void stepStreamsRequested(Engine* engine);
    void stepStreamsReleased(Engine* engine);
    void stepPlaying(Engine* engine);
    void retire(Engine* engine);
    bool streamsReady(Engine* engine) const;

    void startTask(Engine* engine, Task::Object::Executor* executor);
    void startCreateTask(Engine* engine);
    void startUpdateTask(Engine* engine, bool streamsChanged);
    void startReleaseTask(Engine* engine);
    // Tells the providers of the engine's streams whether its player plays them, so that they
    // leave the work a play does not need until it stops.
    void tellPlaying(Engine* engine, bool playing);
    void startDestroyTask(Engine* engine);
    void finishCreateTask(Engine* engine, Creator* creator);
    void finishDestroyTask(Engine* engine);
    void finishOccupyingTask(Engine* engine);
    void finishReleasingTask(Engine* engine);

    void mediaChanged(Engine* engine);
    void positionChanged(Engine* engine);
    void stateChanged(Engine* engine);
    void updateBusyState();

    // Record and marker writes, as the records' owner and through the marker's owner.
    void writeBusy(Playback::Object const* record, bool busy);
    void writeState(Playback::Object const* record, std::int32_t state);
    void writeWaiting(Playback::Object const* record, bool waiting);
    void moveMarker(Composition::Marker const* marker, long long position);
    void moveMarkerGuarded(Engine* engine, long long position);
    // The end of the composition that the record's marker belongs to, 0 when there is none.
    void updateLimit(Engine* engine);
    void moveToReportedPosition(Engine* engine);

    Task::Object::Executor::Factory<Creator>* creatorFactory;
    Task::Object::Executor::Factory<Updater>* updaterFactory;
    Task::Object::Executor::Factory<Destroyer>* destroyerFactory;

    std::unique_ptr<VideoStreamConsumer> videoStreamConsumer;
    std::unique_ptr<AudioStreamConsumer> audioStreamConsumer;
    std::unique_ptr<VideoRenderConsumer> videoRenderConsumer;
    std::unique_ptr<AudioRenderConsumer> audioRenderConsumer;

    // All of the maps and flags below belong to the GUI thread.
    QMap<Playback::Object const*, Engine*> engines;
    // Every engine not yet retired, with its record (null once the record is removed).
    QMap<Engine*, Playback::Object const*> enginePlaybacks;
    QMap<Engine*, Task::Object const*> engineTasks;
    QMap<Task::Object const*, Engine*> taskEngines;
    QSet<Engine*> dirtyEngines;
    QSet<Task::Object const*> finishedTasks;
    Zanvel::Util::Scheduler<Controller> controllerScheduler;
    bool busy = false;
};

} // namespace Playback
