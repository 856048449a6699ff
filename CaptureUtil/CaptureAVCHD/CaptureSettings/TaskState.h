#pragma once

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

// The state of a preview task, and the cancel flag of the clip reader.
struct TaskState
{
    enum Values : int
    {
        Running = 0,
        CancelRequested = 1,
        Idle = 2,
    };
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
