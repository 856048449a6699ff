/*
 * Translates a local stock path into its download address. stockKey() reduces the path to a key
 * relative to the downloadable resources folder, and file2url() looks that key up in three fixed
 * tables and joins the server path to the base address. The resource monitor uses the same key for
 * its manifest lookup.
 */
#include "Import/StockFiles.h"

#include "Settings/Settings.h"

#include "Zanvel/Util/StringConversion.h"

namespace Zanvel {
namespace Resource {
namespace StockVideo {
// The keys are local paths without a leading slash and are case-sensitive; the values begin with a
// slash, which joins them to the base address.
std::map<std::string, std::string> const file2url {
    {"Video/countdown.avi", "/dl/stock/video/countdown.avi"},
    {"Video/film.avi", "/dl/stock/video/film.avi"},
    {"Video/flowers.avi", "/dl/stock/video/flowers.avi"},
    {"Video/hearts.avi", "/dl/stock/video/hearts.avi"},
    {"Video/presents.avi", "/dl/stock/video/presents.avi"},
    {"Video/sky.avi", "/dl/stock/video/sky.avi"},
    {"Video/snowflakes.avi", "/dl/stock/video/snowflakes.avi"},
    {"Video/stars2.mov", "/dl/stock/video/stars2.mov"},
    {"Video/stars10.mov", "/dl/stock/video/stars10.mov"},
    {"Video/wedding.avi", "/dl/stock/video/wedding.avi"},
};
} // namespace StockVideo
namespace StockMusic {
// The local folder is Music but the server folder is audio, so one path cannot be derived from the
// other.
std::map<std::string, std::string> const file2url {
    {"Music/Adventure.mp3", "/dl/stock/audio/Adventure.mp3"},
    {"Music/Mystic.mp3", "/dl/stock/audio/Mystic.mp3"},
    {"Music/Romantic.mp3", "/dl/stock/audio/Romantic.mp3"},
    {"Music/Travel.mp3", "/dl/stock/audio/Travel.mp3"},
};
} // namespace StockMusic
namespace StockBackgrounds {
std::map<std::string, std::string> const file2url {
    {"Backgrounds/1.png", "/dl/stock/backgrounds/1.png"},
    {"Backgrounds/2.png", "/dl/stock/backgrounds/2.png"},
    {"Backgrounds/3.png", "/dl/stock/backgrounds/3.png"},
    {"Backgrounds/4.png", "/dl/stock/backgrounds/4.png"},
    {"Backgrounds/5.png", "/dl/stock/backgrounds/5.png"},
    {"Backgrounds/6.png", "/dl/stock/backgrounds/6.png"},
    {"Backgrounds/7.png", "/dl/stock/backgrounds/7.png"},
    {"Backgrounds/8.png", "/dl/stock/backgrounds/8.png"},
    {"Backgrounds/9.png", "/dl/stock/backgrounds/9.png"},
    {"Backgrounds/10.png", "/dl/stock/backgrounds/10.png"},
    {"Backgrounds/11.png", "/dl/stock/backgrounds/11.png"},
    {"Backgrounds/12.png", "/dl/stock/backgrounds/12.png"},
};
} // namespace StockBackgrounds
} // namespace Resource
} // namespace Zanvel

namespace Import {

std::string stockKey(QString const& path)
{
    // The slash keeps sibling folders out: with the root "/data/res", "/data/res/Music/Travel.mp3"
    // gives "Music/Travel.mp3", while a path under "/data/res2" gives an empty key.
    QString const prefix = Settings::downloadableResourcesPath() + QStringLiteral("/");
    if (!path.startsWith(prefix))
        return std::string();
    return Zanvel::Util::toUtf8(path.mid(prefix.size()));
}

QString file2url(QString const& path)
{
    std::string const key = stockKey(path);
    QString base = Settings::stockBaseAddress();
    // Trailing slashes are dropped because the table values bring their own.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The keys of each table start with a different folder, so no key is in two tables and the
    // search order does not matter.
    for (auto const* table : {&Zanvel::Resource::StockVideo::file2url, &Zanvel::Resource::StockMusic::file2url,
                              &Zanvel::Resource::StockBackgrounds::file2url})
    {
        auto const entry = table->find(key);
        if (entry != table->end())
            return base + Zanvel::Util::fromUtf8(entry->second);
    }
    // An empty result makes the monitor mark the entry as failed without queueing it.
    return QString();
}

} // namespace Import
