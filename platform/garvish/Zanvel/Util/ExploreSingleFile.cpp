#include "Zanvel/Util/ExploreSingleFile.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Zanvel {
namespace Util {

void ExploreSingleFile(QString const& path)
{
    // Desktops differ in how a browser is asked to select one file; every one opens a folder.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace Util
} // namespace Zanvel
