/*
 * Supplies a queue sorted by key for the worker in the base class, which takes the entry with the
 * smallest key through GetJob. Keys are unique in the map, so posting and moving adjust them to
 * find a free place. Jobs are cancelled and moved by instance id, which stays the same when the
 * key changes.
 */
#include "Zanvel/Player/CJobPriorityExecutor.h"

#include "Zanvel/Player/IThreadJob.h"
#include "Zanvel/Player/JobReplacement.h"

#include <algorithm>

namespace Zanvel {
namespace Player {

CJobPriorityExecutor::~CJobPriorityExecutor()
{
    // The worker must end before the map and this class's GetJob go away.
    Stop();
    for (auto const& entry : m_jobs)
        entry.second->Release();
}

bool CJobPriorityExecutor::SetJob(long long key, IThreadJob* job, bool replace)
{
    PlayerMutexLock lock(&m_queueLock);
    if (!job || !acceptsJobs())
        return false;
    if (replace)
        DropReplacedJobs(m_jobs, job, [](auto const& entry) { return entry.second; });
    // With 5 and 6 taken, a job posted with key 5 gets 7 and runs after both. Replaced jobs are
    // already gone by now, so their keys can be used again.
    while (m_jobs.count(key))
        ++key;
    job->SetJobInstanceId(takeInstanceId());
    m_jobs.emplace(key, job);
    announcePosted();
    return true;
}

IThreadJob* CJobPriorityExecutor::GetJob()
{
    PlayerMutexLock lock(&m_queueLock);
    if (m_jobs.empty())
        return nullptr;
    IThreadJob* job = m_jobs.begin()->second;
    m_jobs.erase(m_jobs.begin());
    return job;
}

bool CJobPriorityExecutor::CancelJob(unsigned long id)
{
    PlayerMutexLock lock(&m_queueLock);
    auto const found = std::find_if(m_jobs.begin(), m_jobs.end(),
                                    [id](auto const& entry) { return entry.second->GetJobInstanceId() == id; });
    if (found == m_jobs.end())
        return false;
    found->second->Release();
    m_jobs.erase(found);
    if (m_jobs.empty())
        announceDrained();
    return true;
}

void CJobPriorityExecutor::MoveJobToBegin(unsigned long const& id)
{
    PlayerMutexLock lock(&m_queueLock);
    auto const found = std::find_if(m_jobs.begin(), m_jobs.end(),
                                    [id](auto const& entry) { return entry.second->GetJobInstanceId() == id; });
    if (found == m_jobs.end() || found == m_jobs.begin())
        return;
    long long const firstKey = m_jobs.begin()->first;
    IThreadJob* job = found->second;
    m_jobs.erase(found);
    // One below the smallest key is free: if the first key is 10, the moved job gets 9. A job
    // posted later with key 8 still goes ahead of it.
    m_jobs.emplace(firstKey - 1, job);
}

void CJobPriorityExecutor::ClearJobs()
{
    PlayerMutexLock lock(&m_queueLock);
    for (auto const& entry : m_jobs)
        entry.second->Release();
    m_jobs.clear();
    announceDrained();
}

std::size_t CJobPriorityExecutor::GetJobCount() const
{
    PlayerMutexLock lock(&m_queueLock);
    return m_jobs.size();
}

} // namespace Player
} // namespace Zanvel
