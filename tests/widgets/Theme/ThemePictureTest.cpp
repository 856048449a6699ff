// The theme compiles its SVGs in as ".tsvg" files, which the program's own icon engine and image
// reader take: what they give must be what Qt's own SVG engine and reader give for the same file,
// or the window would look different. Its rasters, compiled in as ".tpix" files, must read as
// the pixmaps that Qt makes of the PNGs they are made from.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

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

// Every raster of the theme reads as the pixmap that Qt makes of its PNG, pixel for pixel and in
// the same format, and tells its size before it is read.
TEST(ThemePicture, RastersReadAsThePixmapsOfTheirPngs)
{
    QStringList const pictures = themePictures();
    ASSERT_FALSE(pictures.isEmpty());
    QString const images = QStringLiteral(":/themes/Default/images/");
    for (QString picture : pictures)
    {
        picture.chop(int(qstrlen("tsvg")));
        QString const raster = picture + QStringLiteral("tpix");
        QString const png = QStringLiteral(PELORIN_THEME_PNGS "/") + picture.mid(images.size()) + QStringLiteral("png");
        QImage const qts = QPixmap(png).toImage();
        ASSERT_FALSE(qts.isNull()) << png.toStdString();
        EXPECT_EQ(QImageReader(raster).size(), qts.size()) << raster.toStdString();
        QImage const ours = QPixmap(raster).toImage();
        EXPECT_EQ(ours.format(), qts.format()) << raster.toStdString();
        EXPECT_EQ(ours, qts) << raster.toStdString();
    }
}

// The size that an SVG's root element states is taken from the file's first bytes where it is
// plain, and from the parsed document where it is not: either way the size is Qt's, and so is
// the picture.
TEST(ThemePicture, TellsTheSizeAsQtsOwnSvgReader)
{
    struct Row
    {
        char const* name;
        char const* head;
    };
    Row const rows[] = {
        {"plain numbers", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"7\""},
        {"pixels", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12px\" height=\"7px\""},
        {"a declaration, a comment and a document type before it",
         "<?xml version=\"1.0\"?>\n<!-- width=\"3\" -->\n<!DOCTYPE svg>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"7\""},
        {"other quotes, spaces and lines",
         "<svg\n  xmlns='http://www.w3.org/2000/svg'\n  width = '12'\theight\n='7'"},
        {"attributes named like the size", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"7\" "
                                           "stroke-width=\"3\" data-height=\"2\""},
        {"a size in other units", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1em\" height=\"7\""},
        {"a fractional size", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12.5\" height=\"7\""},
        {"only a view box", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\""},
        {"a size given by entities",
         "<!DOCTYPE svg [ <!ENTITY side \"9\"> ]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"&side;\" "
         "height=\"&side;\""},
    };
    for (Row const& row : rows)
    {
        QByteArray const document =
            QByteArray(row.head) + "><rect width=\"20\" height=\"10\" fill=\"#3d8fd6\"/></svg>";
        QTemporaryDir folder;
        QString const source = folder.filePath(QStringLiteral("source.svg"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document);
        file.close();
        Copies const copies(source);
        QSize const size = QImageReader(copies.qts).size();
        ASSERT_TRUE(size.isValid()) << row.name;
        EXPECT_EQ(QImageReader(copies.ours).size(), size) << row.name;
        EXPECT_EQ(QImageReader(copies.ours).read(), QImageReader(copies.qts).read()) << row.name;
    }
}

// A file in the pixel form reads its pixels as they are; one that is not in it reads nothing and
// tells no size.
TEST(ThemePicture, RasterFormReadsItsPixelsOrNothing)
{
    auto const number = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    auto const header = [&number](QByteArray const& magic, quint32 width, quint32 height, quint32 format) {
        return magic + number(width) + number(height) + number(format);
    };
    QByteArray const pixels = number(0x80402010) + number(0xff00ff00);
    quint32 const premultiplied = QImage::Format_ARGB32_Premultiplied;
    struct Row
    {
        char const* name;
        QByteArray content;
    };
    Row const broken[] = {
        {"empty", QByteArray()},
        {"a header cut short", header("TPIX", 2, 1, premultiplied).left(10)},
        {"other letters", header("TPIY", 2, 1, premultiplied) + pixels},
        {"no width", header("TPIX", 0, 1, premultiplied)},
        {"a side out of bounds", header("TPIX", 2, 0x40000000, premultiplied) + pixels},
        {"a format not taken", header("TPIX", 2, 1, QImage::Format_ARGB32) + pixels},
        {"an unknown format", header("TPIX", 2, 1, 0xffffffff) + pixels},
    };
    QTemporaryDir folder;
    auto const written = [&folder](QByteArray const& content) {
        QString const path = folder.filePath(QStringLiteral("picture.tpix"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    };
    for (Row const& row : broken)
    {
        QString const path = written(row.content);
        EXPECT_FALSE(QImageReader(path).size().isValid()) << row.name;
        EXPECT_TRUE(QImageReader(path).read().isNull()) << row.name;
        EXPECT_TRUE(QPixmap(path).isNull()) << row.name;
    }
    QString const shortOfPixels = written(header("TPIX", 2, 2, premultiplied) + pixels);
    EXPECT_TRUE(QImageReader(shortOfPixels).read().isNull());

    for (quint32 const format : {quint32(QImage::Format_RGB32), premultiplied})
    {
        QString const path = written(header("TPIX", 2, 1, format) + pixels);
        QImageReader reader(path);
        EXPECT_EQ(reader.size(), QSize(2, 1)) << format;
        QImage const read = reader.read();
        ASSERT_EQ(read.format(), QImage::Format(format));
        auto const* const row = reinterpret_cast<quint32 const*>(read.constScanLine(0));
        EXPECT_EQ(std::vector<quint32>(row, row + 2), (std::vector<quint32>{0x80402010, 0xff00ff00})) << format;
    }
}

} // namespace
