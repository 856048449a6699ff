#pragma once

#include <string>

namespace Zanvel {
namespace Player {

// One request on a job queue. The queue owns it from posting until it calls Release().
class IThreadJob
{
public:
    virtual ~IThreadJob() = default;
    virtual void Release() = 0;
    virtual void DoJob() = 0;
    // The job kind.
    virtual std::string const& GetGUID() = 0;
    virtual unsigned long GetJobInstanceId() = 0;
    virtual void SetJobInstanceId(unsigned long const& id) = 0;
    // Whether this queued job may be dropped in favour of a newcomer of the same kind.
    virtual bool CanBeReplaced(IThreadJob* newcomer) = 0;
};

} // namespace Player
} // namespace Zanvel
