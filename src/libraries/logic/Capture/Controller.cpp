#include "Capture/Controller.h"

#include "Capture/AudioSystemEventHandler.h"
#include "Capture/ControllerEngine.h"
#include "Capture/DeviceList.h"
#include "Capture/Levels.h"

#include "Zanvel/AudIO/AudioDeviceManager.h"

namespace Capture {

using Zanvel::AudIO::AudioDeviceManager;

Controller::Controller()
    : Message::Details::Agent("Capture::Controller")
{
    AudioView::owner.adder.subscribe(nullptr);
    Message::Subscriber<AudioDeviceListRequest>::subscribe(nullptr);
    startTimer(100, Qt::CoarseTimer);
    eventHandler = std::make_unique<AudioSystemEventHandler>();
    AudioDeviceManager::Instance()->RegisterObserver(eventHandler.get());
}

Controller::~Controller()
{
    for (Engine* engine : engines)
        delete engine;
    engines.clear();
    AudioDeviceManager::Uninitialize();
    eventHandler.reset();
}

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
    if (engine)
    {
        int const old = record->state;
        int const now = copy->state;
        engine->configure(copy);
        if (old != Audio::Preparing && now == Audio::Preparing)
            engine->prepare(copy);
        if (old != Audio::Recording && now == Audio::Recording)
            engine->start(copy);
        if (old == Audio::Recording && now != Audio::Recording && !engine->stop())
            copy->state = Audio::Failed;
    }
    AudioView::changeRequested(record, copy);
}

void Controller::removeRequested(Audio* record)
{
    // A running recording is finished before anyone hears of the removal, so that the file is
    // whole by then.
    std::unique_ptr<Engine> const engine(engines.take(record));
    if (engine && engine->isRecording())
        engine->stop();
    AudioView::removeRequested(record);
}

void Controller::timerEvent(QTimerEvent*)
{
    if (engines.isEmpty())
        return;
    std::map<std::string, Audio const*> recordsByDevice;
    for (Audio const* record : engines.keys())
    {
        // An observer may have removed a record in answer to an earlier change of this tick.
        Engine* const engine = engines.value(record);
        if (!engine)
            continue;
        recordsByDevice[record->deviceId] = record;
        if (record->state == Audio::Recording && engine->isRecording())
            updateRecording(record, *engine);
    }
    updateLevels(recordsByDevice);
}

void Controller::updateRecording(Audio const* record, Engine& engine)
{
    SetterChain chain(*this, record);
    if (engine.takeChainFailure())
    {
        engine.stop();
        chain->state = Audio::Failed;
        return;
    }
    chain->duration = engine.elapsed();
}

void Controller::updateLevels(std::map<std::string, Audio const*> const& recordsByDevice)
{
    AudioDeviceManager* const devices = AudioDeviceManager::Instance();
    for (Zanvel::AudIO::AudioDeviceInfo const& device : devices->GetInputs())
    {
        auto const entry = recordsByDevice.find(device.uid);
        if (entry == recordsByDevice.end() || !engines.contains(entry->second))
            continue;
        SetterChain chain(*this, entry->second);
        chain->volume = volumePercent(devices->GetInputMasterVolume(device.id));
        chain->peakValue = clampedPeak(devices->GetInputPeakValue(device.id));
    }
}

void Controller::notify(AudioDeviceListRequest const&)
{
    publish(listedDevices(AudioDeviceManager::Instance()->GetInputs()));
}

} // namespace Capture
