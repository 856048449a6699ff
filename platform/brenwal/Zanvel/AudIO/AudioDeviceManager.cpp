/*
 * Lists the sound server's input devices, handles their volume and peaks, opens readers on them
 * and tells observers when sources change. A query gets the shared connection from connection(),
 * which makes or replaces it on demand, then takes the loop lock, starts an operation and waits in
 * finish() for a callback to signal. Change events run the other way: onServerEvent starts a
 * listing on the loop thread, and collectForObservers passes the result to the observers. mutex_
 * guards the connection and the meters and is taken before the loop lock.
 */
#include "Zanvel/AudIO/AudioDeviceManager.h"

#include "Zanvel/AudIO/AudioReader.h"
#include "Zanvel/AudIO/PulseConnection.h"
#include "Zanvel/AudIO/PulseLibrary.h"

#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Zanvel {
namespace AudIO {

// A peak-detecting record stream on one device: the server sends one peak per fragment.
struct PeakMeter
{
    // Null when the stream could not be created, and again after closePeakMeter.
    pa_stream* stream = nullptr;
    // Written by the loop thread, read by any.
    std::atomic<float> peak{0.0f};
};

namespace {

// Copies the details out, because the server's record is valid only during the callback.
AudioDeviceInfo describeSource(pa_source_info const& source)
{
    AudioDeviceInfo device;
    device.id = source.index;
    // Either text may be null, from which no std::string may be built; a missing description falls
    // back to the uid.
    device.uid = source.name ? source.name : "";
    device.name = source.description ? source.description : device.uid;
    device.flags = (source.flags & PA_SOURCE_HARDWARE) ? 0 : AudioDeviceInfo::FLAG_NOT_HARDWARE;
    device.grabber = source.monitor_of_sink != PA_INVALID_INDEX;
    return device;
}

// Collects the answers of a source query and wakes the waiting caller at its end.
struct SourceQuery
{
    PulseConnection const* connection;
    std::vector<AudioDeviceInfo> devices;
    pa_cvolume volume{};
    bool found = false;
};

// Runs once per source with last at 0, then a final time with a positive value at the end of the
// list or a negative one on an error. Both must signal, or the caller would go on waiting; found
// stays false if no source came.
void collectSource(pa_context*, pa_source_info const* source, int last, void* query)
{
    auto* const answer = static_cast<SourceQuery*>(query);
    if (last != 0 || !source)
    {
        answer->connection->signal();
        return;
    }
    answer->devices.push_back(describeSource(*source));
    answer->volume = source->volume;
    answer->found = true;
}

// Wakes the caller whatever the success flag says, so a refusal does not leave it waiting.
void wakeOnSuccess(pa_context*, int, void* connection)
{
    static_cast<PulseConnection const*>(connection)->signal();
}

void readPeak(pa_stream* stream, size_t, void* meter)
{
    void const* data = nullptr;
    size_t size = 0;
    if (pulse().streamPeek(stream, &data, &size) < 0)
        return;
    // Null data with a size is a hole in the stream: it holds no peak but must still be dropped
    // below. With size 0 there is nothing to drop.
    if (data && size >= sizeof(float))
    {
        auto const* values = static_cast<float const*>(data);
        float const peak = *std::max_element(values, values + size / sizeof(float));
        static_cast<PeakMeter*>(meter)->peak = peak;
    }
    if (size > 0)
        pulse().streamDrop(stream);
}

std::unique_ptr<PeakMeter> openPeakMeter(PulseConnection const& connection, long long id)
{
    // One channel at 25 samples a second, so with peak detection each sample is the peak of 40 ms.
    pa_sample_spec const spec{PA_SAMPLE_FLOAT32NE, 25, 1};
    auto meter = std::make_unique<PeakMeter>();
    meter->stream = pulse().streamNew(connection.context(), "Input peak", &spec, nullptr);
    if (!meter->stream)
        return meter;
    pulse().streamSetReadCallback(meter->stream, readPeak, meter.get());
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    // A fragment of a single float lets the server send each peak without gathering more first.
    attributes.fragsize = sizeof(float);
    std::string const index = std::to_string(id);
    pulse().streamConnectRecord(meter->stream, index.c_str(), &attributes,
                                static_cast<pa_stream_flags_t>(PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY
                                                               | PA_STREAM_DONT_MOVE));
    return meter;
}

// Callers hold the loop lock. The callback is removed first because it points at the meter, which
// they free soon afterwards.
void closePeakMeter(PeakMeter& meter)
{
    if (!meter.stream)
        return;
    pulse().streamSetReadCallback(meter.stream, nullptr, nullptr);
    pulse().streamDisconnect(meter.stream);
    pulse().streamUnref(meter.stream);
    meter.stream = nullptr;
}

} // namespace

// The server's callbacks into the manager, on the loop thread.
struct ManagerCallbacks
{
    using Refresh = AudioDeviceManager::DeviceRefresh;

    // Each event gets a refresh of its own, so overlapping listings do not mix their devices. If
    // the query cannot start, no callback will end the refresh, so it is ended here.
    static void onServerEvent(pa_context* context, pa_subscription_event_type_t, uint32_t, void* data)
    {
        auto* const manager = static_cast<AudioDeviceManager*>(data);
        Refresh* const refresh = manager->startRefresh();
        pa_operation* const operation = pulse().sourceInfoList(context, collectForObservers, refresh);
        if (operation)
            pulse().operationUnref(operation);
        else
            manager->endRefresh(refresh);
    }

    static void collectForObservers(pa_context*, pa_source_info const* source, int last, void* data)
    {
        auto* const refresh = static_cast<Refresh*>(data);
        if (last == 0 && source)
        {
            refresh->devices.push_back(describeSource(*source));
            return;
        }
        AudioDeviceManager* const manager = refresh->manager;
        // Only a complete list is passed on; after an error, last is negative and the partial list
        // is dropped.
        if (last > 0)
            manager->notifyDevicesChanged(refresh->devices);
        manager->endRefresh(refresh);
    }
};

// The address goes to the server's callback, so the entry must stay in place until endRefresh,
// whatever other refreshes come and go.
AudioDeviceManager::DeviceRefresh* AudioDeviceManager::startRefresh()
{
    std::lock_guard<std::mutex> const lock(refreshesMutex_);
    refreshes_.push_back(DeviceRefresh{this, {}});
    return &refreshes_.back();
}

void AudioDeviceManager::endRefresh(DeviceRefresh const* refresh)
{
    std::lock_guard<std::mutex> const lock(refreshesMutex_);
    refreshes_.remove_if([refresh](DeviceRefresh const& listed) { return &listed == refresh; });
}

AudioDeviceManager* AudioDeviceManager::Instance()
{
    // Never destroyed: readers and streams of the process may outlive any static order.
    static AudioDeviceManager* const instance = new AudioDeviceManager;
    return instance;
}

// The instance remains: a later query connects again, but observers must register anew.
void AudioDeviceManager::Uninitialize()
{
    Instance()->disconnect();
}

AudioDeviceManager::AudioDeviceManager() = default;

// Waits for the connecting thread first, which could otherwise set up a new connection after this
// one was taken away. The connection and its meters are moved out under mutex_ and closed after it
// is released.
void AudioDeviceManager::disconnect()
{
    {
        std::lock_guard<std::mutex> lock(connectingMutex_);
        if (connecting_.joinable())
            connecting_.join();
    }
    {
        std::lock_guard<std::mutex> lock(observersMutex_);
        observers_.clear();
    }
    std::shared_ptr<PulseConnection> released;
    std::map<long long, std::unique_ptr<PeakMeter>> meters;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released = std::move(connection_);
        meters.swap(meters_);
    }
    if (!released)
        return;
    {
        PulseConnection::Lock lock(*released);
        for (auto& entry : meters)
            closePeakMeter(*entry.second);
        // Others may still share the connection and keep it alive, so its events are cut off from
        // the manager here.
        pulse().contextSetSubscribeCallback(released->context(), nullptr, nullptr);
    }
}

// Holds mutex_ throughout, so a caller must not hold it already, and threads arriving together do
// not connect twice. The shared pointer keeps the connection alive for its user even if it is
// replaced meanwhile; it is null when no server is reached.
std::shared_ptr<PulseConnection> AudioDeviceManager::connection()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (connection_ && pulse().contextState(connection_->context()) == PA_CONTEXT_READY)
        return connection_;
    // A connection the server dropped is replaced, with the meters that were on it.
    if (connection_)
    {
        // This lock ends with the block, before the assignment below lets go of the old
        // connection.
        PulseConnection::Lock loopLock(*connection_);
        for (auto& entry : meters_)
            closePeakMeter(*entry.second);
    }
    meters_.clear();
    std::string failure;
    connection_ = PulseConnection::Connect("Pelorin", failure);
    if (!connection_)
    {
        // Told once until a server is reached again: the level meters ask ten times a second.
        if (!serverMissingTold_)
            LOG(ERROR) << "No sound server to connect to: " << failure;
        serverMissingTold_ = true;
        return nullptr;
    }
    serverMissingTold_ = false;
    PulseConnection::Lock loopLock(*connection_);
    pulse().contextSetSubscribeCallback(connection_->context(), ManagerCallbacks::onServerEvent, this);
    // The server takes the subscription before the connection is handed out, so that a source
    // that comes or goes right after is heard too.
    connection_->finish(pulse().contextSubscribe(connection_->context(), PA_SUBSCRIPTION_MASK_SOURCE,
                                                 wakeOnSuccess, connection_.get()));
    return connection_;
}

// Runs on the loop thread or the connecting thread with observersMutex_ held. That mutex is not
// recursive, so an observer must not register or unregister from inside the call.
void AudioDeviceManager::notifyDevicesChanged(std::vector<AudioDeviceInfo> const& devices)
{
    std::lock_guard<std::mutex> lock(observersMutex_);
    for (IAudioDeviceManagerObserver* observer : observers_)
        observer->OnAudioDevicesChanged(devices);
}

void AudioDeviceManager::RegisterObserver(IAudioDeviceManagerObserver* observer)
{
    {
        // Released before the join below, since the connecting thread needs this mutex to notify
        // the observers.
        std::lock_guard<std::mutex> lock(observersMutex_);
        if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
            observers_.push_back(observer);
    }
    std::lock_guard<std::mutex> lock(connectingMutex_);
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (connecting_.joinable())
        connecting_.join();
    connecting_ = std::thread([this] { connectForObservers(); });
}

void AudioDeviceManager::connectForObservers()
{
    // The connection subscribes to the server's changes; the devices it finds are news to the
    // observers, also those that came while it connected.
    if (connection())
        notifyDevicesChanged(GetInputs());
}

// Waits for a notification in progress, so the observer is not called after this returns unless it
// registers again.
void AudioDeviceManager::UnregisterObserver(IAudioDeviceManagerObserver* observer)
{
    std::lock_guard<std::mutex> lock(observersMutex_);
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

std::vector<AudioDeviceInfo> AudioDeviceManager::GetInputs()
{
    std::shared_ptr<PulseConnection> const server = connection();
    if (!server)
        return {};
    // The callback fills this local variable, so it has to last until the operation is over.
    SourceQuery query{server.get(), {}, {}, false};
    PulseConnection::Lock lock(*server);
    server->finish(pulse().sourceInfoList(server->context(), collectSource, &query));
    return query.devices;
}

// Gives a default device, with id -1 and an empty uid, when the uid is empty or unknown or there
// is no server.
AudioDeviceInfo AudioDeviceManager::FindDeviceByUid(std::string const& uid)
{
    std::shared_ptr<PulseConnection> const server = connection();
    if (!server || uid.empty())
        return {};
    SourceQuery query{server.get(), {}, {}, false};
    PulseConnection::Lock lock(*server);
    server->finish(pulse().sourceInfoByName(server->context(), uid.c_str(), collectSource, &query));
    return query.found ? query.devices.front() : AudioDeviceInfo{};
}

// The source is queried first because the new volume needs its channel count; every channel gets
// the same value. With PA_VOLUME_NORM at 65536, a level of 0.5 becomes 32768 and 1.7 is clamped to
// 65536.
void AudioDeviceManager::SetInputMasterVolume(long long id, float level)
{
    std::shared_ptr<PulseConnection> const server = connection();
    // NaN has to be refused here, as std::clamp would pass it on to lround.
    if (!server || id < 0 || !std::isfinite(level))
        return;
    SourceQuery query{server.get(), {}, {}, false};
    PulseConnection::Lock lock(*server);
    auto const index = static_cast<uint32_t>(id);
    server->finish(pulse().sourceInfoByIndex(server->context(), index, collectSource, &query));
    if (!query.found)
        return;
    double const linear = std::clamp(static_cast<double>(level), 0.0, 1.0);
    pa_cvolume volume;
    pulse().volumeSet(&volume, query.volume.channels, static_cast<pa_volume_t>(std::lround(linear * PA_VOLUME_NORM)));
    server->finish(pulse().setSourceVolumeByIndex(server->context(), index, &volume, wakeOnSuccess, server.get()));
}

float AudioDeviceManager::GetInputMasterVolume(long long id)
{
    std::shared_ptr<PulseConnection> const server = connection();
    if (!server || id < 0)
        return 0.0f;
    SourceQuery query{server.get(), {}, {}, false};
    PulseConnection::Lock lock(*server);
    server->finish(pulse().sourceInfoByIndex(server->context(), static_cast<uint32_t>(id), collectSource, &query));
    if (!query.found)
        return 0.0f;
    // Channels at 65536 and 32768 average 49152, which gives 0.75. A source raised above the norm
    // gives more than 1.
    return static_cast<float>(static_cast<double>(pulse().volumeAverage(&query.volume)) / PA_VOLUME_NORM);
}

// The first call for a device opens its meter and returns 0; later calls return the latest peak.
// connection() must come before the lock, since it takes mutex_ itself.
float AudioDeviceManager::GetInputPeakValue(long long id)
{
    std::shared_ptr<PulseConnection> const server = connection();
    if (!server || id < 0)
        return 0.0f;
    std::lock_guard<std::mutex> lock(mutex_);
    auto const existing = meters_.find(id);
    if (existing != meters_.end())
        return existing->second->peak;
    PulseConnection::Lock loopLock(*server);
    meters_[id] = openPeakMeter(*server, id);
    return 0.0f;
}

// Looks at connection_ directly, so that closing meters never opens a connection. An empty set
// closes them all.
void AudioDeviceManager::CloseInputPeakMetersExcept(std::set<long long> const& ids)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connection_)
        return;
    PulseConnection::Lock loopLock(*connection_);
    for (auto meter = meters_.begin(); meter != meters_.end();)
    {
        if (ids.count(meter->first) != 0)
        {
            ++meter;
            continue;
        }
        closePeakMeter(*meter->second);
        meter = meters_.erase(meter);
    }
}

// Gives a null pointer without a server, for a device with an empty uid, or when the reader does
// not open.
boost::shared_ptr<AudioReader> AudioDeviceManager::CreateReader(AudioDeviceInfo const& device, AudioQuality quality, bool)
{
    std::shared_ptr<PulseConnection> const server = connection();
    if (!server || device.uid.empty())
        return {};
    boost::shared_ptr<AudioReader> reader(new AudioReader(server, device.uid, FormatOfQuality(quality)));
    if (!reader->Open())
        return {};
    return reader;
}

} // namespace AudIO
} // namespace Zanvel
