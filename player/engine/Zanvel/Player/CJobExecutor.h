#pragma once

#include "Zanvel/Player/CJobExecutorBase.h"

#include <cstddef>
#include <list>

namespace Zanvel {
namespace Player {

// A FIFO job queue. The destructor stops the worker and frees the jobs still queued unrun.
class CJobExecutor : public CJobExecutorBase
{
public:
    ~CJobExecutor() override;

    // Takes `job` when true. With `replace`, drops the queued jobs of its kind that allow it.
    bool SetJob(IThreadJob* job, bool front, bool replace);
    IThreadJob* GetJob() override;
    // Drops a queued job; a running one is not affected.
    bool CancelJob(unsigned long id);
    void MoveJobToBegin(unsigned long const& id);
    void ClearJobs();
    std::size_t GetJobCount() const;

private:
    // Guarded by m_queueLock; owns the jobs.
    std::list<IThreadJob*> m_jobs;
};

} // namespace Player
} // namespace Zanvel
