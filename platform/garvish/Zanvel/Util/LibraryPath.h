#pragma once

#include <QString>

namespace Zanvel {
namespace Util {

// The folder of the maker's media library with the given name: a folder of that name in the
// user's first movies folder. It is neither created nor checked.
QString GetZanvelLibraryPath(QString const& name);

} // namespace Util
} // namespace Zanvel
