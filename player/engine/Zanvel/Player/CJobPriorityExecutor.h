#pragma once

#include "Zanvel/Player/CJobExecutorBase.h"

#include <cstddef>
#include <map>

namespace Zanvel {
namespace Player {

// A job queue ordered by key, the smallest first.
class CJobPriorityExecutor : public CJobExecutorBase
{
public:
    ~CJobPriorityExecutor() override;

    bool SetJob(long long key, IThreadJob* job, bool replace);
    IThreadJob* GetJob() override;
    bool CancelJob(unsigned long id);
    void MoveJobToBegin(unsigned long const& id);
    void ClearJobs();
    std::size_t GetJobCount() const;

private:
    // Guarded by m_queueLock; owns the jobs.
    std::map<long long, IThreadJob*> m_jobs;
};

} // namespace Player
} // namespace Zanvel
