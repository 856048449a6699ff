/*
 * Runs the worker thread and its signals, while derived classes store the jobs. Posting sets
 * m_jobEvent; the worker wakes, empties the queue through GetJob, sets m_queueEmptyEvent and then
 * looks at the stop flag. Start and Stop may alternate, since Stop clears the handles that Start
 * tests.
 */
#include "Zanvel/Player/CJobExecutorBase.h"

#include "Zanvel/Exception.h"
#include "Zanvel/Player/IThreadJob.h"
#include "Zanvel/Player/PlayerEvent.h"

#include <glog/logging.h>

namespace Zanvel {
namespace Player {

bool CJobExecutorBase::Start(int priority)
{
    {
        PlayerMutexLock lock(&m_queueLock);
        // While a Stop is waiting, m_worker is already null but m_jobEvent is not, so a new Start
        // is refused until the events are gone.
        if (m_worker || m_jobEvent)
            return false;
        m_stop = false;
        m_jobEvent = PlayerCreateEvent(false, false);
        m_queueEmptyEvent = PlayerCreateEvent(true, true);
        // The thread begins suspended so that its handle, id and priority are set before it enters
        // the loop.
        m_worker = PlayerCreateThread(0, &CJobExecutorBase::workerLoop, this, kPlayerCreateSuspended, &m_workerId);
        PlayerSetThreadPriority(m_worker, priority);
        if (PlayerResumeThread(m_worker) != kPlayerNoThread)
            return true;
    }
    // Stop waits for the worker, and the worker needs m_queueLock in GetJob, so this happens after
    // the lock's scope has closed.
    Stop();
    return false;
}

bool CJobExecutorBase::Stop()
{
    boost::shared_ptr<PlayerThread> worker;
    {
        PlayerMutexLock lock(&m_queueLock);
        // From here acceptsJobs() is false and SetJob refuses new work. A job must not call Stop,
        // as the worker would wait for its own end.
        worker.swap(m_worker);
    }
    if (worker)
    {
        m_stop = true;
        PlayerSetEvent(m_jobEvent);
        PlayerWaitForSingleObject(worker, kPlayerInfinite);
        PlayerCloseHandle(worker);
    }
    PlayerMutexLock lock(&m_queueLock);
    PlayerCloseHandle(m_jobEvent);
    PlayerCloseHandle(m_queueEmptyEvent);
    m_jobEvent = nullptr;
    m_queueEmptyEvent = nullptr;
    return true;
}

void CJobExecutorBase::WaitForJobTermination(unsigned long id)
{
    PlayerMutexLock lock(&m_queueLock);
    if (m_runningJob && m_runningJob->GetJobInstanceId() == id)
        PlayerMutexLock running(&m_runningJobLock);
}

void CJobExecutorBase::WaitForQueueTermination()
{
    PlayerWaitForSingleObject(m_queueEmptyEvent, kPlayerInfinite);
}

bool CJobExecutorBase::IsWorkerThread() const
{
    return m_workerId != 0 && m_workerId == PlayerGetCurrentThreadId();
}

void CJobExecutorBase::announcePosted()
{
    PlayerResetEvent(m_queueEmptyEvent);
    PlayerSetEvent(m_jobEvent);
}

void CJobExecutorBase::announceDrained()
{
    PlayerSetEvent(m_queueEmptyEvent);
}

unsigned int CJobExecutorBase::workerLoop(PlayerThread* thread)
{
    auto* executor = static_cast<CJobExecutorBase*>(thread->userData());
    thread->block_while_paused();
    for (;;)
    {
        if (PlayerWaitForSingleObject(executor->m_jobEvent, kPlayerInfinite) != PlayerWaitSignalled)
            return 0;
        PlayerMutexLock dispatch(&executor->m_dispatchLock);
        // One signal may stand for several posts, so the whole queue is emptied each time.
        executor->runQueuedJobs();
        PlayerSetEvent(executor->m_queueEmptyEvent);
        if (executor->m_stop)
            return 0;
    }
}

void CJobExecutorBase::runQueuedJobs()
{
    while (IThreadJob* job = GetJob())
    {
        {
            PlayerMutexLock running(&m_runningJobLock);
            m_runningJob = job;
            try
            {
                job->DoJob();
            }
            catch (std::exception const& error)
            {
                LOG(WARNING) << "A player job failed: " << error.what();
            }
            m_runningJob = nullptr;
        }
        // Gives back the reference taken over from GetJob, also after a job that failed with a
        // logged exception.
        job->Release();
    }
}

} // namespace Player
} // namespace Zanvel
