/*
 * Tests reading project bundles, which are ZIP files whose versions.xml gives the version and
 * names the entry with the project. Intact bundles come from BundleWriter; unusual ones are put
 * together with the ZIP helpers or made by changing bytes of an intact one. The reader is then
 * opened on the file and has to return the complete content or fail with version 0, no content or
 * a null image. Several tests also check that a failure leaves an error text.
 */
#include "Project/BundleReader.h"
#include "Project/BundleWriter.h"

#include "ErrorLog.h"
#include "ZipFiles.h"

#include <QDataStream>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <ostream>

namespace {

using ::testing::HasSubstr;
using namespace ProjectTest;

QByteArray const projectXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Archive>\n</Archive>\n";

// GoogleTest makes a new fixture for each test, so every test has its own temporary folder and the
// file names can repeat. QTemporaryDir removes the folder when the fixture goes.
class BundleReading : public ::testing::Test
{
protected:
    QString path(QString const& name = QStringLiteral("project.pelproj")) const { return folder.filePath(name); }

    // The inner block destroys the writer before the path is returned, so a test never reads the
    // file while the writer still exists.
    QString writtenBundle()
    {
        {
            BundleWriter writer(path());
            writer.AddContent("project.xml", projectXml);
            EXPECT_TRUE(writer.commit()) << writer.errorString().toStdString();
        }
        return path();
    }

    QTemporaryDir folder;
};

TEST_F(BundleReading, readsTheVersionAndProjectOfAWrittenBundle)
{
    BundleReader reader(writtenBundle());
    EXPECT_EQ(reader.GetVersion(), 10);
    QByteArray content;
    EXPECT_TRUE(reader.GetProjetContent(content));
    EXPECT_EQ(content, projectXml);
}

// versions holds the complete bytes of versions.xml, not just the version text, so that a case can
// also pass broken XML.
struct VersionCase
{
    char const* what;
    QByteArray versions;
    int expected;
};

void PrintTo(VersionCase const& versionCase, std::ostream* out)
{
    *out << versionCase.what;
}

// Joins the temporary folder of the fixture with the parameter of a case.
class BundleVersion : public BundleReading, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(BundleVersion, isTheDecimalAttributeOfTheVersionFile)
{
    writeZip(path(), {{"versions.xml", GetParam().versions}, {"project.xml", projectXml}});
    EXPECT_EQ(BundleReader(path()).GetVersion(), GetParam().expected) << GetParam().what;
}

// Version 0 stands for every way in which the file can be unusable. Several refused cases do
// contain version="10": under another root, behind a DTD, or around 300 nested elements. A reader
// that just searched for the attribute would return 10 for them.
INSTANTIATE_TEST_SUITE_P(
    Bundle, BundleVersion,
    ::testing::Values(
        VersionCase{"version 7", versionFile("7"), 7}, VersionCase{"version 2", versionFile("2"), 2},
        VersionCase{"not a number", versionFile("ten"), 0}, VersionCase{"empty attribute", versionFile(""), 0},
        VersionCase{"no attribute", "<versions><project file=\"project.xml\"/></versions>", 0},
        VersionCase{"other root", "<other><project file=\"project.xml\" version=\"10\"/></other>", 0},
        VersionCase{"not XML", "version=10", 0},
        VersionCase{"truncated XML", versionFile("10").left(60), 0},
        VersionCase{"with a DTD", "<!DOCTYPE versions><versions><project version=\"10\"/></versions>", 0},
        VersionCase{"too deep", "<versions><project version=\"10\">" + QByteArray("<a>").repeated(300)
                                     + QByteArray("</a>").repeated(300) + "</project></versions>",
                    0}));

// A data stream writes a string as its length in bytes, four bytes with the highest first,
// followed by UTF-16 text. "v0.0001" has seven characters, so the length is 14 and the bytes start
// with 00 00 00 0E.
QByteArray dataStreamString(QString const& text, QByteArray const& rest)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << text;
    return bytes + rest;
}

TEST_F(BundleReading, findsTheVersionOfFilesThatAreNoBundles)
{
    struct FileCase
    {
        char const* what;
        QByteArray bytes;
        int expected;
    };
    QByteArray fakeLength = dataStreamString("v0.0001", "");
    // Byte 3 is the lowest byte of the length, so this raises it from 14 to 126 while only 14
    // bytes of text follow.
    fakeLength[3] = char(0x7E);
    for (FileCase const& file : {
             FileCase{"legacy header", dataStreamString("v0.0001", "and the rest of an old project"), 1},
             FileCase{"legacy header alone", dataStreamString("v0.0001", ""), 1},
             FileCase{"another header", dataStreamString("v0.0002", "rest"), 0},
             FileCase{"header with another length", fakeLength, 0},
             FileCase{"text", "just some text that is not a ZIP archive", 0},
             FileCase{"empty", QByteArray(), 0},
         }) {
        writeFile(path(), file.bytes);
        EXPECT_EQ(BundleReader(path()).GetVersion(), file.expected) << file.what;
    }
    // A path without a file and the path of a folder have to give 0 as well.
    EXPECT_EQ(BundleReader(path("missing.pelproj")).GetVersion(), 0);
    EXPECT_EQ(BundleReader(folder.path()).GetVersion(), 0);
}

TEST_F(BundleReading, withoutAVersionFileHasNoVersionAndNoProject)
{
    writeZip(path(), {{"project.xml", projectXml}});
    BundleReader reader(path());
    EXPECT_EQ(reader.GetVersion(), 0);
    QByteArray content;
    EXPECT_FALSE(reader.GetProjetContent(content));
    EXPECT_TRUE(content.isEmpty());
}

// The entry called project.xml is a decoy with other content, so reading it in place of the named
// entry fails the comparison.
TEST_F(BundleReading, takesTheProjectFromTheEntryThatTheVersionFileNames)
{
    writeZip(path(), {{"versions.xml", versionFile("10", "other/archive.xml")},
                      {"project.xml", "<Archive/>"},
                      {"other/archive.xml", projectXml}});
    QByteArray content;
    EXPECT_TRUE(BundleReader(path()).GetProjetContent(content));
    EXPECT_EQ(content, projectXml);
}

TEST_F(BundleReading, looksEntriesUpByTheirExactName)
{
    // The version file and the entry differ in case alone, so a lookup that ignored case would
    // succeed here.
    writeZip(path(), {{"versions.xml", versionFile("10", "Project.XML")}, {"project.xml", projectXml}});
    BundleReader reader(path());
    QByteArray content;
    EXPECT_FALSE(reader.GetProjetContent(content));
    EXPECT_FALSE(reader.GetContent(QString(), content));
    EXPECT_FALSE(reader.GetContent("../project.xml", content));
    // The same reader still finds an entry after three failed lookups.
    EXPECT_TRUE(reader.GetContent("project.xml", content));
}

// Every prefix of a bundle, as an interrupted copy leaves it, either reads completely or fails.
TEST_F(BundleReading, aTruncatedBundleNeverReadsPartially)
{
    QByteArray const whole = readFile(writtenBundle());
    // The lengths run from 0 to one byte less than the whole file. A read that succeeds must give
    // the full project, and one that fails must explain itself.
    for (int length = 0; length < whole.size(); ++length) {
        writeFile(path("cut.pelproj"), whole.left(length));
        BundleReader reader(path("cut.pelproj"));
        QByteArray content;
        if (reader.GetProjetContent(content))
            EXPECT_EQ(content, projectXml) << "cut at " << length;
        else
            EXPECT_FALSE(reader.errorString().isEmpty()) << "cut at " << length;
    }
}

TEST_F(BundleReading, aDamagedEntryFails)
{
    QByteArray bundle = readFile(writtenBundle());
    int const data = dataOffset(bundle, "project.xml");
    // Guards the loop below, which would otherwise change bytes at a meaningless position if the
    // entry were not found.
    ASSERT_GT(data, 0);
    for (int at = data; at < data + 8; ++at) {
        QByteArray damaged = bundle;
        // XOR with a value other than zero changes the byte whatever it was. Each round starts
        // from the intact bundle, so one byte differs at a time. ZIP stores a CRC-32 of the
        // unpacked data, which shows the damage even when the data still unpacks.
        damaged[at] = char(damaged[at] ^ 0x5A);
        writeFile(path("damaged.pelproj"), damaged);
        BundleReader reader(path("damaged.pelproj"));
        QByteArray content;
        EXPECT_FALSE(reader.GetProjetContent(content)) << "byte " << at;
        EXPECT_TRUE(content.isEmpty());
    }
}

TEST_F(BundleReading, refusesEntriesAboveTheSizeCap)
{
    // The padding is an XML comment with as many spaces as the cap allows, so its delimiters and
    // the version element take the file over the limit. The XML stays valid, which leaves the size
    // as the reason to refuse it.
    QByteArray const padding = "<!--" + QByteArray(BundleReader::maxVersionFileSize, ' ') + "-->";
    writeZip(path(), {{"versions.xml", versionFile("10") + padding}, {"project.xml", projectXml}});
    BundleReader reader(path());
    EXPECT_EQ(reader.GetVersion(), 0);
    EXPECT_THAT(reader.errorString().toStdString(), HasSubstr("larger than"));
}

// The directory claims a small size while the data inflates past the cap.
TEST_F(BundleReading, stopsReadingWhereTheSizeInTheDirectoryLies)
{
    QByteArray const padding = "<!--" + QByteArray(BundleReader::maxVersionFileSize, ' ') + "-->";
    writeZip(path(), {{"versions.xml", versionFile("10") + padding}, {"project.xml", projectXml}});
    QByteArray bundle = readFile(path());
    // The directory now claims 200 bytes, which is below the cap. A check of the claimed size
    // alone would let the entry pass, so the limit also has to hold while data is unpacked.
    setDirectoryField(bundle, "versions.xml", directorySizeField, 200, 4);
    writeFile(path(), bundle);
    BundleReader reader(path());
    EXPECT_EQ(reader.GetVersion(), 0);
    EXPECT_FALSE(reader.errorString().isEmpty());
}

// The ZIP layer trusts the directory's lengths: a forged one would make it loop through
// tens of thousands of reads past the end of the file for every entry.
TEST_F(BundleReading, refusesADirectoryWhoseEntriesReachOutsideIt)
{
    QByteArray const bundle = readFile(writtenBundle());
    // Forging the entry of project.xml must fail GetVersion() too, although that call needs only
    // versions.xml. The directory therefore has to be checked as a whole before an entry is read.
    for (char const* entry : {"versions.xml", "project.xml"}) {
        QByteArray forged = bundle;
        setDirectoryField(forged, entry, directoryExtraLengthField, 0xFFFF, 2);
        writeFile(path("forged.pelproj"), forged);
        BundleReader reader(path("forged.pelproj"));
        EXPECT_EQ(reader.GetVersion(), 0);
        EXPECT_THAT(reader.errorString().toStdString(), HasSubstr("past the ZIP directory"));
    }
}

QByteArray pngChunk(QByteArray const& type, QByteArray const& data)
{
    QByteArray const typed = type + data;
    QByteArray chunk;
    QDataStream stream(&chunk, QIODevice::WriteOnly);
    // In a PNG chunk the length counts the data alone, while the checksum covers the type and the
    // data. writeRawData() is used because streaming a QByteArray would put a length of its own in
    // front.
    stream << quint32(data.size());
    stream.writeRawData(typed.constData(), typed.size());
    stream << quint32(crc32(0, reinterpret_cast<Bytef const*>(typed.constData()), uInt(typed.size())));
    return chunk;
}

// A PNG whose header promises the size; its pixel data is a few bytes of nothing.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // Width, height and five single bytes make the 13 bytes of the header chunk. It declares 8
    // bits for each of four channels, so 40000 by 40000 pixels would take 6.4 billion bytes once
    // decoded, although the file itself is tiny.
    QByteArray header;
    QDataStream(&header, QIODevice::WriteOnly) << width << height << quint8(8) << quint8(6) << quint8(0)
                                               << quint8(0) << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", "xxxx")
        + pngChunk("IEND", QByteArray());
}

TEST_F(BundleReading, givesNoImageForEmptyMissingOrHugePictures)
{
    writeZip(path(), {{"versions.xml", versionFile("10")},
                      {"images/huge.png", pngHeader(40000, 40000)},
                      {"images/broken.png", "not a picture"},
                      {"project.xml", projectXml}});
    BundleReader reader(path());
    EXPECT_EQ(reader.GetImage("empty"), nullptr);
    EXPECT_EQ(reader.GetImage("images/missing.png"), nullptr);
    EXPECT_EQ(reader.GetImage("images/broken.png"), nullptr);
    // The log starts after the other lookups, so the one expected warning belongs to the huge
    // picture. It has to state the dimensions.
    ErrorLog warnings(google::GLOG_WARNING);
    EXPECT_EQ(reader.GetImage("images/huge.png"), nullptr);
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_THAT(warnings.lines[0], HasSubstr("40000x40000"));
}

} // namespace
