// The theme's picture plugins (ThemePictureIconPlugin, ThemePictureImagePlugin) are plugins of
// their own, in a folder "plugins" beside the binary that holds this code when it is run from the
// build, and in the program's library folder when it is installed. The folder joins Qt's plugin
// paths as that binary loads, before Qt looks for any plugin.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace {

// The file of the binary that holds this code. The loader names the program by the name it was
// started with, which need not say where it is: the program's own file is asked of the system.
QString binaryFile()
{
    Dl_info binary{};
    link_map* object = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&binaryFile), &binary, reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP) == 0
        || object == nullptr)
        return QString();
    bool const isProgram = object->l_name == nullptr || object->l_name[0] == '\0';
    return isProgram ? QFile::symLinkTarget(QStringLiteral("/proc/self/exe")) : QString::fromLocal8Bit(object->l_name);
}

void addPluginFolders()
{
    QString const binary = binaryFile();
    if (binary.isEmpty())
        return;
    QDir const folder = QFileInfo(binary).absoluteDir();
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
