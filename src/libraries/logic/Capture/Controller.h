#pragma once

#include "Capture/AudioDeviceListNotification.h"
#include "Capture/AudioDeviceListRequest.h"
#include "Capture/AudioView.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QMap>
#include <QObject>

#include <memory>

namespace Capture {

class AudioSystemEventHandler;

// Owns every voice-over record that a view adds and records its device into a file while
// its state is recording. A 100 ms timer keeps duration, level and peak of the records
// current and turns failures of the running recordings into the failed state. It also
// answers device list requests, and asks for a new list when the system's devices change.
// GUI thread only.
class Controller
    : public QObject
    , public AudioView
    , public Message::Subscriber<AudioDeviceListRequest>
    , public Message::Publisher<AudioDeviceListNotification>
{
public:
    class Engine;

    Controller();
    ~Controller() override;

protected:
    void addRequested(Audio* record) override;
    void changeRequested(Audio* record, Audio* copy) override;
    void removeRequested(Audio* record) override;
    void timerEvent(QTimerEvent* event) override;
    void notify(AudioDeviceListRequest const& request) override;

private:
    void updateRecording(Audio const* record, Engine& engine);
    void updateLevels(std::map<std::string, Audio const*> const& recordsByDevice);

    // One engine per owned record, created and deleted here.
    QMap<Audio const*, Engine*> engines;
    std::unique_ptr<AudioSystemEventHandler> eventHandler;
};

} // namespace Capture
