/*
 * Answers questions about sibling applications from one table of names: whether the executable is
 * there, whether a process runs it, and starts it if asked. The queries keep no state, so each one
 * looks at the folder or at /proc again and reports only that moment.
 */
#include "AppManager.h"

#include "Zanvel/Core/AppLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <filesystem>
#include <system_error>

namespace Zanvel {
namespace App {

std::map<AppManager::AppID, std::string> const g_mapAppId = {
    {AppManager::OXBRIN, "Oxbrin"},
    {AppManager::FRAMEWELL, "Zanvel Framewell 3"},
    {AppManager::TALDOR, "Taldor"},
    {AppManager::SULVANE, "Sulvane"},
    {AppManager::QUENDRAL, "Quendral"},
};
std::string const g_debugSuffix;
std::string const g_ext;

namespace {

std::string executableName(AppManager::AppID id)
{
    // at() throws std::out_of_range for an id outside the table, so callers test AppIdAvailable()
    // before they come here or to executablePath().
    return g_mapAppId.at(id) + g_debugSuffix + g_ext;
}

ioPath executablePath(AppManager::AppID id)
{
    return Core::AppLocations::GetLocations() / ioPath(executableName(id));
}

} // namespace

QString AppManager::GetConnectID(AppID id)
{
    auto const entry = g_mapAppId.find(id);
    return entry == g_mapAppId.end() ? QString() : QString::fromStdString(entry->second);
}

bool AppManager::AppIdAvailable(AppID const& id) const
{
    return g_mapAppId.count(id) != 0;
}

bool AppManager::IsAvailable(AppID id)
{
    if (!AppIdAvailable(id))
        return false;
    std::error_code error;
    // With the error argument a path that cannot be examined counts as absent instead of throwing.
    return std::filesystem::exists(executablePath(id).native(), error);
}

bool AppManager::IsProcessRunned(AppID id)
{
    return AppIdAvailable(id) && IsRunApp(executableName(id), nullptr, nullptr);
}

bool AppManager::RunProcess(AppID id, QStringList const& args)
{
    if (!AppIdAvailable(id))
        return false;
    return QProcess::startDetached(QString::fromStdString(executablePath(id).utf8string()), args);
}

bool IsRunApp(std::string const& name, std::vector<std::string>* paths, std::vector<unsigned long>* pids)
{
    QString const wanted = QString::fromStdString(name);
    std::vector<std::string> foundPaths;
    std::vector<unsigned long> foundPids;
    // Directories in /proc whose names are numbers stand for processes; toULong() sorts out the
    // rest, such as "sys".
    QStringList const entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (QString const& entry : entries)
    {
        bool numeric = false;
        unsigned long const pid = entry.toULong(&numeric);
        if (!numeric)
            continue;
        // Empty for processes that are gone or not ours to look at.
        QString const executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget();
        // baseName() ends at the first dot and letter case is ignored: an executable "Taldor.bin"
        // gives "Taldor" and matches "taldor".
        if (executable.isEmpty() || QFileInfo(executable).baseName().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        foundPaths.push_back(executable.toStdString());
        foundPids.push_back(pid);
    }
    // The caller's lists are replaced, not added to, and come back empty when nothing matched.
    if (paths != nullptr)
        *paths = foundPaths;
    if (pids != nullptr)
        *pids = foundPids;
    return !foundPids.empty();
}

} // namespace App
} // namespace Zanvel
