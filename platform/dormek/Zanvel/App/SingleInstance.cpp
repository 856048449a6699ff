/*
 * Guards an id with flock on a file whose path is fixed at construction. claim() opens the file
 * and tries the lock without blocking; on success the descriptor stays open in lock_, since
 * closing it gives the lock up. The static queries open the file separately, test the lock and
 * close again. Without a usable folder or file claim() reports success, so the program runs
 * unguarded.
 */
#include "Zanvel/App/SingleInstance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QtDebug>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zanvel {
namespace App {

namespace {

constexpr int retryInterval = 20;
// Longer names are hashed: a file name has at most 255 bytes.
constexpr int longestPlainName = 200;

QByteArray encoded(QString const& path)
{
    return QFile::encodeName(path);
}

// A real folder (no symbolic link) of this user that no one else may enter.
bool isPrivateFolder(QString const& path)
{
    struct stat info = {};
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || lstat(encoded(path).constData(), &info) != 0)
        return false;
    // The mask 077 covers all rights of group and others: mode 0700 passes, 0750 does not.
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR, or a folder of this user's own below the temp folder.
QString runtimeFolder()
{
    QString const runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (isPrivateFolder(runtime))
        return runtime;
    QString const fallback = QDir::tempPath() + QStringLiteral("/pelorin-runtime-") + QString::number(getuid());
    // The result is not needed: the folder may exist from an earlier run, and the check below
    // decides either way.
    mkdir(encoded(fallback).constData(), 0700);
    if (isPrivateFolder(fallback))
        return fallback;
    qWarning("No private runtime folder (%s is not a folder of this user closed to others): "
             "another copy of the program is not detected",
             encoded(fallback).constData());
    return QString();
}

QString fileNameOf(QString const& id)
{
    // Encoding turns a slash into %2F, so the id stays a single file name. One byte can become
    // three, hence the length is tested afterwards; the hash has 64 hex digits.
    QByteArray name = id.toUtf8().toPercentEncoding();
    if (name.size() > longestPlainName)
        name = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(name) + QStringLiteral(".lock");
}

// The lock file, opened without following a link; -1 unless it is a regular file of this user.
int openLockFile(QString const& path, int flags)
{
    if (path.isEmpty())
        return -1;
    // O_CLOEXEC keeps the descriptor out of programs started from here, which would otherwise hold
    // the lock after this process ends.
    int const descriptor = open(encoded(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return -1;
    struct stat info = {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid())
    {
        qWarning("The lock file %s is not a file of this user", encoded(path).constData());
        close(descriptor);
        return -1;
    }
    return descriptor;
}

void writeOwnPid(int descriptor)
{
    QByteArray const text = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // Without truncation, 123 and a newline written over 45678 would leave an 8 behind, and
    // readPid() would reject the text. A failure only warns, because the lock does not depend on
    // the text.
    if (ftruncate(descriptor, 0) != 0 || pwrite(descriptor, text.constData(), text.size(), 0) != text.size())
        qWarning("The process id could not be written into the lock file");
}

qint64 readPid(int descriptor)
{
    char text[32] = {};
    ssize_t const count = pread(descriptor, text, sizeof(text) - 1, 0);
    if (count <= 0)
        return 0;
    bool numeric = false;
    qint64 const pid = QByteArray(text, static_cast<int>(count)).trimmed().toLongLong(&numeric);
    return numeric && pid > 0 ? pid : 0;
}

// Whether the process belongs to this user and has the file open.
bool holdsFile(qint64 pid, struct stat const& file)
{
    // A process id alone proves little, as the system reuses them. Following the entries below fd
    // and comparing device and inode shows whether the process has this very file open.
    QByteArray const folder = QByteArrayLiteral("/proc/") + QByteArray::number(pid) + "/fd";
    struct stat owner = {};
    if (stat(QByteArray(QByteArrayLiteral("/proc/") + QByteArray::number(pid)).constData(), &owner) != 0
        || owner.st_uid != getuid())
        return false;
    DIR* const entries = opendir(folder.constData());
    if (entries == nullptr)
        return false;
    bool found = false;
    while (dirent const* const entry = readdir(entries))
    {
        struct stat target = {};
        QByteArray const link = folder + '/' + entry->d_name;
        if (entry->d_name[0] != '.' && stat(link.constData(), &target) == 0 && target.st_dev == file.st_dev
            && target.st_ino == file.st_ino)
        {
            found = true;
            break;
        }
    }
    closedir(entries);
    return found;
}

// Whether another open file description holds the lock; a shared lock taken for the test is
// given back at once.
bool lockedElsewhere(int descriptor)
{
    // The lock belongs to the open file description, so a lock this same process holds through
    // lock_ also counts as elsewhere.
    if (flock(descriptor, LOCK_SH | LOCK_NB) == 0)
    {
        flock(descriptor, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

} // namespace

SingleInstance::SingleInstance(QString const& id, QObject* parent)
    : QObject(parent)
    , path_(LockPath(id))
{
    // Stays as it was at the start, even if waitForOtherInstance() takes the lock later.
    anotherRunning_ = !claim();
}

SingleInstance::~SingleInstance()
{
    // The file itself stays: if it were removed, one copy could lock the old file while another
    // locks a new one of the same name.
    if (lock_ >= 0)
        close(lock_);
}

bool SingleInstance::IsAnotherInstanceRunning() const
{
    return anotherRunning_;
}

bool SingleInstance::waitForOtherInstance(long long milliseconds)
{
    QDeadlineTimer const deadline(milliseconds);
    // The lock is tried before the deadline is read, so a time of 0 still gives one attempt.
    while (!claim())
    {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(retryInterval);
    }
    return true;
}

QString SingleInstance::LockPath(QString const& id)
{
    QString const folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileNameOf(id);
}

bool SingleInstance::IsHeld(QString const& id)
{
    int const descriptor = openLockFile(LockPath(id), O_RDONLY);
    if (descriptor < 0)
        return false;
    bool const held = lockedElsewhere(descriptor);
    close(descriptor);
    return held;
}

qint64 SingleInstance::HolderOf(QString const& id)
{
    int const descriptor = openLockFile(LockPath(id), O_RDONLY);
    if (descriptor < 0)
        return 0;
    qint64 pid = 0;
    struct stat file = {};
    if (lockedElsewhere(descriptor) && fstat(descriptor, &file) == 0)
        pid = readPid(descriptor);
    close(descriptor);
    // A pid other than 0 implies that fstat succeeded, so file is filled in here.
    return pid != 0 && pid != QCoreApplication::applicationPid() && holdsFile(pid, file) ? pid : 0;
}

// Takes the lock; false while another process holds it. Without a usable lock file there is
// nothing to wait for.
bool SingleInstance::claim()
{
    // A second open while holding the lock would conflict with our own and look like another copy.
    if (lock_ >= 0 || path_.isEmpty())
        return true;
    int const descriptor = openLockFile(path_, O_RDWR | O_CREAT);
    if (descriptor < 0)
    {
        qWarning("No lock file at %s: another copy of the program is not detected", encoded(path_).constData());
        return true;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        close(descriptor);
        return false;
    }
    // Written only under the lock, so a copy that fails to get it leaves the holder's process id
    // intact.
    writeOwnPid(descriptor);
    lock_ = descriptor;
    return true;
}

} // namespace App
} // namespace Zanvel
