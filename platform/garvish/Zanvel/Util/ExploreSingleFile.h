#pragma once

#include <QString>

namespace Zanvel {
namespace Util {

// Opens the folder that holds `path` in the desktop's file browser.
void ExploreSingleFile(QString const& path);

} // namespace Util
} // namespace Zanvel
