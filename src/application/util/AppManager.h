#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace Zanvel {
namespace App {

// The maker's applications that meet this program on the bus. Each name is the application's
// client name on the bus and the base name of its executable.
class AppManager
{
public:
    enum AppID
    {
        OXBRIN = 0,
        FRAMEWELL = 1,
        TALDOR = 2,
        SULVANE = 3,
        QUENDRAL = 4,
    };

    // Null for an id outside the table.
    QString GetConnectID(AppID id);
    bool AppIdAvailable(AppID const& id) const;
    // Whether the executable is in the applications' folder.
    bool IsAvailable(AppID id);
    bool IsProcessRunned(AppID id);
    // Starts the application detached; false when it could not be started.
    bool RunProcess(AppID id, QStringList const& args);
};

extern std::map<AppManager::AppID, std::string> const g_mapAppId;
extern std::string const g_debugSuffix;
extern std::string const g_ext;

// Whether a process of this user runs an executable with that base name (any letter case);
// fills the paths of the executables and the process ids when asked.
bool IsRunApp(std::string const& name, std::vector<std::string>* paths, std::vector<unsigned long>* pids);

} // namespace App
} // namespace Zanvel
