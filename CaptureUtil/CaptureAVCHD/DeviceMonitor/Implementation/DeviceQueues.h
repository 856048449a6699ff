#pragma once

#include "Export.h"

#include "Zanvel/CaptureUtil/ICaptureDevice.h"

#include <mutex>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

// The devices a detector found come or go, waiting to be announced by their monitor's poll.
// The detector's thread appends; the monitor's thread takes them without ever waiting.
class CAMVEX_EXPORT DeviceQueues
{
public:
    void pushArrived(CaptureDevicePtr const& device);
    void pushLeft(CaptureDevicePtr const& device);

    // Moves both queues out, in the order found; false (and nothing taken) when another thread
    // holds the lock.
    bool tryTake(CaptureDeviceList& arrived, CaptureDeviceList& left);

    // The lock of both queues, for a caller that must hold the detector off.
    std::mutex& mutex();

private:
    std::mutex m_mutex;
    // Guarded by m_mutex.
    CaptureDeviceList m_arrived;
    // Guarded by m_mutex.
    CaptureDeviceList m_left;
};

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
