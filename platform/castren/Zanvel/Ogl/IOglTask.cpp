/*
 * Lets threads wait for a task through a flag that, once set, stays set.
 */
#include "Zanvel/Ogl/IOglTask.h"

namespace Zanvel {
namespace Ogl {

void IOglTask::WaitForComplete()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The flag is tested before sleeping, so a task already completed does not block its waiter.
    m_completed.wait(lock, [this] { return m_done; });
}

bool IOglTask::IsComplete()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_done;
}

void IOglTask::Complete()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    m_completed.notify_all();
}

long IOglTask::Release() const
{
    long const remaining = m_count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    return remaining;
}

} // namespace Ogl
} // namespace Zanvel
