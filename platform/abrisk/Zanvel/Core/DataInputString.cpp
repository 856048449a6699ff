/*
 * Serves a borrowed string piecewise from a moving position.
 */
#include "Zanvel/Core/DataInputString.h"

#include <algorithm>

namespace Zanvel {
namespace Core {

DataInputString::DataInputString(std::string const& source)
    : source_(source)
{
}

std::size_t DataInputString::Read(void* buffer, std::size_t size)
{
    // While the text is not shortened, position_ stays within it, so the subtraction cannot wrap.
    std::size_t const count = std::min(size, source_.size() - position_);
    source_.copy(static_cast<char*>(buffer), count, position_);
    position_ += count;
    return count;
}

} // namespace Core
} // namespace Zanvel
