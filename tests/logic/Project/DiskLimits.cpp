/*
 * Makes writes fail on demand, through a file size limit on the whole process or a small tmpfs
 * mount that can be filled and freed. Each object undoes its change in its destructor.
 */
#include "DiskLimits.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>

#include <csignal>

namespace ProjectTest {

namespace {

QString const fillerName = QStringLiteral("filler");

} // namespace

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG instead.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_saved;
    // Only the soft limit drops, so the destructor may raise it again without privileges.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

SmallDisk::SmallDisk(QString const& folder, int kilobytes)
    : m_folder(folder)
{
    if (!QDir().mkpath(folder))
        return;
    QByteArray const options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    if (!m_mounted)
        QDir().rmdir(folder);
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    QDir().rmdir(m_folder);
}

// Written in small pieces, so that the last one takes the last free block.
void SmallDisk::fill()
{
    QFile filler(path(fillerName));
    // Unbuffered, so that each write reports at once whether the disk took it.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    QByteArray const piece(512, 'x');
    while (filler.write(piece) == piece.size())
    {
    }
}

void SmallDisk::free()
{
    QFile::remove(path(fillerName));
}

} // namespace ProjectTest
