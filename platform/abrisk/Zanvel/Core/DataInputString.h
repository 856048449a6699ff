#pragma once

#include "Zanvel/Core/IDataInput.h"

#include <string>

namespace Zanvel {
namespace Core {

// Reads a text that the caller owns and keeps alive, from its first byte to its last.
class DataInputString : public IDataInput
{
public:
    explicit DataInputString(std::string const& source);

    std::size_t Read(void* buffer, std::size_t size) override;

private:
    std::string const& source_;
    std::size_t position_ = 0;
};

} // namespace Core
} // namespace Zanvel
