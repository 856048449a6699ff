#pragma once

#include <QString>

#include <map>
#include <string>

// Where each stock file is fetched from: the file's path relative to the downloadable-resources
// folder, mapped to its path below the stock base address.
namespace Zanvel {
namespace Resource {
namespace StockVideo {
extern std::map<std::string, std::string> const file2url;
} // namespace StockVideo
namespace StockMusic {
extern std::map<std::string, std::string> const file2url;
} // namespace StockMusic
namespace StockBackgrounds {
extern std::map<std::string, std::string> const file2url;
} // namespace StockBackgrounds
} // namespace Resource
} // namespace Zanvel

namespace Import {

// A stock file's path relative to the downloadable-resources folder ("Music/Adventure.mp3"),
// or an empty text for a path outside it.
std::string stockKey(QString const& path);

// The address of a local stock file: the stock base address followed by the file's path on
// the server; an empty text for a file that is not a stock file.
QString file2url(QString const& path);

} // namespace Import
