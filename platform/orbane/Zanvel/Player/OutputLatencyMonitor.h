#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Zanvel {
namespace AudIO {
class PulseConnection;
} // namespace AudIO
} // namespace Zanvel

namespace Zanvel {
namespace Player {

// Follows how long the sound of this process's playback streams takes from the stream to the
// speaker, as the sound server reports it: the audio the server holds for the stream and the
// latency of the device it plays on. A thread of its own asks the server every 200 ms; the
// figures are evened out so that a clock reading them does not jitter.
class OutputLatencyMonitor
{
public:
    // Connects to the sound server; null when there is none to ask.
    static std::unique_ptr<OutputLatencyMonitor> Start();
    ~OutputLatencyMonitor();
    OutputLatencyMonitor(OutputLatencyMonitor const&) = delete;
    OutputLatencyMonitor& operator=(OutputLatencyMonitor const&) = delete;

    // Microseconds from the stream of that name to the speaker; 0 while the server has not
    // reported it.
    long long LatencyOf(std::string const& streamName) const;
    // The stream is gone.
    void Forget(std::string const& streamName);

private:
    explicit OutputLatencyMonitor(std::shared_ptr<AudIO::PulseConnection> connection);
    void run();
    void ask();
    void take(std::string const& streamName, long long latency);

    struct Stream
    {
        std::deque<long long> reports;
        long long latency = 0;
    };

    std::shared_ptr<AudIO::PulseConnection> const m_connection;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    // Guarded by m_mutex.
    bool m_stop = false;
    std::map<std::string, Stream> m_streams;
    // Made last: it runs over the members above.
    std::thread m_thread;
};

} // namespace Player
} // namespace Zanvel
