// The theme's picture plugins (ThemePictureIconPlugin, ThemePictureImagePlugin) are plugins of
// their own, in a folder "plugins" beside the binary that holds this code when it is run from the
// build, and in the program's library folder when it is installed. The folder joins Qt's plugin
// paths as that binary loads, before Qt looks for any plugin.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

void addPluginFolders()
{
    Dl_info binary{};
    if (dladdr(reinterpret_cast<void*>(&addPluginFolders), &binary) == 0 || binary.dli_fname == nullptr)
        return;
    QDir const folder = QFileInfo(QString::fromLocal8Bit(binary.dli_fname)).absoluteDir();
    for (QString const& plugins : {QStringLiteral("plugins"), QStringLiteral(PELORIN_INSTALLED_PLUGINS)})
    {
        if (folder.exists(plugins))
            QCoreApplication::addLibraryPath(folder.absoluteFilePath(plugins));
    }
}

struct PluginFolders
{
    PluginFolders()
    {
        addPluginFolders();
    }
} const pluginFolders;

} // namespace
