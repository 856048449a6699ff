/*
 * Records one stream of the sound server into a byte queue and hands the bytes out at the pace of
 * a clock. After Open() the server's loop thread calls onRead(), which passes each fragment
 * through keep() into the queue, while Read() on another thread takes out as many frames as the
 * clock allows. Stop() or a failed stream fixes the total number of frames; Read() gives what is
 * left up to it and then returns false. The stream is used under the connection's lock, the queue
 * and counters under mutex_. Where both are needed, the connection's lock comes first.
 */
#include "Zanvel/AudIO/AudioReader.h"

#include "Zanvel/AudIO/PulseConnection.h"
#include "Zanvel/AudIO/PulseLibrary.h"

#include <glog/logging.h>

#include <algorithm>
#include <chrono>

namespace Zanvel {
namespace AudIO {

namespace {

// What a reader keeps when nobody reads: a minute of sound, then it drops the rest.
std::size_t queueLimit(AudioQualityFormat const& format)
{
    // Two bytes a sample for 60 seconds: 44100 Hz stereo gives 44100 * 2 * 2 * 60 = 10584000
    // bytes.
    return static_cast<std::size_t>(format.sampleRate) * static_cast<std::size_t>(format.channels) * 2 * 60;
}

} // namespace

AudioReader::AudioReader(std::shared_ptr<PulseConnection> connection, std::string device, AudioQualityFormat format)
    : connection_(std::move(connection))
    , device_(std::move(device))
    , format_(format)
{
}

AudioReader::~AudioReader()
{
    // The stream's callbacks hold a raw pointer to this reader, so they must be gone before its
    // fields are.
    Stop();
}

bool AudioReader::Open()
{
    pa_sample_spec const spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(format_.sampleRate),
                              static_cast<uint8_t>(format_.channels)};
    PulseConnection::Lock lock(*connection_);
    stream_ = pulse().streamNew(connection_->context(), "Voice-over recording", &spec, nullptr);
    if (!stream_)
        return false;
    pulse().streamSetStateCallback(stream_, onState, this);
    pulse().streamSetReadCallback(stream_, onRead, this);
    pa_buffer_attr attributes{};
    // The all-ones value leaves the buffer's size to the server, at its maximum. The fragment
    // below comes to 882 frames, or 3528 bytes, at 44100 Hz stereo.
    attributes.maxlength = static_cast<uint32_t>(-1);
    // About 20 ms per fragment: the level meter and the file follow the voice closely.
    attributes.fragsize = static_cast<uint32_t>(pulse().bytesOfDuration(20000, &spec));
    // PA_STREAM_DONT_MOVE ties the stream to this device: if the device goes, the stream fails and
    // onState() ends the reading, instead of the server carrying on with another input.
    if (pulse().streamConnectRecord(stream_, device_.c_str(), &attributes,
                                    static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE))
        < 0)
    {
        LOG(ERROR) << "Can not record \"" << device_
                   << "\": " << pulse().errorText(pulse().contextErrno(connection_->context()));
        // The stream stays in stream_ here, as it does when the state below turns out bad;
        // disconnect() releases it, at the latest from the destructor.
        return false;
    }
    // The wait gives up the loop's lock while it sleeps, so that the loop thread can run
    // onState(), whose signal ends the wait. The state is read again each time because other
    // signals on the loop wake it too.
    pa_stream_state_t state = pulse().streamState(stream_);
    while (state == PA_STREAM_CREATING || state == PA_STREAM_UNCONNECTED)
    {
        connection_->wait();
        state = pulse().streamState(stream_);
    }
    if (state != PA_STREAM_READY)
        LOG(ERROR) << "Can not record \"" << device_
                   << "\": " << pulse().errorText(pulse().contextErrno(connection_->context()));
    return state == PA_STREAM_READY;
}

void AudioReader::SetTiming(boost::shared_ptr<IAudioTiming> timing)
{
    std::lock_guard<std::mutex> lock(mutex_);
    timing_ = std::move(timing);
}

void AudioReader::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The first stop or failure fixes the end, and later calls leave it alone. With 88200
        // frames on the clock and 80000 delivered, Read() still gives 8200; if the clock never
        // started, the end is what was delivered and nothing more comes.
        if (!stopped_)
            endFrames_ = timing_ && timing_->HasStarted() ? framesOnClock() : deliveredFrames_;
        stopped_ = true;
    }
    changed_.notify_all();
    // Called after mutex_ is released: the loop thread takes mutex_ in the callbacks while it
    // holds the connection's lock, so taking the two in the opposite order here could deadlock.
    disconnect();
}

long long AudioReader::framesOnClock() const
{
    if (!timing_)
        return 0;
    // Multiplying before dividing keeps parts of a second: 1500000 microseconds at 44100 Hz are
    // 66150 frames.
    long long const elapsed = (Util::SteadyTime::Now() - timing_->GetStartTime()).Microseconds();
    return elapsed * format_.sampleRate / 1000000;
}

void AudioReader::disconnect()
{
    PulseConnection::Lock lock(*connection_);
    // A repeated call, such as the destructor's after a Stop(), finds the stream already released.
    if (!stream_)
        return;
    // The callbacks go first, since disconnecting changes the stream's state later on the loop
    // thread, when this reader may no longer exist.
    pulse().streamSetStateCallback(stream_, nullptr, nullptr);
    pulse().streamSetReadCallback(stream_, nullptr, nullptr);
    pulse().streamDisconnect(stream_);
    pulse().streamUnref(stream_);
    stream_ = nullptr;
}

bool AudioReader::Read(std::vector<std::uint8_t>& bytes)
{
    std::size_t const frame = static_cast<std::size_t>(format_.channels) * 2;
    long long const mostPerRead = format_.sampleRate;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;)
    {
        long long const queued = static_cast<long long>(queue_.size() / frame);
        // How many more frames may be handed out now: up to the clock's count while recording, up
        // to the fixed end afterwards.
        long long const room = (stopped_ ? endFrames_ : framesOnClock()) - deliveredFrames_;
        if (stopped_ && room <= 0)
            return false;
        // A stopped reader fills what the device still owes the clock with silence.
        long long const count = std::min(mostPerRead, stopped_ ? room : std::min(queued, room));
        if (count > 0)
        {
            // While recording, count is never above what is queued. After a stop it can be: with
            // 400 frames of room and 250 queued, 250 are taken and the resize adds 150 frames of
            // zeros.
            std::size_t const taken = static_cast<std::size_t>(std::min(count, queued)) * frame;
            bytes.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
            bytes.resize(static_cast<std::size_t>(count) * frame, 0);
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
            deliveredFrames_ += count;
            return true;
        }
        // The clock moves on without notifying anyone, so sound that was ahead of it is looked at
        // again after 10 ms at the latest.
        changed_.wait_for(lock, std::chrono::milliseconds(10));
    }
}

std::string AudioReader::GetFailure()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

void AudioReader::keep(void const* data, std::size_t size)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Sound that arrives without a running clock is dropped, so the queue begins with the
        // recording.
        if (stopped_ || !timing_ || !timing_->IsRunning())
            return;
        // A fragment that would pass the limit is dropped whole, and the log hears of it just the
        // first time.
        if (queue_.size() + size > queueLimit(format_))
        {
            if (!overflowReported_)
                LOG(ERROR) << "Recorded sound of \"" << device_ << "\" is not read in time; some is dropped";
            overflowReported_ = true;
            return;
        }
        if (data)
        {
            auto const* bytes = static_cast<std::uint8_t const*>(data);
            queue_.insert(queue_.end(), bytes, bytes + size);
        }
        else
        {
            // A hole in the recording becomes silence, so that later sound keeps its time.
            queue_.insert(queue_.end(), size, 0);
        }
    }
    changed_.notify_all();
}

void AudioReader::onRead(pa_stream* stream, size_t, void* reader)
{
    void const* data = nullptr;
    size_t size = 0;
    while (pulse().streamReadableSize(stream) > 0)
    {
        // Size 0 means there is nothing to read and so nothing to drop. A hole has a size but null
        // data; it goes on to keep() and must be dropped like sound.
        if (pulse().streamPeek(stream, &data, &size) < 0 || size == 0)
            return;
        // The data is valid until the drop below, so keep() copies it first.
        static_cast<AudioReader*>(reader)->keep(data, size);
        pulse().streamDrop(stream);
    }
}

void AudioReader::onState(pa_stream* stream, void* reader)
{
    auto* const self = static_cast<AudioReader*>(reader);
    pa_stream_state_t const state = pulse().streamState(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
    {
        // A lost server takes its streams down with it; the context's state tells that case from a
        // lost device.
        bool const serverGone = !PA_CONTEXT_IS_GOOD(pulse().contextState(pulse().streamContext(stream)));
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            if (!self->stopped_)
            {
                self->failure_ = serverGone ? "the sound server went away" : "the input device went away";
                // What was kept is still read out, with no silence after it.
                std::size_t const frame = static_cast<std::size_t>(self->format_.channels) * 2;
                // With 1000 frames delivered and 500 queued the end is 1500, so the room never
                // exceeds the queue.
                self->endFrames_ = self->deliveredFrames_ + static_cast<long long>(self->queue_.size() / frame);
            }
            self->stopped_ = true;
        }
        self->changed_.notify_all();
    }
    // Wakes Open(), which waits for the stream to become ready or fail.
    self->connection_->signal();
}

} // namespace AudIO
} // namespace Zanvel
