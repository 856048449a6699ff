/*
 * Checks the path helpers, mostly with tables of cases: cleaning a path, finding the nearest
 * existing folder, rejecting symbols and showing a file's folder. Only the ClosestPath tests touch
 * the disk and change the working folder of the whole process, so their fixture restores it.
 * Expected paths pass through toNativeSeparators because the helpers return that form.
 */
#include "Dialogs/Paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A folder tree a/b with a file f beside a, and the working folder restored afterwards.
class ClosestPath : public ::testing::Test
{
protected:
    ClosestPath()
        : previousWorkingFolder_(QDir::currentPath())
    {
        QDir(root()).mkpath("a/b");
        QFile(path("f")).open(QIODevice::WriteOnly);
    }
    // Runs before the members are destroyed, so the process has left the scratch folder when
    // QTemporaryDir deletes it. Some systems refuse to delete a working folder.
    ~ClosestPath() override { QDir::setCurrent(previousWorkingFolder_); }

    // The temporary folder may be reached through a link, while the system reports the working
    // folder with links resolved. Without the canonical form the two would not compare equal.
    QString root() const { return QDir(scratch_.path()).canonicalPath(); }
    QString path(QString const& relative) const { return root() + '/' + relative; }

private:
    QTemporaryDir scratch_;
    QString previousWorkingFolder_;
};

// Receives the links that the desktop services would open.
class OpenedLinks : public QObject
{
    Q_OBJECT

public:
    // Qt calls the slot by this name, so the text and the slot must be renamed together.
    OpenedLinks() { QDesktopServices::setUrlHandler("file", this, "open"); }
    // The handler is global to the process and would otherwise keep pointing at a destroyed
    // object.
    ~OpenedLinks() override { QDesktopServices::unsetUrlHandler("file"); }

    QList<QUrl> links;

public slots:
    void open(QUrl const& link) { links.append(link); }
};

} // namespace

TEST(CleanPath, MergesSeparatorsResolvesDotsAndDropsTheTrailingSeparator)
{
    struct Case
    {
        QString path;
        QString cleaned;
    };
    // In the first case "c/.." cancels out, leaving /a/b/d. The root keeps its separator, and an
    // empty path stays empty.
    Case const cases[] = {
        {"/a//b/./c/../d/", "/a/b/d"},
        {"relative/x/..", "relative"},
        {"/", "/"},
        {"", ""},
    };
    for (Case const& each : cases)
        EXPECT_EQ(Filesystem::cleanPath(each.path), QDir::toNativeSeparators(each.cleaned)) << each.path.toStdString();
    EXPECT_EQ(Filesystem::cleanPath(QStringList({"/a//", "b/./c"})),
        QStringList({QDir::toNativeSeparators("/a"), QDir::toNativeSeparators("b/c")}));
}

TEST_F(ClosestPath, GivesTheNearestExistingAncestor)
{
    struct Case
    {
        QString path;
        QString closest;
    };
    // Since f is a file, neither f nor f/a counts as a folder and the search ends at the root. The
    // last case is first reduced to a/missing, which gives a.
    Case const cases[] = {
        {path("a/b"), path("a/b")},
        {path("a/b/"), path("a/b")},
        {path("a/missing/b"), path("a")}, // not a/b, a different folder that happens to exist
        {path("missing/a/b"), root()},
        {path("f"), root()},
        {path("f/a"), root()},
        {path("a//b/../missing"), path("a")},
    };
    for (Case const& each : cases)
        EXPECT_EQ(Filesystem::closestPath(each.path), QDir::toNativeSeparators(each.closest)) << each.path.toStdString();
}

TEST_F(ClosestPath, AnAbsolutePathDoesNotDependOnTheWorkingFolder)
{
    QDir::setCurrent(path("a/b"));
    EXPECT_EQ(Filesystem::closestPath(path("missing")), QDir::toNativeSeparators(root()));
    EXPECT_EQ(Filesystem::closestPath(path("a/missing/b")), QDir::toNativeSeparators(path("a")));
}

TEST_F(ClosestPath, ARelativeOrEmptyPathStartsInTheWorkingFolder)
{
    QDir::setCurrent(path("a"));
    EXPECT_EQ(Filesystem::closestPath(""), QDir::toNativeSeparators(path("a")));
    EXPECT_EQ(Filesystem::closestPath("b/missing"), QDir::toNativeSeparators(path("a/b")));
}

TEST(IsPathValid, RejectsSymbolsAPathMustNotHoldButADrivePrefix)
{
    struct Case
    {
        QString path;
        bool valid;
    };
    // A colon is accepted only in the drive prefix: "C:/Users/C:" fails for its second one.
    Case const cases[] = {
        {"/home/user/Videos/Export", true},
        {"/home/user/a:b", false},
        {"C:/Users/Export", true},
        {"C:/Users/C:", false},
        {"/tmp/what?", false},
        {"/tmp/star*", false},
        {"/tmp/\"quoted\"", false},
        {"/tmp/<a>", false},
        {"/tmp/pipe|", false},
        {"/tmp/spaces and dots.ok", true},
    };
    for (Case const& each : cases) {
        // The marker text shows that the error is written only on a rejection.
        QString error = "untouched";
        EXPECT_EQ(Filesystem::isPathValid(each.path, &error), each.valid) << each.path.toStdString();
        EXPECT_EQ(error, each.valid ? "untouched" : "Unsupported symbols") << each.path.toStdString();
        EXPECT_EQ(Filesystem::isPathValid(each.path, nullptr), each.valid) << each.path.toStdString();
    }
}

TEST(ShowFile, OpensTheFolderThatHoldsTheFile)
{
    OpenedLinks opened;
    Filesystem::showFile("/home/user/Videos/clip.mp4");
    EXPECT_EQ(opened.links, QList<QUrl>({QUrl::fromLocalFile("/home/user/Videos")}));
}

#include "PathsTest.moc"
