#pragma once

#include "Zanvel/Player/IThreadJob.h"

#include <string>

namespace Zanvel {
namespace Player {

// What every job shares: its kind and the instance id that its executor gives it.
class ThreadJobBase : public IThreadJob
{
public:
    explicit ThreadJobBase(std::string const& guid) : m_guid(guid) {}

    void Release() override { delete this; }
    std::string const& GetGUID() override { return m_guid; }
    unsigned long GetJobInstanceId() override { return m_instanceId; }
    void SetJobInstanceId(unsigned long const& id) override { m_instanceId = id; }
    bool CanBeReplaced(IThreadJob*) override { return false; }

private:
    std::string const m_guid;
    // Set by the executor under its queue lock before the job is visible to its worker.
    unsigned long m_instanceId = 0;
};

} // namespace Player
} // namespace Zanvel
