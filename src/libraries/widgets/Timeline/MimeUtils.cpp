/*
 * Turns the data of a drag into a list of files or into one deserialized record. For files,
 * localPaths takes the paths from the URLs and findFiles runs a single FileSearch over them, so
 * the count bound holds for the whole drop and not for each folder. For records,
 * readPrivateDragRecord checks source, format and size before it parses anything, and refuses a
 * record that would depend on its local storage.
 */
#include "Timeline/MimeUtils.h"

#include "serialize/IDeserializer.h"
#include "serialize/IParser.h"
#include "serialize/ISerializable.h"
#include "serialize/LocalContentExtractor.h"
#include "serialize/ObjectStorage.h"
#include "serialize/ParserQDS.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <glog/logging.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace MimeUtils {

namespace {

// How often a walk tells how far it got: every so many files, and at every folder.
int const filesPerReport = 100;

bool matchesPattern(QFileInfo const& info, QSet<QString> const& patterns)
{
    // Only the part after the last dot counts: "a.b.MP4" is looked up as "*.mp4". The patterns
    // must therefore be in lower case.
    return patterns.contains(QStringLiteral("*.") + info.suffix().toLower());
}

// A regular file or a folder that the user named, not a link to one.
bool isPlainFile(QFileInfo const& info)
{
    // isFile follows links and is true for a link to a file, so the link test is needed as well.
    return !info.isSymLink() && info.isFile();
}

bool isPlainFolder(QFileInfo const& info)
{
    return !info.isSymLink() && info.isDir();
}

// One depth-first walk over folders, bounded in depth and in the files it collects.
class FileSearch
{
public:
    FileSearch(QStringList nameFilters, SearchProgress reporter)
        : filters(std::move(nameFilters))
        , progress(std::move(reporter))
    {
    }

    // False once the count bound is met.
    bool add(QString const& path)
    {
        // The flag goes up only when a file is turned away: exactly 10000 files leave it false,
        // and one more sets it.
        if (found.files.size() >= maximumFileCount)
        {
            found.countBoundMet = true;
            return false;
        }
        found.files.append(path);
        if (found.files.size() % filesPerReport == 0)
            report();
        return true;
    }

    void addFolder(QString const& folder, int depth)
    {
        // Reporting before the listing gives the callback a chance to throw even in folders
        // without matching files.
        report();
        // The iterator does not descend by itself; the recursion below does, so that the depth can
        // be counted.
        QDirIterator files(folder, filters, QDir::Files | QDir::NoSymLinks);
        while (files.hasNext())
        {
            if (!add(files.next()))
                return;
        }
        QDirIterator folders(folder, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
        // A nested call may have met the count bound, which has to end the loops of the outer
        // folders too.
        while (folders.hasNext() && !found.countBoundMet)
        {
            QString const subfolder = folders.next();
            // The starting folder has depth 0, so files at depth 32 are still listed, and a
            // subfolder found there sets the flag. Its siblings are just as deep, hence the
            // return.
            if (depth >= maximumFolderDepth)
            {
                found.depthBoundMet = true;
                return;
            }
            addFolder(subfolder, depth + 1);
        }
    }

    bool full() const
    {
        return found.countBoundMet;
    }

    FoundFiles found;

private:
    void report()
    {
        if (progress)
            progress(found.files.size());
    }

    QStringList const filters;
    SearchProgress const progress;
};

QString translated(char const* text)
{
    return QCoreApplication::translate("MimeUtils", text);
}

} // namespace

QString FoundFiles::message() const
{
    QStringList parts;
    // A single arg call replaces both places of %1.
    if (countBoundMet)
        parts << translated("The drop holds more than %1 files: only the first %1 are added.").arg(maximumFileCount);
    if (depthBoundMet)
        parts << translated("Folders nested more than %1 levels deep were left out.").arg(maximumFolderDepth);
    return parts.join(QLatin1Char(' '));
}

// A drop names at most as many files as a walk takes: the URLs past that bound are not looked at.
bool isMimeDataContainsSupportedFile(QMimeData const* data, QSet<QString> const& patterns)
{
    QStringList const paths = localPaths(data);
    for (QString const& path : paths.mid(0, maximumFileCount))
    {
        QFileInfo const info(path);
        if ((isPlainFile(info) && matchesPattern(info, patterns)) || isPlainFolder(info))
            return true;
    }
    return false;
}

QStringList extractFiles(QMimeData const* data, QSet<QString> const& patterns)
{
    // The bounds met are dropped here; a caller that wants to tell the user about them needs
    // findFiles.
    return findFiles(localPaths(data), patterns).files;
}

QStringList parseDirectory(QString const& folder, QStringList const& nameFilters)
{
    // With an empty callback report does nothing, so this walk cannot be stopped from outside.
    FileSearch search(nameFilters, SearchProgress());
    search.addFolder(folder, 0);
    return search.found.files;
}

QStringList localPaths(QMimeData const* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (QUrl const& url : data->urls())
        paths.append(url.toLocalFile());
    return paths;
}

bool containsFolder(QStringList const& paths)
{
    return std::any_of(paths.cbegin(), paths.cend(), [](QString const& path) {
        return !path.isEmpty() && isPlainFolder(QFileInfo(path));
    });
}

FoundFiles findFiles(QStringList const& paths, QSet<QString> const& patterns, SearchProgress const& progress)
{
    // The patterns serve as name filters inside folders and as lookup keys for files named
    // directly. Nothing removes duplicates: a file dropped together with its folder is listed
    // twice.
    FileSearch search(patterns.values(), progress);
    for (QString const& path : paths)
    {
        if (path.isEmpty())
            continue;
        QFileInfo const info(path);
        if (isPlainFile(info) && matchesPattern(info, patterns))
            search.add(info.absoluteFilePath());
        else if (isPlainFolder(info))
            search.addFolder(info.absoluteFilePath(), 0);
        // The result of add is not needed above, since this test also covers a bound met deep
        // inside a folder.
        if (search.full())
            break;
    }
    return search.found;
}

bool isPrivateDrag(QMimeData const* data, QObject const* source, QString const& format)
{
    return data && source && data->hasFormat(format);
}

Serialize::ISerializable* readPrivateDragRecord(QMimeData const* data, QObject const* source, QString const& format)
{
    if (!isPrivateDrag(data, source, format))
        return nullptr;
    QByteArray const bytes = data->data(format);
    // The size is checked before the parser sees a byte.
    if (bytes.isEmpty() || bytes.size() > maximumPrivateDragSize)
        return nullptr;
    QMap<QString, QByteArray> const noImages;
    Serialize::LocalContentExtractor extractor(noImages);
    // The storage and the extractor are declared outside the try block so that they outlive the
    // parser, which is given both.
    Serialize::ObjectStorage storage;
    Serialize::ISerializable* record = nullptr;
    try
    {
        std::unique_ptr<Serialize::IParser> const parser(Serialize::MakeParser(bytes, extractor, storage));
        std::unique_ptr<Serialize::IDeserializer> const reader(Serialize::IDeserializer::MakeDeserializer(*parser));
        *reader & record;
    }
    catch (std::exception const& error)
    {
        // A failed read deletes what it created.
        LOG(WARNING) << "A dragged " << format.toStdString() << " was refused: " << error.what();
        return nullptr;
    }
    // The record's strings and images would live in the storage, which ends here.
    if (!storage.empty())
    {
        LOG(WARNING) << "A dragged " << format.toStdString() << " holding texts or pictures was refused";
        // The read succeeded, so the record is complete and still owned here.
        delete record;
        return nullptr;
    }
    return record;
}

namespace Details {

// The header only forward declares ISerializable, so the template there cannot delete a record
// properly and calls this instead. Null is fine.
void deleteRecord(Serialize::ISerializable* record)
{
    delete record;
}

} // namespace Details

} // namespace MimeUtils
