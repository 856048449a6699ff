#pragma once

#include "Zanvel/ioPath.h"

namespace Zanvel {
namespace Core {

// Where the maker's applications live: the folder of this program's executable, in which the
// sibling applications' executables sit as well.
class AppLocations
{
public:
    static ioPath GetLocations();
};

} // namespace Core
} // namespace Zanvel
