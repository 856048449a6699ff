#pragma once

namespace Serialize {

class ISerializable;

// Makes a new default-constructed object of one archived type; the caller owns it.
class BaseCreator
{
public:
    virtual ISerializable* CreateObject() const = 0;
    virtual ~BaseCreator() = default;
};

} // namespace Serialize
