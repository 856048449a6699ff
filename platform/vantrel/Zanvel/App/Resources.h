#pragma once

#include "Zanvel/ioPath.h"

class QString;

namespace Zanvel {
namespace App {

// The folder of the files delivered with the application: the environment variable
// PELORIN_RESOURCES when it is set and not empty, else the share folder beside the running
// program's bin folder, where an install under any prefix puts it, else the share folder of
// the configured install prefix (the program run from its build tree).
ioPath GetPathToResources();

// The same for a program in `programFolder`.
ioPath GetPathToResources(QString const& programFolder);

} // namespace App
} // namespace Zanvel
