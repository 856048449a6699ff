/*
 * Records which implementation of which codec is switched off, keyed by the pair of ids. The
 * public methods lock the mutex and search the same list. SetDisabled adds a pair once and later
 * updates it in place, so a pair never occurs twice.
 */
#include "Zanvel/Proc/ImplementationPolicy.h"

#include <algorithm>

namespace Zanvel {
namespace Proc {

namespace {

// A mutable list gives a mutable iterator.
template <class Entries>
auto findEntry(Entries& entries, std::string const& codecId, std::string const& implementationId)
{
    // Takes no lock itself: the caller must hold the mutex for as long as it uses the iterator.
    return std::find_if(entries.begin(), entries.end(), [&](PolicyEntry const& entry) {
        return entry.codecId == codecId && entry.implementationId == implementationId;
    });
}

} // namespace

void ImplementationPolicy::SetDisabled(std::string const& codecId, std::string const& implementationId,
                                       bool disabled)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto const found = findEntry(entries_, codecId, implementationId);
    // Allowing an unlisted pair also adds an entry, so GetEntries can return entries that are not
    // disabled.
    if (found == entries_.end())
        entries_.push_back({codecId, implementationId, disabled});
    else
        found->disabled = disabled;
}

bool ImplementationPolicy::IsDisabled(std::string const& codecId, std::string const& implementationId) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto const found = findEntry(entries_, codecId, implementationId);
    return found != entries_.end() && found->disabled;
}

std::vector<PolicyEntry> ImplementationPolicy::GetEntries() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
}

} // namespace Proc
} // namespace Zanvel
