/*
 * Supplies the list-based queue for the worker in the base class. SetJob appends or prepends and
 * signals the worker, which takes jobs out through the virtual GetJob. Each queued pointer carries
 * one reference, which passes to whoever removes it.
 */
#include "Zanvel/Player/CJobExecutor.h"

#include "Zanvel/Player/IThreadJob.h"
#include "Zanvel/Player/JobReplacement.h"

#include <algorithm>

namespace Zanvel {
namespace Player {

CJobExecutor::~CJobExecutor()
{
    // The worker calls the virtual GetJob, so it has to end while this class still exists.
    // Whatever remains queued afterwards is released unrun.
    Stop();
    for (IThreadJob* job : m_jobs)
        job->Release();
}

bool CJobExecutor::SetJob(IThreadJob* job, bool front, bool replace)
{
    PlayerMutexLock lock(&m_queueLock);
    // On false the caller keeps its reference.
    if (!job || !acceptsJobs())
        return false;
    // Dropping comes before the insertion, so the new job cannot replace itself.
    if (replace)
        DropReplacedJobs(m_jobs, job, [](IThreadJob* queued) { return queued; });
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
    // A running job is not found, because GetJob has already taken it off the list.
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

} // namespace Player
} // namespace Zanvel
