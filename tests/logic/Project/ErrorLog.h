#pragma once

#include <glog/logging.h>

#include <string>
#include <vector>

namespace ProjectTest {

// The lines of at least the given severity that glog writes while it exists.
class ErrorLog : public google::LogSink
{
public:
    explicit ErrorLog(google::LogSeverity lowest = google::GLOG_ERROR) : m_lowest(lowest)
    {
        google::AddLogSink(this);
    }
    ~ErrorLog() override { google::RemoveLogSink(this); }

    void send(google::LogSeverity severity, char const*, char const*, int, google::LogMessageTime const&,
              char const* message, size_t length) override
    {
        if (severity >= m_lowest)
            lines.emplace_back(message, length);
    }

    std::vector<std::string> lines;

private:
    google::LogSeverity m_lowest;
};

} // namespace ProjectTest
