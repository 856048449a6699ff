/*
 * Turns the configuration library's format groups into wildcard patterns and file dialog filter
 * texts. getGroupExtList is the base of it all: it drops the DVD extensions, and the filter texts
 * and the cached lists in Filesystem are built from its result. filterFilesFromDVD applies the
 * same DVD set to files already chosen, since a dialog can return files that its patterns do not
 * name.
 */
#include "Dialogs/ExtensionGroups.h"

#include "Zanvel/Conf/FormatExtensions.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Core/LocalizationManager.h"
#include "Zanvel/Util/StringConversion.h"

#include <QFileInfo>
#include <QObject>
#include <QSet>

namespace {

// Lower-cased here, so each lookup must lower-case its own side as well.
QSet<QString> dvdExtensions()
{
    QSet<QString> extensions;
    for (std::string const& extension : Zanvel::Conf::GetSupportedFormatExtensions(Zanvel::Conf::IFormatFile::GROUP_DVD))
        extensions.insert(Zanvel::Util::fromUtf8(extension).toLower());
    return extensions;
}

// Group ids are texts of the configuration library, whose translations live in the domain "core".
QString groupDisplayName(std::string const& group)
{
    return Zanvel::Util::fromUtf8(Zanvel::Core::GetLocalizationManager().Translate(group, "core"));
}

} // namespace

QStringList getGroupExtList(std::string const& group)
{
    QSet<QString> const dvd = dvdExtensions();
    QStringList patterns;
    for (std::string const& extension : Zanvel::Conf::GetSupportedFormatExtensions(group)) {
        QString const text = Zanvel::Util::fromUtf8(extension);
        // Only the comparison is lower-cased; the pattern keeps the library's spelling.
        if (!dvd.contains(text.toLower()))
            patterns.append(QStringLiteral("*.%1").arg(text));
    }
    return patterns;
}

// A group shown as "Video" with the patterns "*.mp4" and "*.avi" gives "Video (*.mp4 *.avi)"; with
// the tip "common" it gives "Video (common) (*.mp4 *.avi)".
QString getGroupExtFilter(std::string const& group)
{
    QString entry = groupDisplayName(group) + QStringLiteral(" (");
    QString const tip = QString::fromLatin1(Zanvel::Conf::GetFormatExtentionTip(group).c_str());
    if (!tip.isEmpty())
        entry += tip + QStringLiteral(") (");
    return entry + getGroupExtList(group).join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString getExtFilterForDialog(std::vector<std::string> const& groups)
{
    QString filter;
    // ";;" is Qt's separator between filter entries. With no groups, only the entry for all files
    // remains.
    for (std::string const& group : groups)
        filter += getGroupExtFilter(group) + QStringLiteral(";;");
    return filter + QObject::tr("All Files") + QStringLiteral(" (*.*)");
}

QStringList filterFilesFromDVD(QStringList& files)
{
    QSet<QString> const dvd = dvdExtensions();
    QStringList kept;
    QStringList removed;
    // suffix() is the part after the last dot, so "a.b.MP4" is looked up as "mp4".
    for (QString const& file : files)
        (dvd.contains(QFileInfo(file).suffix().toLower()) ? removed : kept).append(file);
    files = kept;
    return removed;
}

namespace Filesystem {

QStringList videoExtensions()
{
    // Filled by the first call and kept, so later changes to the library's groups do not show
    // here.
    static QStringList const patterns = getGroupExtList(Zanvel::Conf::IFormatFile::GROUP_ALL_VIDEO);
    return patterns;
}

QStringList pictureExtensions()
{
    static QStringList const patterns = getGroupExtList(Zanvel::Conf::IFormatFile::GROUP_ALL_IMAGES);
    return patterns;
}

QStringList musicExtensions()
{
    static QStringList const patterns = getGroupExtList(Zanvel::Conf::IFormatFile::GROUP_ALL_AUDIO);
    return patterns;
}

QStringList supportedClipFileExtensions()
{
    static QStringList const patterns = videoExtensions() + pictureExtensions() + musicExtensions();
    return patterns;
}

} // namespace Filesystem
