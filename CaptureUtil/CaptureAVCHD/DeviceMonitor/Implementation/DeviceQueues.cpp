/*
 * Passes found devices between threads through two lists under one mutex: adding waits for the
 * lock, while taking gives up when it is busy.
 */
#include "DeviceMonitor/Implementation/DeviceQueues.h"

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

void DeviceQueues::pushArrived(CaptureDevicePtr const& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_arrived.push_back(device);
}

void DeviceQueues::pushLeft(CaptureDevicePtr const& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_left.push_back(device);
}

bool DeviceQueues::tryTake(CaptureDeviceList& arrived, CaptureDeviceList& left)
{
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    arrived.swap(m_arrived);
    left.swap(m_left);
    // The swap left the caller's former contents in the members; without clearing, they would come
    // out at the next take.
    m_arrived.clear();
    m_left.clear();
    return true;
}

std::mutex& DeviceQueues::mutex()
{
    return m_mutex;
}

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
