#pragma once

#include "Capture/AudioDeviceListNotification.h"
#include "Capture/AudioDeviceListRequest.h"
#include "Capture/AudioView.h"
#include "Capture/RecordingEndedEarlyNotification.h"
#include "Capture/RecoveredRecordingsNotification.h"
#include "Capture/RecoveredRecordingsRequest.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QMap>
#include <QObject>
#include <QStringList>

#include <memory>
#include <set>
#include <string>

namespace Capture {

class AudioSystemEventHandler;

// Owns every voice-over record that a view adds and records its device into a file while
// its state is recording. A 100 ms timer keeps duration, level and peak of the records
// current; a device's peak is measured only while a recording uses it. A recording that a
// failure cuts short keeps what it recorded: it ends as a stop would, and the controller tells
// why (RecordingEndedEarlyNotification); one with nothing recorded fails. It also answers
// device list requests, asks for a new list when the system's devices change once it watches
// them (watchDevices), and offers the recordings that an earlier run left cut short
// (RecoveredRecordingsRequest). GUI thread only.
class Controller
    : public QObject
    , public AudioView
    , public Message::Subscriber<AudioDeviceListRequest, RecoveredRecordingsRequest>
    , public Message::Publisher<AudioDeviceListNotification, RecordingEndedEarlyNotification,
                                RecoveredRecordingsNotification>
{
public:
    class Engine;

    Controller();
    ~Controller() override;

    // Starts following the system's input devices: the sound server is reached on a thread of
    // its own, and its answer, like every later change of the devices, brings a new list. The
    // program calls it once its first window is on the screen.
    void watchDevices();

protected:
    void addRequested(Audio* record) override;
    void changeRequested(Audio* record, Audio* copy) override;
    void removeRequested(Audio* record) override;
    void timerEvent(QTimerEvent* event) override;
    void notify(AudioDeviceListRequest const& request) override;
    // The first request makes the recordings of the voice-over folder whole; every request is
    // answered with those it mended.
    void notify(RecoveredRecordingsRequest const& request) override;

private:
    void updateRecording(Audio const* record, Engine& engine);
    void updateLevels(std::map<std::string, Audio const*> const& recordsByDevice);
    // The uids of the devices that a recording uses.
    std::set<std::string> recordedDevices() const;
    void closeUnusedMeters();
    static RecordingEndedEarlyNotification endedEarlyNotification(Audio const* record, Engine const& engine);

    // One engine per owned record, created and deleted here.
    QMap<Audio const*, Engine*> engines;
    std::unique_ptr<AudioSystemEventHandler> eventHandler;
    // The recordings of an earlier run mended at the first request for them.
    bool recoveryDone = false;
    QStringList recovered;
};

} // namespace Capture
