/*
 * Checks how dropped URLs are turned into a list of media files, on real trees in temporary
 * folders. One group uses a small tree with links, a FIFO and misleading names to pin down which
 * entries are accepted and in what order they are listed. The other builds trees beyond the depth
 * and count bounds and checks that the walk stops there, keeps what it has found and reports which
 * bound it met. Exceptions from the progress callback have to pass through the walk.
 */
#include "Timeline/MimeUtils.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The patterns are lower case, yet Clip.MP4 has to match them: names are compared without regard
// to case.
QSet<QString> const pictures{QStringLiteral("*.jpg"), QStringLiteral("*.mp4")};

// A tree of files, folders, links, a FIFO and names of every sort, made fresh for each test:
//
//   a.jpg  Clip.MP4  notes.txt  noext  pipe.mp4 (FIFO)  file-link.jpg -> a.jpg
//   folder-link -> sub   empty/   folder.jpg/d.jpg   sub/b.jpg   sub/deeper/c.jpg
class FileTree : public ::testing::Test
{
protected:
    FileTree()
    {
        // The folder named folder.jpg matches a picture pattern by name, so only its type can keep
        // it out of the results.
        for (char const* name : {"a.jpg", "Clip.MP4", "notes.txt", "noext", "folder.jpg/d.jpg", "sub/b.jpg",
                                 "sub/deeper/c.jpg"})
            touch(name);
        QDir(root.path()).mkpath(QStringLiteral("empty"));
        // The name matches *.mp4, so here too the file type has to decide.
        mkfifo(path("pipe.mp4").toLocal8Bit().constData(), 0600);
        QFile::link(path("a.jpg"), path("file-link.jpg"));
        QFile::link(path("sub"), path("folder-link"));
    }

    QString path(QString const& name) const
    {
        return root.filePath(name);
    }

    void touch(QString const& name) const
    {
        // Opening a file for writing does not create its folders, so they are made first.
        QDir(root.path()).mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
    }

    // The data of a drop of the named entries (or of URLs as they stand, for a scheme).
    std::unique_ptr<QMimeData> drop(QStringList const& names) const
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (QString const& name : names)
            urls.append(name.contains(QLatin1String("://")) ? QUrl(name) : QUrl::fromLocalFile(path(name)));
        data->setUrls(urls);
        return data;
    }

    // Names relative to the root keep the expectations free of the temporary folder's path.
    QStringList relative(QStringList const& files) const
    {
        QStringList names;
        for (QString const& file : files)
            names.append(QDir(root.path()).relativeFilePath(file));
        return names;
    }

    QTemporaryDir root;
};

} // namespace

TEST_F(FileTree, ADropCarriesAFileWhenItNamesASupportedRegularFileOrAFolder)
{
    struct Case
    {
        QStringList names;
        QSet<QString> patterns;
        bool supported;
    } const cases[] = {
        {{"Clip.MP4"}, pictures, true},
        {{"notes.txt"}, pictures, false},
        {{"notes.txt", "a.jpg"}, pictures, true},
        {{"empty"}, pictures, true},
        {{"pipe.mp4"}, pictures, false},       // a FIFO would block the media parser
        {{"file-link.jpg"}, pictures, false},  // links are never followed
        {{"folder-link"}, pictures, false},
        {{"missing.jpg"}, pictures, false},
        {{"https://example.org/a.jpg"}, pictures, false},
        {{"noext"}, pictures, false},
        {{"noext"}, {"*."}, true},
    };
    // The drop is a temporary that lives until the whole expectation has been evaluated, so the
    // raw pointer stays valid during the call.
    for (Case const& c : cases)
        EXPECT_EQ(MimeUtils::isMimeDataContainsSupportedFile(drop(c.names).get(), c.patterns), c.supported)
            << c.names.join(' ').toStdString();
    // Data without URLs must be refused and must yield an empty list.
    QMimeData const text;
    EXPECT_FALSE(MimeUtils::isMimeDataContainsSupportedFile(&text, pictures));
    EXPECT_TRUE(MimeUtils::extractFiles(&text, pictures).isEmpty());
}

// Files in URL order, folders replaced by their supported regular files, a folder's own files
// before those of its subfolders; links, FIFOs and other names stay out.
TEST_F(FileTree, AFolderIsListedDepthFirstWithoutLinksOrSpecialFiles)
{
    // The name "." stands for the root itself. Clip.MP4 is listed twice, once as named and once
    // from the walk, so 1 + 5 gives 6 files.
    QStringList const files = relative(MimeUtils::extractFiles(drop({"Clip.MP4", "."}).get(), pictures));
    ASSERT_EQ(files.size(), 6) << files.join(' ').toStdString();
    EXPECT_EQ(files.first(), "Clip.MP4");
    // The root's own two files fill places 1 and 2; their order between themselves is left open.
    QStringList const own = files.mid(1, 2);
    EXPECT_TRUE(own.contains("a.jpg") && own.contains("Clip.MP4")) << own.join(' ').toStdString();
    EXPECT_TRUE(files.mid(3).contains("folder.jpg/d.jpg"));
    EXPECT_LT(files.indexOf("sub/b.jpg"), files.indexOf("sub/deeper/c.jpg"));
    EXPECT_GT(files.indexOf("sub/b.jpg"), 2);
    for (char const* absent : {"pipe.mp4", "file-link.jpg", "folder-link/b.jpg", "notes.txt", "folder.jpg"})
        EXPECT_FALSE(files.contains(absent)) << absent;
}

TEST_F(FileTree, AnEmptyFolderIsAcceptedButYieldsNothing)
{
    auto const data = drop({"empty"});
    EXPECT_TRUE(MimeUtils::isMimeDataContainsSupportedFile(data.get(), pictures));
    EXPECT_TRUE(MimeUtils::extractFiles(data.get(), pictures).isEmpty());
    EXPECT_TRUE(MimeUtils::containsFolder(MimeUtils::localPaths(data.get())));
    // A link to a folder does not count as a folder, just as it is not followed in a walk.
    EXPECT_FALSE(MimeUtils::containsFolder(MimeUtils::localPaths(drop({"a.jpg", "folder-link"}).get())));
}

TEST_F(FileTree, WithoutNameFiltersEveryRegularFileIsListed)
{
    QStringList const files = relative(MimeUtils::parseDirectory(path("sub"), {}));
    EXPECT_EQ(files, (QStringList{"sub/b.jpg", "sub/deeper/c.jpg"}));
    QStringList const all = relative(MimeUtils::parseDirectory(root.path(), {}));
    // These are the seven files the fixture touches; the FIFO and both links are left out even
    // with no filter.
    EXPECT_EQ(all.size(), 7) << all.join(' ').toStdString();
    EXPECT_FALSE(all.contains("pipe.mp4"));
}

TEST(MimeUtilsBounds, AWalkStopsAtItsDepthAndSaysSo)
{
    QTemporaryDir root;
    QString folder = root.path();
    // Puts one picture at each depth from 0 to the bound + 5, and the last step leaves an empty
    // folder at the bound + 6.
    for (int depth = 0; depth <= MimeUtils::maximumFolderDepth + 5; ++depth)
    {
        QFile(folder + "/f.jpg").open(QIODevice::WriteOnly);
        folder += "/level";
        QDir().mkpath(folder);
    }
    QStringList const files = MimeUtils::parseDirectory(root.path(), {"*.jpg"});
    // The bound is inclusive: depths 0 up to the bound are read, which is one file more than the
    // bound itself.
    EXPECT_EQ(files.size(), MimeUtils::maximumFolderDepth + 1);
    MimeUtils::FoundFiles const found = MimeUtils::findFiles({root.path()}, pictures);
    EXPECT_TRUE(found.depthBoundMet);
    EXPECT_FALSE(found.countBoundMet);
    EXPECT_TRUE(found.message().contains(QString::number(MimeUtils::maximumFolderDepth)));
    // Depth counts from the folder a walk starts in. Two levels down, the innermost folder is
    // still at the bound + 4, so the bound is met.
    EXPECT_TRUE(MimeUtils::findFiles({root.path() + "/level/level"}, pictures).depthBoundMet);
    QString thirtyDeep = root.path();
    for (int depth = 0; depth < 6; ++depth)
        thirtyDeep += "/level";
    // Six levels down, the innermost folder lies exactly at the bound, which does not count as
    // meeting it.
    EXPECT_FALSE(MimeUtils::findFiles({thirtyDeep}, pictures).depthBoundMet);
    EXPECT_TRUE(MimeUtils::findFiles({thirtyDeep}, pictures).message().isEmpty());
}

// 20 000 files in 20 folders: the first 10 000 in walking order, and a message.
TEST(MimeUtilsBounds, AWalkStopsAtItsCountAndSaysSo)
{
    QTemporaryDir root;
    for (int f = 0; f < 20; ++f)
    {
        // The number is padded to two digits, f00 to f19, so that order by name is also order by
        // number.
        QString const folder = root.filePath(QStringLiteral("f%1").arg(f, 2, 10, QLatin1Char('0')));
        QDir().mkpath(folder);
        for (int i = 0; i < 1000; ++i)
            QFile(folder + QStringLiteral("/%1.jpg").arg(i)).open(QIODevice::WriteOnly);
    }
    int reports = 0;
    MimeUtils::FoundFiles const found = MimeUtils::findFiles({root.path()}, pictures, [&](int) { ++reports; });
    ASSERT_EQ(found.files.size(), MimeUtils::maximumFileCount);
    EXPECT_TRUE(found.countBoundMet);
    EXPECT_FALSE(found.depthBoundMet);
    EXPECT_TRUE(found.message().contains(QString::number(MimeUtils::maximumFileCount)));
    // Asks for at least one report per 100 files kept, that is 100 reports for 10 000 files.
    EXPECT_GE(reports, MimeUtils::maximumFileCount / 100);
    // Depth first: every folder's files lie together.
    QSet<QString> folders;
    QString previous;
    for (QString const& file : found.files)
    {
        // A folder that comes back after another one has begun fails here: in the order f00, f01,
        // f00 the third step finds f00 already in the set.
        QString const folder = QFileInfo(file).path();
        if (folder != previous)
            EXPECT_FALSE(folders.contains(folder)) << folder.toStdString();
        folders.insert(folder);
        previous = folder;
    }
    // At 1000 files a folder, 10 000 files fill exactly ten folders.
    EXPECT_EQ(folders.size(), 10);

    // Top-level files count against the bound too.
    QStringList paths;
    // Ten files named directly take ten places, so the walk of the root may add only 9990 more.
    for (int i = 0; i < 10; ++i)
        paths.append(root.filePath(QStringLiteral("f00/%1.jpg").arg(i)));
    paths.append(root.path());
    EXPECT_EQ(MimeUtils::findFiles(paths, pictures).files.size(), MimeUtils::maximumFileCount);
}

TEST(MimeUtilsBounds, AThrowFromTheProgressStopsTheWalk)
{
    QTemporaryDir root;
    QFile(root.filePath("a.jpg")).open(QIODevice::WriteOnly);
    // A type local to this test, so the exception caught can only be the one the callback threw.
    struct Stop
    {
    };
    EXPECT_THROW(MimeUtils::findFiles({root.path()}, pictures, [](int) { throw Stop(); }), Stop);
}
