#pragma once

#include "Zanvel/Proc/IPolicyEx.h"

#include <ostream>

namespace Zanvel {
namespace Proc {

// Readable policy entries in failure messages.
inline void PrintTo(PolicyEntry const& entry, std::ostream* out)
{
    *out << entry.codecId << '/' << entry.implementationId << (entry.disabled ? " off" : " on");
}

} // namespace Proc
} // namespace Zanvel
