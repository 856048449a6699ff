#include "Zanvel/Player/OutputLatencyMonitor.h"

#include "Zanvel/AudIO/PulseConnection.h"
#include "Zanvel/AudIO/PulseLibrary.h"

#include <glog/logging.h>

#include <algorithm>

#include <unistd.h>

namespace Zanvel {
namespace Player {

namespace {

constexpr std::chrono::milliseconds kAskInterval(200);
// The figure is the mean of the last second's reports that lie near its lowest one. The
// server's fill level saws up and down between writes, which the mean evens out; a report far
// above the lowest is a stream still starting (an idle sink can hold seconds of silence ahead
// of it) and is left out, so that a latency that drops counts at once and one that grows counts
// once it has lasted a second.
constexpr std::size_t kReportsKept = 5;
constexpr long long kNearTheLowest = 100000;

long long nearTheLowestMean(std::deque<long long> const& reports)
{
    long long const lowest = *std::min_element(reports.begin(), reports.end());
    long long sum = 0;
    long long count = 0;
    for (long long const report : reports)
    {
        if (report <= lowest + kNearTheLowest)
        {
            sum += report;
            ++count;
        }
    }
    return sum / count;
}

struct Asking
{
    AudIO::PulseConnection const* connection;
    std::string const ownPid;
    std::map<std::string, long long> found;
};

char const* property(pa_proplist const* properties, char const* key)
{
    return properties ? AudIO::pulse().propertyText(properties, key) : nullptr;
}

void collect(pa_context*, pa_sink_input_info const* input, int end, void* data)
{
    auto* asking = static_cast<Asking*>(data);
    if (end != 0 || input == nullptr)
    {
        asking->connection->signal();
        return;
    }
    char const* const pid = property(input->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    char const* const name = property(input->proplist, PA_PROP_MEDIA_NAME);
    if (pid && name && asking->ownPid == pid)
        asking->found[name] = static_cast<long long>(input->buffer_usec + input->sink_usec);
}

} // namespace

std::unique_ptr<OutputLatencyMonitor> OutputLatencyMonitor::Start()
{
    std::string failure;
    std::shared_ptr<AudIO::PulseConnection> connection
        = AudIO::PulseConnection::Connect("Pelorin output latency", failure);
    if (!connection)
    {
        LOG(ERROR) << "No sound server to connect to: " << failure;
        return nullptr;
    }
    return std::unique_ptr<OutputLatencyMonitor>(new OutputLatencyMonitor(std::move(connection)));
}

OutputLatencyMonitor::OutputLatencyMonitor(std::shared_ptr<AudIO::PulseConnection> connection)
    : m_connection(std::move(connection))
    , m_thread(&OutputLatencyMonitor::run, this)
{
}

OutputLatencyMonitor::~OutputLatencyMonitor()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    m_thread.join();
}

long long OutputLatencyMonitor::LatencyOf(std::string const& streamName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto const found = m_streams.find(streamName);
    return found == m_streams.end() ? 0 : found->second.latency;
}

void OutputLatencyMonitor::Forget(std::string const& streamName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streams.erase(streamName);
}

void OutputLatencyMonitor::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop)
    {
        lock.unlock();
        ask();
        lock.lock();
        m_stopped.wait_for(lock, kAskInterval, [this] { return m_stop; });
    }
}

void OutputLatencyMonitor::ask()
{
    Asking asking{m_connection.get(), std::to_string(getpid()), {}};
    {
        AudIO::PulseConnection::Lock lock(*m_connection);
        m_connection->finish(AudIO::pulse().sinkInputInfoList(m_connection->context(), collect, &asking));
    }
    for (auto const& stream : asking.found)
        take(stream.first, stream.second);
}

void OutputLatencyMonitor::take(std::string const& streamName, long long latency)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Stream& stream = m_streams[streamName];
    stream.reports.push_back(latency);
    if (stream.reports.size() > kReportsKept)
        stream.reports.pop_front();
    stream.latency = nearTheLowestMean(stream.reports);
}

} // namespace Player
} // namespace Zanvel
