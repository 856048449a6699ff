#pragma once

#include "Zanvel/IRefCountable.h"

#include <cstddef>
#include <cstdint>

namespace Zanvel {

// A block of bytes shared between libraries.
class IBlob : public virtual IRefCountable
{
public:
    virtual std::uint8_t* GetData() const = 0;
    virtual std::size_t GetSize() const = 0;
};

} // namespace Zanvel
