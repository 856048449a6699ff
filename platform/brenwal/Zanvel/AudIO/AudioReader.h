#pragma once

#include "Zanvel/AudIO/AudioQuality.h"
#include "Zanvel/AudIO/IAudioTiming.h"

#include <boost/shared_ptr.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pa_stream;

namespace Zanvel {
namespace AudIO {

class PulseConnection;

// Records one input device as interleaved 16-bit samples at a preset's rate and channels.
// Sound is kept only while its timing runs, so that a recording starts with its clock, and it
// is read out no faster than the clock runs: a device that delivers in bursts ahead of time
// still gives a recording as long as the clock ran, up to its Stop(), with silence for what
// the device still owed then. A device or server that goes away ends the reading after the
// sound already kept.
class AudioReader
{
public:
    AudioReader(std::shared_ptr<PulseConnection> connection, std::string device, AudioQualityFormat format);
    ~AudioReader();
    AudioReader(AudioReader const&) = delete;
    AudioReader& operator=(AudioReader const&) = delete;

    // Connects to the device and waits until it records; false when the server refuses.
    bool Open();

    void SetTiming(boost::shared_ptr<IAudioTiming> timing);
    // Ends reading: a pending Read() returns with what is left, later ones with nothing.
    void Stop();

    AudioQualityFormat GetFormat() const { return format_; }
    // Waits for recorded bytes (whole sample frames, at most a second) and moves them into
    // `bytes`; false once stopped or failed with nothing left.
    bool Read(std::vector<std::uint8_t>& bytes);
    // Why reading ended early (the device went away or the server failed), for the user; empty
    // while it reads and after a stop.
    std::string GetFailure();

private:
    static void onRead(pa_stream* stream, size_t size, void* reader);
    static void onState(pa_stream* stream, void* reader);
    void keep(void const* data, std::size_t size);
    // With mutex_ held: the frames the clock has run for since its start.
    long long framesOnClock() const;
    void disconnect();

    std::shared_ptr<PulseConnection> const connection_;
    std::string const device_;
    AudioQualityFormat const format_;
    // Touched with the connection's lock held.
    pa_stream* stream_ = nullptr;

    // Guards the fields below: the loop thread fills the queue, the reading thread empties it.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::uint8_t> queue_;
    boost::shared_ptr<IAudioTiming> timing_;
    bool stopped_ = false;
    std::string failure_;
    long long deliveredFrames_ = 0;
    // The frames a stopped or failed reader gives in all.
    long long endFrames_ = -1;
    bool overflowReported_ = false;
};

} // namespace AudIO
} // namespace Zanvel
