#include "Project/BundleReader.h"
#include "Project/BundleWriter.h"

#include "ZipFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <random>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace ProjectTest;

class BundleWriting : public ::testing::Test
{
protected:
    QString path(QString const& name = QStringLiteral("project.pelproj")) const { return folder.filePath(name); }

    // What the folder holds besides the given files: leftovers of a save.
    QStringList others(QString const& where, QStringList const& expected) const
    {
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
    EXPECT_EQ(writer.PutImage(nullptr), "empty");
    writer.AddContent("images/a.png", "a");
    writer.AddContent("project.xml", "<Archive/>");
    ASSERT_TRUE(writer.commit()) << writer.errorString().toStdString();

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
    writeFile(path("file"), "a file where a folder should be");
    QDir(folder.path()).mkdir("folder.pelproj");
    for (QString const& target : {path("file/project.pelproj"), path("folder.pelproj")}) {
        BundleWriter writer(target);
        writer.AddContent("project.xml", "<Archive/>");
        EXPECT_FALSE(writer.commit()) << target.toStdString();
        EXPECT_FALSE(writer.errorString().isEmpty());
    }
    EXPECT_EQ(readFile(path("file")), "a file where a folder should be");
    EXPECT_TRUE(QFileInfo(path("folder.pelproj")).isDir());
}

// Holds the process to a small file size for its lifetime, so that writes fail as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved;
    void (*m_savedHandler)(int);
};

QByteArray noise(int size)
{
    std::mt19937 random(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random());
    return bytes;
}

TEST_F(BundleWriting, aFailedWriteLeavesTheOldProject)
{
    writeFile(path(), "the old project");
    QByteArray const large = noise(1 << 20);
    {
        FileSizeLimit limit(64 * 1024);
        BundleWriter writer(path());
        writer.AddContent("images/noise.png", large);
        writer.AddContent("project.xml", "<Archive/>");
        EXPECT_FALSE(writer.commit());
        EXPECT_FALSE(writer.errorString().isEmpty());
    }
    EXPECT_EQ(readFile(path()), "the old project");
    EXPECT_THAT(others(folder.path(), {"project.pelproj"}), ElementsAre());
}

} // namespace
