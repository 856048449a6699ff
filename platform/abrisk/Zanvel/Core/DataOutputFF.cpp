/*
 * Writes an output file through a POSIX descriptor, either in place or by way of a hidden file
 * that is renamed over the target. Create opens the file, Write and Seek work on the descriptor,
 * and Commit or Discard ends the output. An empty temporary_ tells these two that there is no
 * hidden file to rename or remove, and a negative descriptor_ that the file is closed. The
 * destructor calls Discard, which finds nothing left to do after a successful Commit.
 */
#include "Zanvel/Core/DataOutputFF.h"

#include "Zanvel/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Zanvel {
namespace Core {

namespace {

// A hidden partial file is ".<target name>" followed by this mark and mkostemp's six letters or
// digits.
std::string const kPartialMark = ".part-";
std::size_t const kPartialUniqueLength = 6;

// Reads errno, so it has to run before another system call can change it.
std::string systemErrorText(std::string const& what, std::string const& path)
{
    return what + " \"" + path + "\": " + std::strerror(errno);
}

// Syncs the folder so that the rename itself survives a crash; a folder that cannot be opened
// is not an error of the export.
void syncFolderOf(std::filesystem::path const& file)
{
    std::filesystem::path const folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    int const descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

boost::intrusive_ptr<DataOutputFF> DataOutputFF::Create(ioPath const& target, Placement placement)
{
    std::filesystem::path const path = target.native();
    if (path.empty() || !path.has_filename())
        ZANVEL_THROW(Exception, "No output file named");
    if (placement == Placement::NewFile)
    {
        int const descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0)
            ZANVEL_THROW(Exception, systemErrorText("Can not create", target.utf8string()));
        // The empty temporary path makes Commit skip the rename and Discard leave the file in
        // place.
        return new DataOutputFF(target, std::string(), descriptor);
    }
    // The hidden file shares the target's folder because rename cannot cross file systems.
    std::filesystem::path const folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + path.filename().string() + kPartialMark + "XXXXXX")).string();
    // mkostemp replaces the X letters in place, so it needs a writable buffer that ends in a zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int const descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        ZANVEL_THROW(Exception, systemErrorText("Can not create a file in", folder.string()));
    // mkostemp makes the file private; the export gets the permissions of a new file.
    mode_t const mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    return new DataOutputFF(target, name.data(), descriptor);
}

std::string DataOutputFF::PartialTarget(std::string const& fileName)
{
    std::size_t const tail = kPartialMark.size() + kPartialUniqueLength;
    if (fileName.size() <= 1 + tail || fileName.front() != '.')
        return {};
    // For ".song.wav.part-Ab12Cd", 21 characters long, tail is 12 and mark is 9, so the result is
    // the 8 characters from index 1, "song.wav".
    std::size_t const mark = fileName.size() - tail;
    if (fileName.compare(mark, kPartialMark.size(), kPartialMark) != 0)
        return {};
    bool const unique = std::all_of(fileName.begin() + static_cast<std::ptrdiff_t>(mark + kPartialMark.size()),
                                    fileName.end(), [](char c) {
                                        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                                    });
    return unique ? fileName.substr(1, mark - 1) : std::string();
}

DataOutputFF::DataOutputFF(ioPath target, std::string temporary, int descriptor)
    : target_(std::move(target))
    , temporary_(std::move(temporary))
    , descriptor_(descriptor)
{
}

DataOutputFF::~DataOutputFF()
{
    Discard();
}

bool DataOutputFF::Write(void const* data, std::size_t size)
{
    auto const* bytes = static_cast<char const*>(data);
    // One write may take fewer bytes than asked, so the rest is offered again. On a closed output
    // the loop is skipped and only a size of 0 succeeds.
    while (size > 0 && descriptor_ >= 0)
    {
        ssize_t const written = ::write(descriptor_, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return size == 0;
}

std::int64_t DataOutputFF::Seek(std::int64_t offset, int whence)
{
    if (descriptor_ < 0)
        return -1;
    return ::lseek(descriptor_, offset, whence);
}

void DataOutputFF::Commit()
{
    if (descriptor_ < 0)
        ZANVEL_THROW(Exception, "The output file was already closed");
    // The bytes have to be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    bool const synced = ::fsync(descriptor_) == 0;
    int const closed = ::close(descriptor_);
    // Forgotten even when close fails: Linux has released the number by then, and a second close
    // could hit a file opened since.
    descriptor_ = -1;
    if (!synced || closed != 0)
    {
        // The message is built first, since Discard clears temporary_ and its unlink may change
        // errno.
        std::string const text = systemErrorText("Can not write", temporary_.empty() ? target_.utf8string() : temporary_);
        Discard();
        ZANVEL_THROW(Exception, text);
    }
    if (temporary_.empty())
        return;
    if (std::rename(temporary_.c_str(), target_.native().c_str()) != 0)
    {
        std::string const text = systemErrorText("Can not replace", target_.utf8string());
        Discard();
        ZANVEL_THROW(Exception, text);
    }
    temporary_.clear();
    syncFolderOf(target_.native());
}

void DataOutputFF::Discard()
{
    // Each handle is cleared once released, so a repeated call, or one after Commit has closed the
    // descriptor, does only what is left.
    if (descriptor_ >= 0)
    {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.empty())
    {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

} // namespace Core
} // namespace Zanvel
