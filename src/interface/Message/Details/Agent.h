#pragma once

#include <glog/logging.h>

#include <string>

namespace Message {
namespace Details {

// The identity of one message participant. Every receiving, subscribing and publishing part
// of a participant inherits it virtually, so all parts share one agent, whose address is the
// participant's key in the registries. The most derived class constructs it.
class Agent
{
public:
    // A named participant announces its lifetime in the log.
    explicit Agent(std::string agentName)
        : logsLifetime(true)
        , name(std::move(agentName))
    {
        log("created", lifetimeLevel);
    }

    // A part acting for another participant logs its messages under that participant's name
    // but leaves the lifetime lines to it.
    Agent(Agent const& other)
        : logsLifetime(false)
        , name(other.name)
    {
    }

    Agent& operator=(Agent const&) = delete;

    ~Agent()
    {
        if (logsLifetime)
            log("destroyed", lifetimeLevel);
    }

    // Levels up to 9 are warnings, 10 to 19 plain information, and 20 and above verbose
    // lines of verbosity level / 10. A verbose line (with any record dumps the value prints)
    // is only built when that verbosity is on.
    template <class Value>
    void log(Value const& value, int level) const
    {
        if (level <= 9)
            write(value, warningLine, google::GLOG_WARNING);
        else if (level <= 19)
            write(value, infoLine, google::GLOG_INFO);
        else if (VLOG_IS_ON(level / 10))
            write(value, verboseLine, google::GLOG_INFO);
    }

    bool logsLifetime;
    std::string name;

protected:
    // Only intermediate parts (which never construct a virtual base) name this constructor;
    // the most derived class always builds the agent from a name or from another agent.
    Agent()
        : logsLifetime(false)
    {
    }

private:
    static constexpr int lifetimeLevel = 25;
    static constexpr char const* logFile = "Interface/Message/Details";
    static constexpr int warningLine = 48;
    static constexpr int infoLine = 50;
    static constexpr int verboseLine = 52;

    template <class Value>
    void write(Value const& value, int line, google::LogSeverity severity) const
    {
        google::LogMessage(logFile, line, severity).stream() << name << ": " << value;
    }
};

} // namespace Details
} // namespace Message
