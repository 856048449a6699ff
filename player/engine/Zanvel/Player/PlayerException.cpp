/*
 * Looks up the operation name attached as Boost error info, empty if absent.
 */
#include "Zanvel/Player/PlayerException.h"

namespace Zanvel {
namespace Player {

std::string PlayerException::methodName() const
{
    auto const* name = boost::get_error_info<MethodName>(*this);
    return name ? *name : std::string();
}

} // namespace Player
} // namespace Zanvel
