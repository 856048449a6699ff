#pragma once

#include <boost/exception_ptr.hpp>

namespace Zanvel {
namespace Proc {

// What a stream processor reports while it runs. A processor calls these on its own threads
// (OnPause and OnResume on the thread that asked for them), so implementations must be
// thread-safe.
class __attribute__((visibility("default"))) IProcessingEvents
{
public:
    virtual ~IProcessingEvents() = default;

    // The run failed; sent once, in place of the final OnProgress and OnStop.
    virtual void OnException(boost::exception_ptr error) = 0;
    // A whole percentage; what the other four figures mean is up to the processor.
    virtual void OnProgress(int percent, long long first, long long second, int third, int fourth) = 0;
    virtual void OnStart() = 0;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
    virtual void OnStop() = 0;
};

} // namespace Proc
} // namespace Zanvel
