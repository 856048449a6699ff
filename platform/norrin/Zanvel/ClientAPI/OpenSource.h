#pragma once

#include "Zanvel/ClientAPI/ISource.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace ClientAPI {

// Opens a media file. Only a regular local file is read, and nothing else: no network, no
// devices or pipes, no playlists or other files named inside it. Throws SourceError when the
// file is refused or cannot be read.
boost::intrusive_ptr<ISource> OpenSource(ioPath const& path);

} // namespace ClientAPI
} // namespace Zanvel
