#pragma once

#include <QString>

#include <sys/resource.h>

namespace ProjectTest {

// Holds the process to a small file size for its lifetime, so that writes fail as on a full
// disk, with "File too large".
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

    FileSizeLimit(FileSizeLimit const&) = delete;
    FileSizeLimit& operator=(FileSizeLimit const&) = delete;

private:
    rlimit m_saved;
    void (*m_savedHandler)(int);
};

// A folder on a disk of its own, a memory file system of the given size, for as long as it
// lives; fill() then takes what space is left, so that the next write fails with "No space left
// on device", and free() gives it back. Mounting needs the right to mount file systems; without
// it isMounted() is false and the folder is not made.
class SmallDisk
{
public:
    SmallDisk(QString const& folder, int kilobytes);
    ~SmallDisk();

    SmallDisk(SmallDisk const&) = delete;
    SmallDisk& operator=(SmallDisk const&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path(QString const& name) const { return m_folder + QLatin1Char('/') + name; }
    void fill();
    void free();

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace ProjectTest
