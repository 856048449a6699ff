#pragma once

#include <glog/logging.h>

#include <string>
#include <vector>

// Collects the lines that glog writes while it exists. Given a verbosity, it also sets the
// VLOG level to it for as long.
class LogCapture : public google::LogSink
{
public:
    struct Line
    {
        google::LogSeverity severity;
        std::string file;
        int line;
        std::string text;
    };

    LogCapture()
        : LogCapture(FLAGS_v)
    {
    }

    explicit LogCapture(int verbosity)
        : savedVerbosity_(FLAGS_v)
    {
        FLAGS_v = verbosity;
        google::AddLogSink(this);
    }

    ~LogCapture() override
    {
        google::RemoveLogSink(this);
        FLAGS_v = savedVerbosity_;
    }

    void send(google::LogSeverity severity, char const* fullFilename, char const*, int line,
              google::LogMessageTime const&, char const* message, size_t length) override
    {
        lines.push_back({severity, fullFilename, line, std::string(message, length)});
    }

    // The texts of the captured lines of at least the given severity, in order.
    std::vector<std::string> texts(google::LogSeverity lowest = google::GLOG_INFO) const
    {
        std::vector<std::string> result;
        for (Line const& captured : lines)
        {
            if (captured.severity >= lowest)
                result.push_back(captured.text);
        }
        return result;
    }

    std::vector<Line> lines;

private:
    int savedVerbosity_;
};
