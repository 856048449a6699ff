#include "Zanvel/Player/CJobExecutor.h"

#include "Zanvel/Player/IThreadJob.h"

#include <algorithm>

namespace Zanvel {
namespace Player {

namespace {

bool replacesQueuedJob(IThreadJob* queued, IThreadJob* newcomer)
{
    return queued->GetGUID() == newcomer->GetGUID() && queued->CanBeReplaced(newcomer);
}

// Releases and removes the entries of `jobs` that `newcomer` replaces.
template <class Container, class JobOf>
void dropReplacedJobs(Container& jobs, IThreadJob* newcomer, JobOf jobOf)
{
    for (auto entry = jobs.begin(); entry != jobs.end();)
    {
        IThreadJob* queued = jobOf(*entry);
        if (replacesQueuedJob(queued, newcomer))
        {
            queued->Release();
            entry = jobs.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

IThreadJob* jobOfListEntry(IThreadJob* job)
{
    return job;
}

IThreadJob* jobOfMapEntry(std::pair<long long const, IThreadJob*> const& entry)
{
    return entry.second;
}

} // namespace

CJobExecutor::~CJobExecutor()
{
    Stop();
    for (IThreadJob* job : m_jobs)
        job->Release();
}

bool CJobExecutor::SetJob(IThreadJob* job, bool front, bool replace)
{
    PlayerMutexLock lock(&m_queueLock);
    if (!job || !acceptsJobs())
        return false;
    if (replace)
        dropReplacedJobs(m_jobs, job, jobOfListEntry);
    job->SetJobInstanceId(takeInstanceId());
    if (front)
        m_jobs.push_front(job);
    else
        m_jobs.push_back(job);
    announcePosted();
    return true;
}

IThreadJob* CJobExecutor::GetJob()
{
    PlayerMutexLock lock(&m_queueLock);
    if (m_jobs.empty())
        return nullptr;
    IThreadJob* job = m_jobs.front();
    m_jobs.pop_front();
    return job;
}

bool CJobExecutor::CancelJob(unsigned long id)
{
    PlayerMutexLock lock(&m_queueLock);
    auto const found = std::find_if(m_jobs.begin(), m_jobs.end(), [id](IThreadJob* job) { return job->GetJobInstanceId() == id; });
    if (found == m_jobs.end())
        return false;
    (*found)->Release();
    m_jobs.erase(found);
    if (m_jobs.empty())
        announceDrained();
    return true;
}

void CJobExecutor::MoveJobToBegin(unsigned long const& id)
{
    PlayerMutexLock lock(&m_queueLock);
    auto const found = std::find_if(m_jobs.begin(), m_jobs.end(), [id](IThreadJob* job) { return job->GetJobInstanceId() == id; });
    if (found != m_jobs.end() && found != m_jobs.begin())
        m_jobs.splice(m_jobs.begin(), m_jobs, found);
}

void CJobExecutor::ClearJobs()
{
    PlayerMutexLock lock(&m_queueLock);
    for (IThreadJob* job : m_jobs)
        job->Release();
    m_jobs.clear();
    announceDrained();
}

std::size_t CJobExecutor::GetJobCount() const
{
    PlayerMutexLock lock(&m_queueLock);
    return m_jobs.size();
}

CJobPriorityExecutor::~CJobPriorityExecutor()
{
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
        dropReplacedJobs(m_jobs, job, jobOfMapEntry);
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
