// Makes the stock media at build time: four music beds, ten clips and twelve backgrounds in
// the layout of the stock folder, the manifest of their sizes and SHA-256, and the preview of
// every stock entry with the resource list that embeds them as ":/Imports/<tag>".
//
//     stock_media_maker <output folder>
//
// writes <output>/stock/dl/stock/{audio,video,backgrounds}/..., <output>/stock/manifest.txt,
// <output>/previews/<tag>.png and <output>/import_previews.qrc.

#include "Encoders.h"
#include "Music.h"
#include "Pictures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <iostream>
#include <stdexcept>

namespace {

double constexpr kMusicSeconds = 20.0;
double constexpr kClipSeconds = 3.0;
// With clips of three seconds this makes 24 frames each.
int constexpr kClipFramesPerSecond = 8;
int constexpr kBackgrounds = 12;
// Fast PNG compression: the files are written at every clean build.
int constexpr kPngQuality = 80;

// A finished stock file, kept for the manifest: its key, such as "Music/Adventure.mp3", and where
// it was written.
struct Made
{
    QString key;
    QString path;
};

// Creates missing parent folders too, and accepts a folder that already exists, so a repeated
// build works.
QString folderOf(QString const& root, QString const& sub)
{
    QString const folder = root + QLatin1Char('/') + sub;
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create " + folder.toStdString());
    return folder;
}

void savePicture(QImage const& picture, QString const& path)
{
    if (!picture.save(path, "PNG", kPngQuality))
        throw std::runtime_error("cannot write " + path.toStdString());
}

// "countdown.avi" gives "Countdown".
QString capitalisedBase(QString const& fileName)
{
    QString base = fileName.section(QLatin1Char('.'), 0, 0);
    // Needs a name with at least one character before its first dot.
    base[0] = base[0].toUpper();
    return base;
}

// Collects results as it goes: the make methods write media and record each file in made and each
// preview in tags, and the write methods turn those lists into the manifest and the resource list.
// The write methods must therefore come last, and the order of the make calls sets the order of
// entries.
class Maker
{
public:
    // Inside the initialisers, output is the parameter and not the member, so the folders can be
    // made although the member is set last.
    explicit Maker(QString const& output)
        : stock(folderOf(output, QStringLiteral("stock")))
        , previews(folderOf(output, QStringLiteral("previews")))
        , output(output)
    {
    }

    void makeMusic()
    {
        QString const folder = folderOf(stock, QStringLiteral("dl/stock/audio"));
        savePreview(QStringLiteral("Audio_TryMore"), StockMaker::linkPreview(0));
        int seed = 0;
        for (StockMaker::Song const& song : StockMaker::songs())
        {
            QString const name = QString::fromLatin1(song.fileName);
            QString const path = folder + QLatin1Char('/') + name;
            StockMaker::writeMp3(path.toStdString(), StockMaker::render(song, kMusicSeconds));
            // Recorded only after the file is written, since the manifest reads every recorded
            // file again.
            made.push_back({QStringLiteral("Music/") + name, path});
            savePreview(QStringLiteral("Audio_") + capitalisedBase(name), StockMaker::musicPreview(++seed));
        }
    }

    // Renders each clip frame by frame into its own writer and takes the preview from the middle.
    void makeClips()
    {
        QString const folder = folderOf(stock, QStringLiteral("dl/stock/video"));
        savePreview(QStringLiteral("Video_TryMore"), StockMaker::linkPreview(1));
        int const frames = static_cast<int>(kClipSeconds * kClipFramesPerSecond);
        for (StockMaker::Clip const& clip : StockMaker::clips())
        {
            QString const name = QString::fromLatin1(clip.fileName);
            QString const path = folder + QLatin1Char('/') + name;
            // Lives for one pass of the loop, so the file is closed before the next clip and long
            // before the manifest reads it.
            StockMaker::VideoWriter writer(path.toStdString(), StockMaker::kWidth, StockMaker::kHeight,
                                           kClipFramesPerSecond);
            // One image serves all frames, which relies on every clip painting over the whole of
            // it.
            QImage frame(StockMaker::kWidth, StockMaker::kHeight, QImage::Format_ARGB32);
            for (int index = 0; index < frames; ++index)
            {
                // Times run from 0 to 2.875 s in steps of an eighth; the clip's full length is
                // never reached.
                clip.draw(frame, static_cast<double>(index) / kClipFramesPerSecond, kClipSeconds);
                writer.write(frame);
                // Frame 12 of 24, at 1.5 s, where the countdown shows 2.
                if (index == frames / 2)
                    savePreview(QStringLiteral("Video_") + capitalisedBase(name), frame);
            }
            writer.finish();
            made.push_back({QStringLiteral("Video/") + name, path});
        }
    }

    void makeBackgrounds()
    {
        QString const folder = folderOf(stock, QStringLiteral("dl/stock/backgrounds"));
        savePreview(QStringLiteral("Bgr_TryMore"), StockMaker::linkPreview(2));
        for (int number = 1; number <= kBackgrounds; ++number)
        {
            QString const name = QString::number(number) + QStringLiteral(".png");
            QString const path = folder + QLatin1Char('/') + name;
            QImage const picture = StockMaker::background(number);
            savePicture(picture, path);
            made.push_back({QStringLiteral("Backgrounds/") + name, path});
            // The full picture goes in and is reduced there; 1280 by 720 and 160 by 90 have the
            // same proportions, so nothing is distorted.
            savePreview(QStringLiteral("Background_") + QString::number(number), picture);
        }
    }

    // One line per file: key, size in bytes and SHA-256 in hex, separated by tabs. The data is
    // read back from disk, so the values describe what was really stored.
    void writeManifest() const
    {
        QFile manifest(stock + QStringLiteral("/manifest.txt"));
        if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the manifest");
        // Declared after the file, so it is destroyed first and flushes its text while the file is
        // still open.
        QTextStream stream(&manifest);
        for (Made const& file : made)
        {
            QFile content(file.path);
            if (!content.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read " + file.path.toStdString());
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&content);
            stream << file.key << '\t' << content.size() << '\t' << hash.result().toHex() << '\n';
        }
    }

    // The alias drops the folder and extension, so a tag such as Audio_Adventure is found at
    // ":/Imports/Audio_Adventure". Paths are relative to the list's own folder. Tags go in
    // unescaped and must not contain characters special to XML.
    void writeResourceList() const
    {
        QFile list(output + QStringLiteral("/import_previews.qrc"));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the resource list");
        QTextStream stream(&list);
        stream << "<RCC>\n  <qresource prefix=\"/Imports\">\n";
        for (QString const& tag : tags)
            stream << "    <file alias=\"" << tag << "\">previews/" << tag << ".png</file>\n";
        stream << "  </qresource>\n</RCC>\n";
    }

private:
    void savePreview(QString const& tag, QImage const& picture)
    {
        // Width alone decides: pictures already 160 wide are taken as thumbnails and kept as they
        // are.
        QImage const thumbnail = picture.width() == 160
            ? picture
            : picture.scaled(160, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        savePicture(thumbnail, previews + QLatin1Char('/') + tag + QStringLiteral(".png"));
        // Added after saving, so the resource list names only previews that exist.
        tags.push_back(tag);
    }

    QString const stock;
    QString const previews;
    QString const output;
    std::vector<Made> made;
    std::vector<QString> tags;
};

} // namespace

// Returns 0 on success, 1 when a step fails and 2 for wrong arguments, so a build can stop on it.
// Files written before a failure stay in place.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: stock_media_maker <output folder>\n";
        return 2;
    }
    try
    {
        // Inside the try block because creating the output folders can already throw.
        Maker maker(QString::fromLocal8Bit(argv[1]));
        maker.makeMusic();
        maker.makeClips();
        maker.makeBackgrounds();
        maker.writeManifest();
        maker.writeResourceList();
    }
    catch (std::exception const& error)
    {
        std::cerr << "stock_media_maker: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
