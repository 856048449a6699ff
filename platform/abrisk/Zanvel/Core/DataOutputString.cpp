/*
 * Collects written bytes at the end of a borrowed string.
 */
#include "Zanvel/Core/DataOutputString.h"

namespace Zanvel {
namespace Core {

DataOutputString::DataOutputString(std::string& target)
    : target_(target)
{
}

bool DataOutputString::Write(void const* data, std::size_t size)
{
    // The explicit size lets zero bytes through as data.
    target_.append(static_cast<char const*>(data), size);
    return true;
}

} // namespace Core
} // namespace Zanvel
