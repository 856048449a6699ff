#pragma once

#include "Zanvel/Proc/IPolicyEx.h"
#include "Zanvel/RefCountImpl.h"

#include <mutex>

namespace Zanvel {
namespace Proc {

// A policy as a list of switched implementations; what is not listed is allowed.
class ImplementationPolicy : public RefCounted<IPolicyEx>
{
public:
    void SetDisabled(std::string const& codecId, std::string const& implementationId, bool disabled) override;
    bool IsDisabled(std::string const& codecId, std::string const& implementationId) const override;
    std::vector<PolicyEntry> GetEntries() const override;

private:
    // A handful of entries at most: a list keeps their order and is searched fast enough.
    mutable std::mutex mutex_;
    std::vector<PolicyEntry> entries_;
};

} // namespace Proc
} // namespace Zanvel
