#include "Messages/FindMissingFile.h"

#include "Dialogs/ExtensionGroups.h"

#include "Zanvel/Conf/FormatExtensions.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Gui/StandardDialogs.h"
#include "Zanvel/Util/StringConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSet>
#include <QStandardPaths>

#include <string>
#include <vector>

namespace Filesystem {

namespace {

using Extensions = QSet<QString>;

// A group's extensions as the library lists them: each text may join several with ";", and
// every part counts as it stands, an empty one included.
Extensions extensionsOf(std::string const& group)
{
    Extensions extensions;
    for (std::string const& text : Zanvel::Conf::GetSupportedFormatExtensions(group))
    {
        for (QString const& part :
            Zanvel::Util::fromUtf8(text).split(';', Qt::KeepEmptyParts, Qt::CaseSensitive))
            extensions.insert(part);
    }
    return extensions;
}

// A kind of media that a missing file can be of, and where files of that kind usually live.
struct MediaKind
{
    std::string group;
    QStandardPaths::StandardLocation location;
    Extensions extensions;
};

std::vector<MediaKind> mediaKinds()
{
    using Zanvel::Conf::IFormatFile;
    return {
        {IFormatFile::GROUP_ALL_VIDEO, QStandardPaths::MoviesLocation,
            extensionsOf(IFormatFile::GROUP_ALL_VIDEO)},
        {IFormatFile::GROUP_ALL_IMAGES, QStandardPaths::PicturesLocation,
            extensionsOf(IFormatFile::GROUP_ALL_IMAGES)},
        {IFormatFile::GROUP_ALL_AUDIO, QStandardPaths::MusicLocation,
            extensionsOf(IFormatFile::GROUP_ALL_AUDIO)},
    };
}

// The file's own folder while it exists; otherwise the standard folder of its kind, the last
// matching kind winning. A kind without a standard folder leaves the choice as it was.
QString startFolder(QString const& fileFolder, QString const& suffix,
    std::vector<MediaKind> const& kinds)
{
    if (!fileFolder.isEmpty() && QDir(fileFolder).exists())
        return fileFolder;
    QString folder = fileFolder;
    for (MediaKind const& kind : kinds)
    {
        if (!kind.extensions.contains(suffix))
            continue;
        QStringList const locations = QStandardPaths::standardLocations(kind.location);
        if (!locations.isEmpty())
            folder = locations.front();
    }
    return folder;
}

// The groups for the dialog's filter; none for a DVD file, even when a media group also
// lists its suffix.
std::vector<std::string> filterGroups(QString const& suffix, std::vector<MediaKind> const& kinds,
    Extensions const& dvd)
{
    std::vector<std::string> groups;
    if (dvd.contains(suffix))
        return groups;
    for (MediaKind const& kind : kinds)
    {
        if (kind.extensions.contains(suffix))
            groups.push_back(kind.group);
    }
    return groups;
}

} // namespace

QString findMissingFile(QString const& path)
{
    std::vector<MediaKind> const kinds = mediaKinds();
    Extensions const dvd = extensionsOf(Zanvel::Conf::IFormatFile::GROUP_DVD);

    QFileInfo const file(path);
    QString const suffix = file.suffix().toLower();
    QString const folder = startFolder(file.dir().absolutePath(), suffix, kinds);

    std::vector<std::string> const groups = filterGroups(suffix, kinds, dvd);
    if (groups.empty())
        return QString();

    QString const filter = getExtFilterForDialog(groups);
    // A copy of the whole filter names no single entry, so none is preselected.
    QString selectedFilter = filter;
    return Zanvel::Gui::StandardDialogs::getOpenFileName(nullptr,
        QObject::tr("Find missing file: ") + file.fileName(), folder, filter, &selectedFilter,
        QFileDialog::HideNameFilterDetails);
}

} // namespace Filesystem
