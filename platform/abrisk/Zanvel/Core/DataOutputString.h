#pragma once

#include "Zanvel/Core/IDataOutput.h"

#include <string>

namespace Zanvel {
namespace Core {

// Appends what is written to a text that the caller owns and keeps alive.
class DataOutputString : public IDataOutput
{
public:
    explicit DataOutputString(std::string& target);

    bool Write(void const* data, std::size_t size) override;

private:
    std::string& target_;
};

} // namespace Core
} // namespace Zanvel
