/*
 * Builds a project bundle as a ZIP archive inside a guarded temporary file. The constructor opens
 * the archive and writes the version entry, AddContent and PutImage add further entries, and
 * commit closes the archive before moving the file into place. The adding calls return no status:
 * the first failure is kept, later additions do nothing, and commit then returns false.
 */
#include "Project/BundleWriter.h"

#include "Project/StringHolder.h"
#include "Types/Image.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <QXmlStreamWriter>

#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <zlib.h>

namespace {

QByteArray versionFile()
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setCodec("UTF-8");
    writer.writeStartDocument();
    writer.writeStartElement(g_stringHolder.rootElement);
    writer.writeStartElement(g_stringHolder.projectElement);
    writer.writeAttribute(g_stringHolder.fileAttribute, g_stringHolder.projectFileName);
    writer.writeAttribute(g_stringHolder.versionAttribute, QString::number(g_stringHolder.maxSupportedVersion));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

} // namespace

// m_file has to be constructed before m_zip, which holds a pointer to it. When start() fails,
// AddContent sees the recorded failure and skips the version entry.
BundleWriter::BundleWriter(QString const& path)
    : m_path(path)
    , m_file(path)
    , m_zip(&m_file)
{
    start();
    AddContent(g_stringHolder.versionFileName, versionFile());
}

BundleWriter::~BundleWriter()
{
    // Without a commit the temporary file goes with the save file.
    if (m_zip.isOpen())
        m_zip.close();
}

void BundleWriter::start()
{
    QDir const folder = QFileInfo(m_path).absoluteDir();
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        fail(QStringLiteral("Can not create the folder %1").arg(folder.path()));
        return;
    }
    if (!m_file.start()) {
        fail(m_file.failure());
        return;
    }
    // The save file stays ours to commit or discard; the ZIP layer only writes into it.
    m_zip.setAutoClose(false);
    m_zip.setFileNameCodec("UTF-8");
    if (!m_zip.open(QuaZip::mdCreate))
        fail(QStringLiteral("Can not start the ZIP archive (error %1)").arg(m_zip.getZipError()));
}

void BundleWriter::AddContent(QString const& name, QByteArray const& bytes)
{
    if (failed())
        return;
    QuaZipFile entry(&m_zip);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)) {
        fail(QStringLiteral("Can not add %1 (error %2)").arg(name).arg(entry.getZipError()));
        return;
    }
    qint64 const written = entry.write(bytes);
    // Closing ends the compressed stream and can itself fail, so the error is checked after it. A
    // failed write gives -1, which never equals the size.
    entry.close();
    if (written != bytes.size() || entry.getZipError() != UNZ_OK)
        fail(QStringLiteral("Can not write %1 (error %2)").arg(name).arg(entry.getZipError()));
}

QString const& BundleWriter::PutImage(Types::Image const* image)
{
    // Images are told apart by pointer, so equal pictures at two addresses become two entries. The
    // returned reference stays valid while the map grows, because std::map does not move its
    // nodes.
    auto const known = m_names.find(image);
    if (known != m_names.end())
        return known->second;

    if (!image)
        return m_names.emplace(image, g_stringHolder.emptyImageName).first->second;

    QString const name = g_stringHolder.imageFolder + QUuid::createUuid().toString() + g_stringHolder.imageSuffix;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A picture without pixels has nothing to encode; its empty entry reads back as no image.
    if (!image->isNull() && !image->save(&buffer, "PNG"))
        fail(QStringLiteral("Can not encode %1 as PNG").arg(name));
    // The name is handed out even when encoding failed; the recorded failure makes commit() refuse
    // the file.
    AddContent(name, png);
    return m_names.emplace(image, name).first->second;
}

bool BundleWriter::commit()
{
    if (failed())
        return false;
    // Closing writes the ZIP's central directory, so it must come before the file is committed.
    m_zip.close();
    if (m_zip.getZipError() != UNZ_OK) {
        fail(QStringLiteral("Can not complete the ZIP archive (error %1)").arg(m_zip.getZipError()));
        return false;
    }
    if (!m_file.commit()) {
        fail(m_file.failure());
        return false;
    }
    return true;
}

QString BundleWriter::errorString() const
{
    return m_error.isEmpty() ? m_file.failure() : m_error;
}

void BundleWriter::fail(QString const& what)
{
    // Later failures do not replace the first one, which is what errorString() reports.
    if (m_error.isEmpty())
        m_error = what;
}

bool BundleWriter::failed() const
{
    return !m_error.isEmpty() || !m_file.failure().isEmpty();
}
