#pragma once

#include <cstddef>

namespace Zanvel {
namespace Core {

// A source of bytes read from front to back.
class IDataInput
{
public:
    virtual ~IDataInput() = default;

    // Copies up to `size` bytes into `buffer` and returns how many it copied; 0 at the end.
    virtual std::size_t Read(void* buffer, std::size_t size) = 0;
};

} // namespace Core
} // namespace Zanvel
