#pragma once

#include "Zanvel/ClientAPI/ISource.h"
#include "Zanvel/Conf/IFormatCodec.h"

#include <boost/intrusive_ptr.hpp>

class QString;

namespace Core {
namespace Details {

// What the executors share in their calls to the media core.

// Opens the media file at `path`. The media core reads local regular files only, so a path
// taken from a project file or a drop cannot reach a device, a pipe or the network. Throws
// a std::exception when the file cannot be opened. The descriptions of the last files opened
// are kept, so that a file parsed and then decoded is probed once; a file whose size,
// modification time or inode differ since is opened anew. Thread-safe.
boost::intrusive_ptr<Zanvel::ClientAPI::ISource> openSource(QString const& path);

// Model milliseconds as media-core microseconds. Lengths may come from project files, so the
// product saturates instead of overflowing.
long long toMicroseconds(long long milliseconds);

// Whether a video stream description marks one still picture; false without a description.
bool isStillImage(Zanvel::Conf::IFormatCodec const* codec);

} // namespace Details
} // namespace Core
