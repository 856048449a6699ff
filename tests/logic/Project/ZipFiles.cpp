/*
 * Builds small ZIP archives for tests, reads them back and corrupts them on purpose. The archive
 * functions go through QuaZip, while the patching functions work on the raw bytes: they search for
 * a record signature and compare the stored name, so an entry must be matched by its exact UTF-8
 * name. A damaged archive is made by writing it, reading its bytes, changing them and writing them
 * out again.
 */
#include "ZipFiles.h"

#include <QFile>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

#include <gtest/gtest.h>

#include <cstring>

namespace ProjectTest {

namespace {

quint16 le16(QByteArray const& bytes, int at)
{
    // The quint8 casts prevent sign extension of bytes from 0x80 up: bytes 80 01 give 0x0180,
    // which is 384.
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

} // namespace

void writeZip(QString const& path, Entries const& entries)
{
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (auto const& entry : entries) {
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)));
        file.write(entry.second);
        file.close();
    }
    zip.close();
    // ASSERT macros need a void function and leave only this one, so the calling test goes on
    // after a failure here.
    ASSERT_EQ(zip.getZipError(), UNZ_OK);
}

QStringList entryNames(QString const& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    return zip.getFileNameList();
}

bool allDeflated(QString const& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    for (QuaZipFileInfo64 const& info : zip.getFileInfoList64()) {
        if (info.method != Z_DEFLATED)
            return false;
    }
    return true;
}

QByteArray readFile(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void setDirectoryField(QByteArray& zip, QString const& entry, int offset, quint32 value, int size)
{
    QByteArray const name = entry.toUtf8();
    for (int at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        // In a central directory record the name length is at 28 and the name itself starts at 46.
        // Comparing the name also skips signatures that merely occur inside other bytes.
        if (zip.mid(at + 46, le16(zip, at + 28)) != name)
            continue;
        // Writes the lowest byte first: 0x1234 with size 2 becomes 34 12. The size must not exceed
        // 4, the width of the value.
        for (int i = 0; i < size; ++i)
            zip[at + offset + i] = char((value >> (8 * i)) & 0xFF);
        return;
    }
    ADD_FAILURE() << "no directory entry " << entry.toStdString();
}

int dataOffset(QByteArray const& zip, QString const& entry)
{
    QByteArray const name = entry.toUtf8();
    for (int at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) {
        // The extra field length comes from the local header, as it may differ from the
        // directory's. A header at 0 with the name "project.xml" and no extra field gives 30 + 11
        // + 0 = 41.
        if (zip.mid(at + 30, le16(zip, at + 26)) == name)
            return at + 30 + le16(zip, at + 26) + le16(zip, at + 28);
    }
    ADD_FAILURE() << "no local header of " << entry.toStdString();
    return -1;
}

QByteArray versionFile(QString const& version, QString const& file)
{
    // The two-argument arg() replaces both places in one pass, so a "%2" inside the file name
    // stays as it is.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<versions>\n"
                          "    <project file=\"%1\" version=\"%2\"/>\n</versions>\n")
        .arg(file, version)
        .toUtf8();
}

} // namespace ProjectTest
