/*
 * Turns changes of voice-over records into work for their engines. A change request compares the
 * record's old state with the new one to prepare, start or stop the engine, and may turn the copy
 * to Failed before the observers see it. Meanwhile the timer writes duration, level and peak into
 * the records and notices chains that ended by themselves. Observers may remove a record while
 * they are told of a change, so the timer looks engines up anew and notifications are built
 * beforehand.
 */
#include "Capture/Controller.h"

#include "Capture/AudioSystemEventHandler.h"
#include "Capture/ControllerEngine.h"
#include "Capture/DeviceList.h"
#include "Capture/Levels.h"
#include "Capture/RecordingRecovery.h"

#include "Settings/Settings.h"

#include "Zanvel/AudIO/AudioDeviceManager.h"

#include <optional>

namespace Capture {

using Zanvel::AudIO::AudioDeviceManager;

Controller::Controller()
    : Message::Details::Agent("Capture::Controller")
{
    AudioView::owner.adder.subscribe(nullptr);
    // Device list requests are sent with a null target, so null is what gets subscribed.
    Message::Subscriber<AudioDeviceListRequest, RecoveredRecordingsRequest>::subscribe(nullptr);
    startTimer(100, Qt::CoarseTimer);
    eventHandler = std::make_unique<AudioSystemEventHandler>();
}

void Controller::watchDevices()
{
    AudioDeviceManager::Instance()->RegisterObserver(eventHandler.get());
}

// The order matters: deleting an engine finishes its running recording, whose reader came from the
// device manager, so the manager goes after the engines. The handler goes last because the manager
// may still hold it as an observer.
Controller::~Controller()
{
    for (Engine* engine : engines)
        delete engine;
    engines.clear();
    AudioDeviceManager::Uninitialize();
    eventHandler.reset();
}

// Configuring the new engine already sets the input level of the record's device, if that device
// is found.
void Controller::addRequested(Audio* record)
{
    AudioView::addRequested(record);
    auto* const engine = new Engine;
    record->filePath = engine->filePathText();
    record->errorString = engine->errorText();
    engines.insert(record, engine);
    engine->configure(record);
}

void Controller::changeRequested(Audio* record, Audio* copy)
{
    Engine* const engine = engines.value(record);
    Engine::Ending ending = Engine::Ending::Whole;
    bool stopped = false;
    if (engine)
    {
        int const old = record->state;
        int const now = copy->state;
        // Must come before prepare and start: it clears the last error text, and would otherwise
        // wipe out the one that a failure in them has just set.
        engine->configure(copy);
        if (old != Audio::Preparing && now == Audio::Preparing)
            engine->prepare(copy);
        if (old != Audio::Recording && now == Audio::Recording)
            engine->start(copy);
        stopped = old == Audio::Recording && now != Audio::Recording && engine->isRecording();
        if (stopped)
            ending = engine->stop();
        // Set on the copy before the base class passes it on, so observers see Failed instead of
        // the state that was asked for.
        if (ending == Engine::Ending::Lost)
            copy->state = Audio::Failed;
    }
    // Observers of the change may remove the record, and its engine with it.
    std::optional<RecordingEndedEarlyNotification> const endedEarly
        = ending == Engine::Ending::Early ? std::optional(endedEarlyNotification(record, *engine)) : std::nullopt;
    AudioView::changeRequested(record, copy);
    if (endedEarly)
        publish(*endedEarly);
    if (stopped)
        closeUnusedMeters();
}

void Controller::removeRequested(Audio* record)
{
    // A running recording is finished before anyone hears of the removal, so that the file is
    // whole by then.
    std::unique_ptr<Engine> const engine(engines.take(record));
    bool const stopped = engine && engine->isRecording();
    if (stopped)
        engine->stop();
    AudioView::removeRequested(record);
    if (stopped)
        closeUnusedMeters();
}

void Controller::timerEvent(QTimerEvent*)
{
    if (engines.isEmpty())
        return;
    std::map<std::string, Audio const*> recordsByDevice;
    // keys() returns a copy of the list, so removals during the loop do not disturb it. A removed
    // record is only looked up by its address, and is not read once its engine is missing.
    for (Audio const* record : engines.keys())
    {
        // An observer may have removed a record in answer to an earlier change of this tick.
        Engine* const engine = engines.value(record);
        if (!engine)
            continue;
        // When two records share a device the later one replaces the earlier, and only it gets
        // level and peak.
        recordsByDevice[record->deviceId] = record;
        if (record->state == Audio::Recording && engine->isRecording())
            updateRecording(record, *engine);
    }
    updateLevels(recordsByDevice);
}

void Controller::updateRecording(Audio const* record, Engine& engine)
{
    if (!engine.chainHasEnded())
    {
        SetterChain chain(*this, record);
        chain->duration = engine.elapsed();
        return;
    }
    // A failure ended the chain: the recording ends as a stop would, with what it holds.
    Engine::Ending const ending = engine.stop();
    // Copies the path and the error text out of the engine now, since the state change below may
    // lead to its removal.
    RecordingEndedEarlyNotification const endedEarly = endedEarlyNotification(record, engine);
    {
        SetterChain chain(*this, record);
        chain->state = ending == Engine::Ending::Lost ? Audio::Failed : Audio::Idle;
    }
    if (ending == Engine::Ending::Early)
        publish(endedEarly);
}

void Controller::updateLevels(std::map<std::string, Audio const*> const& recordsByDevice)
{
    AudioDeviceManager* const devices = AudioDeviceManager::Instance();
    std::set<std::string> const recorded = recordedDevices();
    std::set<long long> metered;
    for (Zanvel::AudIO::AudioDeviceInfo const& device : devices->GetInputs())
    {
        auto const entry = recordsByDevice.find(device.uid);
        // The record may have been removed since the map was filled, by an observer of a duration
        // or level change.
        if (entry == recordsByDevice.end() || !engines.contains(entry->second))
            continue;
        bool const measured = recorded.count(device.uid) != 0;
        if (measured)
            metered.insert(device.id);
        SetterChain chain(*this, entry->second);
        chain->volume = volumePercent(devices->GetInputMasterVolume(device.id));
        // With device A recording and device B idle, B gets a peak of 0.0 without being asked for
        // one, and only A's meter stays open below.
        chain->peakValue = measured ? clampedPeak(devices->GetInputPeakValue(device.id)) : 0.0;
    }
    devices->CloseInputPeakMetersExcept(metered);
}

std::set<std::string> Controller::recordedDevices() const
{
    std::set<std::string> recorded;
    for (auto entry = engines.cbegin(); entry != engines.cend(); ++entry)
    {
        if (entry.value()->isRecording())
            recorded.insert(entry.key()->deviceId);
    }
    return recorded;
}

// Called right after a stop or removal because the timer may not do it: with the last record gone,
// timerEvent returns before it reaches the meters. When nothing records, the set stays empty and
// no device needs listing.
void Controller::closeUnusedMeters()
{
    AudioDeviceManager* const devices = AudioDeviceManager::Instance();
    std::set<std::string> const recorded = recordedDevices();
    std::set<long long> metered;
    if (!recorded.empty())
    {
        for (Zanvel::AudIO::AudioDeviceInfo const& device : devices->GetInputs())
        {
            if (recorded.count(device.uid) != 0)
                metered.insert(device.id);
        }
    }
    devices->CloseInputPeakMetersExcept(metered);
}

RecordingEndedEarlyNotification Controller::endedEarlyNotification(Audio const* record, Engine const& engine)
{
    return RecordingEndedEarlyNotification{{record}, *engine.filePathText(), *engine.errorText()};
}

void Controller::notify(AudioDeviceListRequest const&)
{
    publish(listedDevices(AudioDeviceManager::Instance()->GetInputs()));
}

void Controller::notify(RecoveredRecordingsRequest const&)
{
    if (!recoveryDone)
    {
        // Later requests skip this block and get the same list again.
        recoveryDone = true;
        // Names the files that engines are writing at this moment, so that recovery can tell them
        // from recordings left behind.
        QStringList busy;
        for (Engine const* engine : engines)
        {
            if (engine->isRecording())
                busy << *engine->filePathText();
        }
        recovered = recoverRecordings(Settings::audioRecordPath(), busy);
    }
    publish(RecoveredRecordingsNotification{{nullptr}, recovered});
}

} // namespace Capture
