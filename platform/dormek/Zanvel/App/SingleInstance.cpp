#include "Zanvel/App/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Zanvel {
namespace App {

namespace {

constexpr int retryInterval = 20;

qint64 readPid(QSharedMemory& memory)
{
    qint64 pid = 0;
    if (memory.size() >= static_cast<int>(sizeof(pid)))
        std::memcpy(&pid, memory.constData(), sizeof(pid));
    return pid & 0xFFFFFFFF;
}

void writeOwnPid(QSharedMemory& memory)
{
    qint64 const pid = QCoreApplication::applicationPid();
    std::memcpy(memory.data(), &pid, sizeof(pid));
}

QString executableOf(qint64 pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

} // namespace

bool IsLiveCopy(qint64 pid)
{
    if (pid <= 0)
        return false;
    struct stat info = {};
    QByteArray const folder = QStringLiteral("/proc/%1").arg(pid).toLocal8Bit();
    if (stat(folder.constData(), &info) != 0 || info.st_uid != getuid())
        return false;
    QString const executable = executableOf(pid);
    return !executable.isEmpty() && executable == executableOf(QCoreApplication::applicationPid());
}

SingleInstance::SingleInstance(QString const& id, QObject* parent)
    : QObject(parent)
{
    memory_.setKey(Key(id));
    anotherRunning_ = !claim();
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::IsAnotherInstanceRunning() const
{
    return anotherRunning_;
}

bool SingleInstance::waitForOtherInstance(long long milliseconds)
{
    QDeadlineTimer const deadline(milliseconds);
    while (!claim())
    {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(retryInterval);
    }
    return true;
}

QString SingleInstance::Key(QString const& id)
{
    return id + QLatin1Char(':') + QString::number(getuid());
}

qint64 SingleInstance::HolderOf(QString const& id)
{
    QSharedMemory memory(Key(id));
    if (!memory.attach(QSharedMemory::ReadOnly))
        return 0;
    memory.lock();
    qint64 const pid = readPid(memory);
    memory.unlock();
    return IsLiveCopy(pid) ? pid : 0;
}

// Creates the segment, or takes over one whose holder is gone; false while a live copy holds it.
bool SingleInstance::claim()
{
    if (memory_.isAttached())
        return true;
    if (memory_.create(sizeof(qint64)))
    {
        memory_.lock();
        writeOwnPid(memory_);
        memory_.unlock();
        return true;
    }
    if (!memory_.attach())
        return false;
    memory_.lock();
    bool const free = memory_.size() >= static_cast<int>(sizeof(qint64)) && !IsLiveCopy(readPid(memory_));
    if (free)
        writeOwnPid(memory_);
    memory_.unlock();
    if (!free)
        memory_.detach();
    return free;
}

} // namespace App
} // namespace Zanvel
