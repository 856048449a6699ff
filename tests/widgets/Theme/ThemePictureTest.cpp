// The theme compiles its SVGs in as ".tsvg" files, which the program's own icon engine and image
// reader take: what they give must be what Qt's own SVG engine and reader give for the same file,
// or the window would look different.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every picture of the theme, by its name there.
QStringList themePictures()
{
    QStringList pictures;
    QDir const images(QStringLiteral(":/themes/Default/images"));
    for (QString const& area : images.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
        for (QString const& picture : QDir(images.filePath(area)).entryList({QStringLiteral("*.tsvg")}, QDir::Files))
            pictures.append(images.filePath(area) + QLatin1Char('/') + picture);
    }
    return pictures;
}

// The same SVG twice, under a name that Qt's own SVG engine and reader take and as a picture of
// the theme that nothing has read yet.
class Copies
{
public:
    explicit Copies(QString const& picture)
        : qts(folder.filePath(QStringLiteral("picture.svg")))
        , ours(folder.filePath(QStringLiteral("picture.tsvg")))
    {
        QFile::copy(picture, qts);
        QFile::copy(picture, ours);
    }

    QTemporaryDir folder;
    QString const qts;
    QString const ours;
};

struct Look
{
    QSize size;
    QIcon::Mode mode;
    QIcon::State state;
};

TEST(ThemePicture, IconsLookAsQtsOwnSvgIcons)
{
    QStringList const pictures = themePictures();
    ASSERT_FALSE(pictures.isEmpty());
    // At the picture's own size, scaled up and down, squeezed into other proportions, and in the
    // modes and states that the theme gives no picture of their own.
    Look const looks[] = {
        {{16, 16}, QIcon::Normal, QIcon::Off}, {{40, 40}, QIcon::Normal, QIcon::Off},
        {{11, 11}, QIcon::Active, QIcon::Off}, {{24, 13}, QIcon::Normal, QIcon::On},
        {{16, 16}, QIcon::Disabled, QIcon::Off}, {{32, 20}, QIcon::Disabled, QIcon::On},
        {{24, 24}, QIcon::Selected, QIcon::Off},
    };
    for (QString const& picture : pictures)
    {
        Copies const copies(picture);
        QIcon const ours(copies.ours);
        QIcon const qts(copies.qts);
        ASSERT_FALSE(qts.isNull()) << picture.toStdString();
        EXPECT_FALSE(ours.isNull()) << picture.toStdString();
        for (Look const& look : looks)
        {
            EXPECT_EQ(ours.actualSize(look.size, look.mode, look.state), qts.actualSize(look.size, look.mode, look.state))
                << picture.toStdString();
            QImage const drawn = ours.pixmap(look.size, look.mode, look.state).toImage();
            EXPECT_EQ(drawn, qts.pixmap(look.size, look.mode, look.state).toImage())
                << picture.toStdString() << " at " << look.size.width() << "x" << look.size.height() << " in mode "
                << look.mode << ", state " << look.state;
        }
    }
}

TEST(ThemePicture, ReadsAsQtsOwnSvgReader)
{
    for (QString const& picture : themePictures())
    {
        Copies const copies(picture);
        QImageReader ours(copies.ours);
        QImageReader qts(copies.qts);
        EXPECT_EQ(ours.size(), qts.size()) << picture.toStdString();
        EXPECT_EQ(ours.read(), qts.read()) << picture.toStdString();
    }
}

// A file that is no picture gives a null icon and nothing to read, as it does in Qt's engine.
TEST(ThemePicture, NoPictureGivesNothing)
{
    QTemporaryDir folder;
    QString const broken = folder.filePath(QStringLiteral("broken.tsvg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\"");
    file.close();
    for (QString const& path : {broken, folder.filePath(QStringLiteral("missing.tsvg"))})
    {
        QIcon const icon(path);
        EXPECT_TRUE(icon.isNull()) << path.toStdString();
        EXPECT_TRUE(icon.pixmap(16, 16).isNull()) << path.toStdString();
        QImageReader reader(path);
        EXPECT_FALSE(reader.size().isValid()) << path.toStdString();
        EXPECT_TRUE(reader.read().isNull()) << path.toStdString();
    }
}

} // namespace
