#pragma once

#include <string>

namespace Zanvel {
namespace Proc {

// Settings of a filter, an effect or a generated stream. The class id tells a factory which
// filter or effect the settings are for, and tells the filter that it was given its own kind.
class Settings
{
public:
    virtual ~Settings() = default;
    virtual std::string const& GetClassId() const = 0;
};

} // namespace Proc
} // namespace Zanvel
