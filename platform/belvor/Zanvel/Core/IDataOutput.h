#pragma once

#include <cstddef>

namespace Zanvel {
namespace Core {

// A sink of bytes written from front to back.
class IDataOutput
{
public:
    virtual ~IDataOutput() = default;

    // Appends `size` bytes; false when they could not all be written.
    virtual bool Write(void const* data, std::size_t size) = 0;
};

} // namespace Core
} // namespace Zanvel
