/*
 * Reads a project bundle, a ZIP archive whose small version file names the format version and the
 * project entry. Queries, project text and pictures all go through GetContent, which opens the
 * archive on first use and reads one entry under a size cap. The reader keeps state between calls:
 * the open archive, a remembered failure to open, the last error text and the number of pixels
 * decoded so far. Most failures come back as false, null or an empty string, but exceeding the
 * pixel budget throws.
 */
#include "Project/BundleReader.h"

#include "Project/DeserializeHolder.h"
#include "Project/StringHolder.h"
#include "Project/XmlBounds.h"
#include "Project/XmlQueryLibrary.h"
#include "Project/ZipDirectory.h"
#include "Types/Image.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImageReader>
#include <QStringList>
#include <QUrl>

#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <glog/logging.h>

namespace {

qint64 const readChunk = 64 * 1024;

// The string() call turns a missing attribute into an empty string, so callers test for empty text
// and need no separate case for absence.
QString attributeQuery(QString const& attribute)
{
    return QStringLiteral("string(/%1/%2/attribute::%3)")
        .arg(g_stringHolder.rootElement, g_stringHolder.projectElement, attribute);
}

// The header as QDataStream writes a QString: a 32-bit byte count, then UTF-16 big-endian.
QByteArray legacyHeaderBytes()
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << g_stringHolder.legacyHeader;
    return bytes;
}

} // namespace

BundleReader::BundleReader(QString const& path, qint64 pixelBudget)
    : m_path(path)
    , m_file(path)
    , m_zip(&m_file)
    , m_pixelBudget(pixelBudget)
{
    // The reader opens m_file itself, so closing the archive must leave the device alone; the file
    // closes with its own destructor.
    m_zip.setAutoClose(false);
}

BundleReader::~BundleReader()
{
    if (m_zip.isOpen())
        m_zip.close();
}

int BundleReader::GetVersion() const
{
    // The legacy format is not a ZIP archive, so its header is looked for only after opening as
    // one has failed.
    if (!open())
        return hasLegacyHeader() ? g_stringHolder.legacyVersion : g_stringHolder.noVersion;
    bool isNumber = false;
    int const version = DoQuery(attributeQuery(g_stringHolder.versionAttribute)).toInt(&isNumber, 10);
    // The whole attribute must be a decimal number: "7" gives 7, while "7a" or an empty result
    // gives noVersion.
    return isNumber ? version : g_stringHolder.noVersion;
}

bool BundleReader::GetProjetContent(QByteArray& bytes) const
{
    // DoQuery returns an empty string both on failure and for a missing attribute, and in the
    // latter case sets no error. Clearing the old text first lets the test below tell the two
    // apart.
    m_error.clear();
    QString const name = DoQuery(attributeQuery(g_stringHolder.fileAttribute));
    if (name.isEmpty())
        return fail(m_error.isEmpty() ? QStringLiteral("The version file names no project entry") : m_error);
    return GetContent(name, bytes);
}

bool BundleReader::GetContent(QString const& name, QByteArray& bytes) const
{
    if (!open())
        return false;
    if (name.isEmpty() || !m_zip.setCurrentFile(name, QuaZip::csSensitive))
        return fail(QStringLiteral("The bundle has no entry %1").arg(name));
    qint64 const limit = name == g_stringHolder.versionFileName ? maxVersionFileSize : maxEntrySize;
    return readCurrentEntry(name, limit, bytes);
}

// Reads the entry that m_zip currently points at, so setCurrentFile must have succeeded first;
// name serves only the messages. The output is assigned at the very end, which leaves the caller's
// bytes untouched on failure.
bool BundleReader::readCurrentEntry(QString const& name, qint64 limit, QByteArray& bytes) const
{
    QuaZipFileInfo64 info;
    if (!m_zip.getCurrentFileInfo(&info))
        return fail(QStringLiteral("Can not read the directory entry of %1").arg(name));
    if (info.uncompressedSize > quint64(limit))
        return fail(QStringLiteral("The entry %1 is larger than %2 bytes").arg(name).arg(limit));

    QuaZipFile entry(&m_zip);
    if (!entry.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Can not open the entry %1 (error %2)").arg(name).arg(entry.getZipError()));
    QByteArray content;
    // The directory's size may lie: stop as soon as the data goes past the cap.
    while (true) {
        // An empty chunk can mean the end of the data or a read error; the checks after closing
        // decide which it was.
        QByteArray const chunk = entry.read(readChunk);
        if (chunk.isEmpty())
            break;
        // Testing before the append keeps content within the limit. With a limit of 100000, a
        // first chunk of 65536 bytes is kept, and a second of the same size would make 131072, so
        // the entry is refused.
        if (content.size() + chunk.size() > limit) {
            entry.close();
            return fail(QStringLiteral("The entry %1 is larger than %2 bytes").arg(name).arg(limit));
        }
        content.append(chunk);
    }
    entry.close();
    // Closing checks the CRC, but only of an entry read to its recorded length: damaged data
    // whose stream ends early shows only in its length.
    if (entry.getZipError() != UNZ_OK || quint64(content.size()) != info.uncompressedSize)
        return fail(QStringLiteral("The entry %1 is damaged (error %2)").arg(name).arg(entry.getZipError()));
    bytes = content;
    return true;
}

QString BundleReader::DoQuery(QString const& query) const
{
    QByteArray content;
    if (!GetContent(g_stringHolder.versionFileName, content))
        return QString();
    Project::XmlBounds::Problem problem;
    if (!Project::XmlBounds::check(content, &problem)) {
        fail(QStringLiteral("The version file can not be read: %1").arg(problem.text()));
        return QString();
    }
    XmlQueryLibrary const* const xquery = XmlQueryLibrary::get();
    if (xquery == nullptr) {
        fail(QStringLiteral("The version file can not be queried: the XML query module can not be loaded"));
        return QString();
    }
    QStringList results;
    if (!xquery->evaluate(content, query, &results) || results.isEmpty())
        return QString();
    return results.first();
}

// Null means that there is no usable picture, and the load can go on without it. Otherwise the
// result is a new object to which the reader keeps no pointer, so the caller has to own it.
Types::Image const* BundleReader::GetImage(QString const& name)
{
    QByteArray png;
    if (name == g_stringHolder.emptyImageName || !GetContent(name, png))
        return nullptr;

    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    // The header tells the size; refuse what would take too much memory before decoding.
    QSize const size = reader.size();
    if (!size.isValid())
        return nullptr;
    // Widening before the multiplication matters: 65536 x 65536 is 4294967296, which does not fit
    // a 32-bit int.
    qint64 const pixelCount = qint64(size.width()) * size.height();
    if (pixelCount > maxImagePixels) {
        LOG(WARNING) << "Image " << name.toUtf8().constData() << " skipped: " << size.width() << "x"
                     << size.height() << " pixels is more than a project may hold";
        return nullptr;
    }
    // One oversized picture is merely skipped above, but exceeding the shared budget ends the
    // load. With a budget of 1000 and 600 pixels already decoded, a picture of 400 still fits and
    // one of 500 throws, before its pixels are decoded.
    if (m_decodedPixels + pixelCount > m_pixelBudget)
        throw State::BundleError(QStringLiteral("The pictures of %1 take more than %2 pixels together; the project "
                                                "can not be opened")
                                     .arg(m_path)
                                     .arg(m_pixelBudget)
                                     .toStdString());
    QImage const pixels = reader.read();
    if (pixels.isNull())
        return nullptr;
    // Counted only after a successful decode, so a broken picture uses up none of the budget.
    m_decodedPixels += pixelCount;
    return new Types::Image(QPixmap::fromImage(pixels));
}

QString BundleReader::errorString() const
{
    return m_error;
}

bool BundleReader::open() const
{
    if (m_zip.isOpen())
        return true;
    // A failed attempt is remembered, so later calls give up at once instead of checking the file
    // again.
    if (m_notAZip)
        return false;
    QString problem;
    // The order matters: the directory check needs the open file, and QuaZip gets to parse the
    // archive only when that check has passed.
    m_notAZip = !m_file.open(QIODevice::ReadOnly) || !ZipDirectory::check(m_file, &problem);
    if (!m_notAZip) {
        m_zip.setFileNameCodec("UTF-8");
        m_notAZip = !m_zip.open(QuaZip::mdUnzip);
    }
    if (m_notAZip)
        return fail(problem.isEmpty() ? QStringLiteral("%1 is not a ZIP archive").arg(m_path)
                                      : QStringLiteral("%1 is not a ZIP archive: %2").arg(m_path, problem));
    return true;
}

// Returns false in every case, so that a caller can record the reason and leave in one statement.
bool BundleReader::fail(QString const& what) const
{
    m_error = what;
    return false;
}

bool BundleReader::hasLegacyHeader() const
{
    // A separate QFile starts at offset 0, wherever the ZIP check left the position of m_file.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only as many bytes as the header has: a forged length must not make us read the file.
    QByteArray const header = legacyHeaderBytes();
    // A header of 5 UTF-16 units takes 4 + 10 = 14 bytes. A shorter file yields fewer bytes and
    // compares unequal.
    return file.read(header.size()) == header;
}
