#pragma once

#include "Zanvel/Player/IThreadJob.h"

namespace Zanvel {
namespace Player {

// Releases and removes the queued jobs that `newcomer` replaces: those of its kind that allow
// it. `jobOf` gives the job of a queue entry.
template <class Container, class JobOf>
void DropReplacedJobs(Container& jobs, IThreadJob* newcomer, JobOf jobOf)
{
    for (auto entry = jobs.begin(); entry != jobs.end();)
    {
        IThreadJob* queued = jobOf(*entry);
        if (queued->GetGUID() == newcomer->GetGUID() && queued->CanBeReplaced(newcomer))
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

} // namespace Player
} // namespace Zanvel
