/*
 * Saves bundles through BundleWriter into a temporary folder and checks what is on disk
 * afterwards, with BundleReader, the zip helpers or a plain file comparison. Each test follows the
 * same path: construct a writer on the target, add entries, then commit. The target may change
 * only at a successful commit, so the failing and abandoned saves compare the old bytes and look
 * for leftovers beside them.
 */
#include "Project/BundleReader.h"
#include "Project/BundleWriter.h"

#include "DiskLimits.h"
#include "ZipFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace ProjectTest;

class BundleWriting : public ::testing::Test
{
protected:
    // The default name is the project itself, so path() alone is the target of most tests.
    QString path(QString const& name = QStringLiteral("project.pelproj")) const { return folder.filePath(name); }

    // What the folder holds besides the given files: leftovers of a save.
    QStringList others(QString const& where, QStringList const& expected) const
    {
        // Hidden is needed so that a temporary file whose name starts with a dot is also reported
        // as a leftover.
        QStringList names = QDir(where).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (QString const& name : expected)
            names.removeAll(name);
        return names;
    }

    QTemporaryDir folder;
};

TEST_F(BundleWriting, startsWithTheVersionFileAndKeepsTheEntryOrder)
{
    BundleWriter writer(path());
    // A null image gets the fixed name "empty" and adds no entry: the list checked below holds
    // nothing for it.
    EXPECT_EQ(writer.PutImage(nullptr), "empty");
    writer.AddContent("images/a.png", "a");
    writer.AddContent("project.xml", "<Archive/>");
    ASSERT_TRUE(writer.commit()) << writer.errorString().toStdString();

    // The test never adds versions.xml; the writer supplies it and puts it ahead of the added
    // entries, which keep their order.
    EXPECT_THAT(entryNames(path()), ElementsAre("versions.xml", "images/a.png", "project.xml"));
    EXPECT_TRUE(allDeflated(path()));
    QByteArray versions;
    ASSERT_TRUE(BundleReader(path()).GetContent("versions.xml", versions));
    EXPECT_EQ(versions.toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<versions>\n"
                                      "    <project file=\"project.xml\" version=\"10\"/>\n"
                                      "</versions>\n");
}

TEST_F(BundleWriting, replacesTheProjectOnlyWhenCommitted)
{
    writeFile(path(), "the old project");
    {
        // This writer is destroyed without a commit, which has to discard the save.
        BundleWriter writer(path());
        writer.AddContent("project.xml", "<Archive/>");
    }
    EXPECT_EQ(readFile(path()), "the old project");
    EXPECT_THAT(others(folder.path(), {"project.pelproj"}), ElementsAre());

    {
        BundleWriter writer(path());
        writer.AddContent("project.xml", "<Archive/>");
        ASSERT_TRUE(writer.commit());
    }
    EXPECT_EQ(BundleReader(path()).GetVersion(), 10);
    EXPECT_THAT(others(folder.path(), {"project.pelproj"}), ElementsAre());
}

TEST_F(BundleWriting, createsMissingFolders)
{
    QString const nested = folder.filePath("a/b/c/project.pelproj");
    BundleWriter writer(nested);
    writer.AddContent("project.xml", "<Archive/>");
    ASSERT_TRUE(writer.commit()) << writer.errorString().toStdString();
    EXPECT_EQ(BundleReader(nested).GetVersion(), 10);
}

TEST_F(BundleWriting, reportsWhatCanNotBeCreated)
{
    // Two ways to fail: in the first target a file stands where the parent folder should be, in
    // the second the target itself is a folder.
    writeFile(path("file"), "a file where a folder should be");
    QDir(folder.path()).mkdir("folder.pelproj");
    for (QString const& target : {path("file/project.pelproj"), path("folder.pelproj")}) {
        BundleWriter writer(target);
        // Adding to a writer that cannot write must be harmless, since the failure is asked for
        // only at commit.
        writer.AddContent("project.xml", "<Archive/>");
        EXPECT_FALSE(writer.commit()) << target.toStdString();
        EXPECT_FALSE(writer.errorString().isEmpty());
    }
    EXPECT_EQ(readFile(path("file")), "a file where a folder should be");
    EXPECT_TRUE(QFileInfo(path("folder.pelproj")).isDir());
}

QByteArray noise(int size)
{
    // The fixed seed gives the same bytes in every run. Random bytes hardly deflate, so the entry
    // stays about as large as its content; 1 MiB of one repeated byte would shrink to about 1 KiB
    // and fit under the 4 KiB limit.
    std::mt19937 random(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random());
    return bytes;
}

// Whether the write fails at once or only when the last buffered bytes go out, the old project
// stays and the reason is the system's.
TEST_F(BundleWriting, aFailedWriteLeavesTheOldProjectAndSaysWhy)
{
    struct Case
    {
        char const* name;
        int size;
    };
    Case const cases[] = {{"content far over the limit", 1 << 20}, {"content a little over the limit", 6 * 1024}};
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        writeFile(path(), "the old project");
        QByteArray const content = noise(row.size);
        {
            // Declared before the writer, so it is destroyed after it: the writer also cleans up
            // under the limit. The block ends before the next row writes its old project.
            FileSizeLimit limit(4 * 1024);
            BundleWriter writer(path());
            writer.AddContent("images/noise.png", content);
            writer.AddContent("project.xml", "<Archive/>");
            EXPECT_FALSE(writer.commit());
            EXPECT_THAT(writer.errorString().toStdString(), HasSubstr("File too large"));
        }
        EXPECT_EQ(readFile(path()), "the old project");
        EXPECT_THAT(others(folder.path(), {"project.pelproj"}), ElementsAre());
    }
}

} // namespace
