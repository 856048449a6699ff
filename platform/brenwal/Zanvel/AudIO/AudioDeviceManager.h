#pragma once

#include "Zanvel/AudIO/AudioDeviceInfo.h"
#include "Zanvel/AudIO/AudioQuality.h"
#include "Zanvel/AudIO/IAudioDeviceManagerObserver.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Zanvel {
namespace AudIO {

class AudioReader;
class PulseConnection;
struct PeakMeter;
struct ManagerCallbacks;

// The process's audio input devices on the sound server: their list, input levels and peaks,
// readers that record them, and observers that hear of changes. It connects on first use and
// again after Uninitialize(). Usable from any thread but the observers' calls.
class AudioDeviceManager
{
public:
    static AudioDeviceManager* Instance();
    // Disconnects from the server; no observer is called after it returns.
    static void Uninitialize();

    // The observer hears the devices once the server is reached, on a thread of its own that
    // connects and loads the server's client library (the caller does not wait for them), and
    // again at every change.
    void RegisterObserver(IAudioDeviceManagerObserver* observer);
    void UnregisterObserver(IAudioDeviceManagerObserver* observer);

    // Every input device, grabbers too, in the server's order; empty without a server.
    std::vector<AudioDeviceInfo> GetInputs();
    // The device of that uid, or a description with an empty uid.
    AudioDeviceInfo FindDeviceByUid(std::string const& uid);

    // Levels are linear, 1.0 the device's nominal level.
    void SetInputMasterVolume(long long id, float level);
    float GetInputMasterVolume(long long id);
    // The device's latest peak, 0.0 until its meter has measured one. The first call opens the
    // device's meter, a recording stream of its own on the device.
    float GetInputPeakValue(long long id);
    // Closes the meters of every device but those, so that no device is held open for a
    // meter nobody reads.
    void CloseInputPeakMetersExcept(std::set<long long> const& ids);

    // A reader recording the device in the quality's rate and channels as 16-bit samples;
    // empty when the device cannot be recorded.
    boost::shared_ptr<AudioReader> CreateReader(AudioDeviceInfo const& device, AudioQuality quality, bool exclusive);

private:
    AudioDeviceManager();

    std::shared_ptr<PulseConnection> connection();
    void connectForObservers();
    void disconnect();
    void notifyDevicesChanged(std::vector<AudioDeviceInfo> const& devices);
    friend struct ManagerCallbacks;

    // Guards connection_, meters_ and serverMissingTold_.
    std::mutex mutex_;
    std::shared_ptr<PulseConnection> connection_;
    // The log has said that no server was there, and none has been reached since.
    bool serverMissingTold_ = false;
    std::map<long long, std::unique_ptr<PeakMeter>> meters_;

    // Guards connecting_, the thread that connects for the observers, joined before the
    // manager disconnects or starts another.
    std::mutex connectingMutex_;
    std::thread connecting_;

    // Guards observers_; held while they are called (on the server's loop thread).
    std::mutex observersMutex_;
    std::vector<IAudioDeviceManagerObserver*> observers_;

    struct DeviceRefresh
    {
        AudioDeviceManager* manager;
        std::vector<AudioDeviceInfo> devices;
    };
    DeviceRefresh* startRefresh();
    void endRefresh(DeviceRefresh const* refresh);

    // Guards refreshes_ (not the lists inside: each is filled on the loop thread of the
    // connection that asked for it). A replaced connection's loop may still be finishing a
    // refresh while the new one starts its own.
    std::mutex refreshesMutex_;
    // The device lists being collected after changes on the server, one a change, each until
    // the server has sent its last device: one the server never completes stays listed instead
    // of being lost.
    std::list<DeviceRefresh> refreshes_;
};

} // namespace AudIO
} // namespace Zanvel
