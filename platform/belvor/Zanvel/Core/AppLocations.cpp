/*
 * Finds the running executable's folder through the /proc/self/exe link, giving an empty path when
 * the link cannot be read.
 */
#include "Zanvel/Core/AppLocations.h"

#include <system_error>

namespace Zanvel {
namespace Core {

ioPath AppLocations::GetLocations()
{
    std::error_code error;
    std::filesystem::path const executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return ioPath(error ? std::filesystem::path() : executable.parent_path());
}

} // namespace Core
} // namespace Zanvel
