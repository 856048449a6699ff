#pragma once

#include "Zanvel/ioPath.h"

namespace Zanvel {
namespace App {

// The folder of the files delivered with the application: the environment variable
// PELORIN_RESOURCES when it is set and not empty, else the installed share folder.
ioPath GetPathToResources();

} // namespace App
} // namespace Zanvel
