#pragma once

#include "Zanvel/IRefCountable.h"

#include <string>
#include <vector>

namespace Zanvel {
namespace Proc {

// One implementation of a codec that a policy switched off or back on.
struct PolicyEntry
{
    std::string codecId;
    std::string implementationId;
    bool disabled;

    bool operator==(PolicyEntry const& other) const
    {
        return codecId == other.codecId && implementationId == other.implementationId
               && disabled == other.disabled;
    }
};

// Says which implementations of a codec (or of a container, for muxers and parsers) the media
// core may use. Everything is allowed until switched off. Safe to use from several threads.
class IPolicyEx : public IRefCountable
{
public:
    // Switches an implementation of a codec off (true) or on (false). The entry is kept also
    // when it switches an implementation back on, so that a saved policy restores it over
    // defaults that switch it off.
    virtual void SetDisabled(std::string const& codecId, std::string const& implementationId, bool disabled) = 0;

    virtual bool IsDisabled(std::string const& codecId, std::string const& implementationId) const = 0;

    // Every entry, in the order in which each was first set.
    virtual std::vector<PolicyEntry> GetEntries() const = 0;
};

} // namespace Proc
} // namespace Zanvel
