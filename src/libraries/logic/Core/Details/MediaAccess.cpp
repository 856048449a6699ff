/*
 * Opens media files through a small cache shared by the whole process, converts times and reads
 * the still-picture flag. openSource() stamps the file with stat, looks for an entry with the same
 * path and stamp, and on a miss opens the file and keeps the result. The lock is held only inside
 * find() and keep(), so a slow opening does not hold up lookups from other threads.
 */
#include "Core/Details/MediaAccess.h"

#include "Zanvel/ClientAPI/OpenSource.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/ioPath.h"

#include <QString>

#include <sys/stat.h>

#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace Core {
namespace Details {

namespace {

using SourcePointer = boost::intrusive_ptr<Zanvel::ClientAPI::ISource>;

// What tells one version of a file from another.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t changedSeconds = 0;
    long changedNanoseconds = 0;

    bool operator==(FileStamp const& other) const
    {
        auto const fields = [](FileStamp const& stamp) {
            return std::tie(stamp.device, stamp.inode, stamp.size, stamp.changedSeconds, stamp.changedNanoseconds);
        };
        return fields(*this) == fields(other);
    }
};

// None for anything but a regular file, which the media core then refuses with its own error.
std::optional<FileStamp> stampOf(std::string const& path)
{
    struct stat status = {};
    // stat follows symbolic links, so a link to a regular file gets the stamp of its target.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

// The descriptions of the files opened last, the most recent first.
class RecentSources
{
public:
    SourcePointer find(std::string const& path, FileStamp const& stamp)
    {
        std::lock_guard<std::mutex> const lock(mutex);
        for (Entry const& entry : entries)
        {
            // keep() leaves at most one entry per path, so the search can end at the first match.
            // A differing stamp gives null, which makes the caller open the file anew.
            if (entry.path == path)
                return entry.stamp == stamp ? entry.source : SourcePointer();
        }
        return SourcePointer();
    }

    void keep(std::string const& path, FileStamp const& stamp, SourcePointer const& source)
    {
        std::lock_guard<std::mutex> const lock(mutex);
        // The old entry for the path goes first, even one that another thread stored while this
        // one was opening the same file. The loop must end right after the erase, which
        // invalidates the iterator.
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        {
            if (entry->path == path)
            {
                entries.erase(entry);
                break;
            }
        }
        // find() does not reorder entries, so the order is that of storing, not of last use: a
        // seventeenth path pushes out the entry stored longest ago.
        entries.push_front(Entry{path, stamp, source});
        if (entries.size() > kCapacity)
            entries.pop_back();
    }

private:
    struct Entry
    {
        std::string path;
        FileStamp stamp;
        SourcePointer source;
    };

    static std::size_t constexpr kCapacity = 16;

    std::mutex mutex;
    std::deque<Entry> entries; // guarded by mutex
};

RecentSources& recentSources()
{
    static RecentSources sources;
    return sources;
}

} // namespace

SourcePointer openSource(QString const& path)
{
    std::string const name = path.toUtf8().toStdString();
    // The stamp is taken before the opening. If the file changes in between, its entry carries the
    // old stamp and the next call opens it again; a stamp taken afterwards could tie an old
    // description to the new file.
    std::optional<FileStamp> const stamp = stampOf(name);
    if (!stamp)
        return Zanvel::ClientAPI::OpenSource(Zanvel::ioPath(name));
    if (SourcePointer cached = recentSources().find(name, *stamp))
        return cached;
    SourcePointer source = Zanvel::ClientAPI::OpenSource(Zanvel::ioPath(name));
    recentSources().keep(name, *stamp, source);
    return source;
}

long long toMicroseconds(long long milliseconds)
{
    long long constexpr factor = 1000;
    // The division rounds down to 9223372036854775, the last value whose product still fits; one
    // millisecond more returns the maximum.
    long long constexpr largest = std::numeric_limits<long long>::max() / factor;
    if (milliseconds > largest)
        return std::numeric_limits<long long>::max();
    if (milliseconds < -largest)
        return std::numeric_limits<long long>::min();
    return milliseconds * factor;
}

bool isStillImage(Zanvel::Conf::IFormatCodec const* codec)
{
    using Zanvel::Conf::IFormatCodecVideo;
    if (!codec || !Zanvel::Conf::ChildExists(codec->GetProperties(), IFormatCodecVideo::TAG_IMAGE_FLAG))
        return false;
    Zanvel::Core::Property const& flag = Zanvel::Conf::GetChild(codec->GetProperties(), IFormatCodecVideo::TAG_IMAGE_FLAG);
    // A flag stored as another type than bool counts as not set.
    return flag.IsBool() && flag.GetBool();
}

} // namespace Details
} // namespace Core
