/*
 * Prepares the process before the application proper starts: it raises the soft limit of open
 * files, gives the environment a session bus address when neither a bus nor its launcher is found,
 * and turns on display scaling. raisedLimit and unreachableSessionBus only work out a value and
 * change nothing; the apply functions beside them read the system, ask for that value and write it
 * back. The three apply functions share no state.
 */
#include "Workaround.h"

#include "Zanvel/App/HighDpiFix.h"

#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Workaround {

namespace {

rlim_t constexpr fallbackOpenFiles = 10240;

// What the session bus library runs to find or start a session bus.
QString const busLauncher = QStringLiteral("/usr/bin/dbus-launch");

// The limits as the log shows them: 32-bit signed numbers, so an unlimited maximum reads -1.
void logLimits(rlimit const& limits)
{
    LOG(INFO) << "Limits for open files per proc: " << static_cast<std::int32_t>(limits.rlim_cur) << ":"
              << static_cast<std::int32_t>(limits.rlim_max);
}

} // namespace

namespace System {

rlim_t raisedLimit(rlim_t hardLimit)
{
    // The cast keeps the low 32 bits, so an unlimited maximum becomes -1 and gives 10240, as does
    // 0; a maximum of 4096 stays 4096.
    return static_cast<std::int32_t>(hardLimit) > 0 ? hardLimit : fallbackOpenFiles;
}

void apply()
{
    rlimit limits{};
    if (getrlimit(RLIMIT_NOFILE, &limits) != 0)
    {
        LOG(INFO) << "Reading limits failed: " << std::strerror(errno);
        return;
    }
    logLimits(limits);
    // Only the soft limit changes; the hard one goes back as read, since lowering it could not be
    // undone without privileges.
    limits.rlim_cur = raisedLimit(limits.rlim_max);
    LOG(INFO) << "Setting limits to " << static_cast<std::int32_t>(limits.rlim_cur);
    if (setrlimit(RLIMIT_NOFILE, &limits) != 0)
    {
        LOG(INFO) << "Setting limits failed: " << std::strerror(errno);
        return;
    }
    LOG(INFO) << "Success";
    if (getrlimit(RLIMIT_NOFILE, &limits) == 0)
        logLimits(limits);
}

} // namespace System

namespace Bus {

QByteArray unreachableSessionBus(bool addressGiven, QString const& runtimeFolder, QString const& launcher)
{
    if (addressGiven || runtimeFolder.isEmpty())
        return {};
    QString const bus = runtimeFolder + QStringLiteral("/bus");
    if (QFileInfo::exists(bus) || QFileInfo(launcher).isExecutable())
        return {};
    // The runtime folder "/run/user/1000" gives "unix:path=/run/user/1000/bus".
    return "unix:path=" + QFile::encodeName(bus);
}

void apply()
{
    // A variable that is set but empty still counts as a given address.
    QByteArray const address = unreachableSessionBus(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
                                                     qEnvironmentVariable("XDG_RUNTIME_DIR"), busLauncher);
    if (address.isEmpty())
        return;
    LOG(INFO) << "No session bus and no " << busLauncher.toStdString() << " to find one: the session bus is "
              << address.toStdString();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

} // namespace Bus

namespace DPI {

void apply()
{
    Zanvel::App::HighDpiFix();
}

} // namespace DPI
} // namespace Workaround
