#pragma once

#include "Zanvel/Player/PlayerMutex.h"
#include "Zanvel/Player/PlayerThread.h"

#include <boost/shared_ptr.hpp>

#include <atomic>

namespace Zanvel {
namespace Player {

class IThreadJob;
class PlayerEvent;

// One worker thread that runs the jobs of a queue in order, one at a time. A stop lets the jobs
// already queued run first.
class CJobExecutorBase
{
public:
    CJobExecutorBase() = default;
    virtual ~CJobExecutorBase() = default;
    CJobExecutorBase(CJobExecutorBase const&) = delete;
    CJobExecutorBase& operator=(CJobExecutorBase const&) = delete;

    // Removes and returns the next job, or null.
    virtual IThreadJob* GetJob() = 0;

    bool Start(int priority);
    bool Stop();
    // Waits while the job with this id runs.
    void WaitForJobTermination(unsigned long id);
    // Waits until the worker has drained the queue.
    void WaitForQueueTermination();
    // Whether the calling thread is the worker.
    bool IsWorkerThread() const;

protected:
    // Under the queue lock: whether jobs may be posted, and the next id.
    bool acceptsJobs() const { return m_worker != nullptr; }
    unsigned long takeInstanceId() { return m_nextInstanceId++; }
    // After a job was posted, under the queue lock.
    void announcePosted();
    // After the queue became empty without the worker, under the queue lock.
    void announceDrained();

    mutable PlayerMutex m_queueLock;

private:
    static unsigned int workerLoop(PlayerThread* thread);
    void runQueuedJobs();

    // Guarded by m_queueLock.
    boost::shared_ptr<PlayerThread> m_worker;
    // Written before the worker starts, read by it.
    PlayerThreadId m_workerId = 0;
    PlayerEvent* m_jobEvent = nullptr;
    PlayerEvent* m_queueEmptyEvent = nullptr;
    // Held by the worker while it drains the queue.
    PlayerMutex m_dispatchLock;
    // Held by the worker while one job runs.
    PlayerMutex m_runningJobLock;
    // Written by the worker under m_runningJobLock; read under m_queueLock.
    IThreadJob* m_runningJob = nullptr;
    std::atomic<bool> m_stop{false};
    // Guarded by m_queueLock.
    unsigned long m_nextInstanceId = 1;
};

} // namespace Player
} // namespace Zanvel
