// Reads a saved project through the program's own project reader and prints what a session
// checks, one record a line:
//
//   clips <count>
//   clip <track type> <start ms> <duration ms> <source position ms> transition=<0|1> effects=<count> file=<name>
//   text <plain text>                  (a title's text, one line each, newlines as spaces)
//   crop <left> <top> <right> <bottom> (a crop of the clip's, its edges as parts of the frame)
//
// Clips are listed in the order of their track and start, each followed by its texts and crops. Exits with 1 and the reason on the
// error stream when the file can not be read as a project.
//
//   session_project <project file>

#include "Effect/Crop.h"
#include "Media/File.h"
#include "Project/DeserializeHolder.h"
#include "Timeline/Clip.h"
#include "Timeline/ClipTiming.h"
#include "Timeline/Object.h"
#include "Title/Preset.h"
#include "Types/String.h"
#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"
#include "Zanvel/Core/ThreadSanitizerDefaults.h"

#include <QGuiApplication>
#include <QFileInfo>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <tuple>
#include <vector>

namespace {

struct Row
{
    int track;
    long long start;
    long long duration;
    long long position;
    bool transition;
    size_t effects;
    QString file;
    QStringList texts;
    std::vector<Types::Rect> crops;
};

// The title's texts as the user reads them: plain text on one line.
QStringList textsOf(Timeline::Clip const& clip)
{
    QStringList texts;
    if (clip.overlay == nullptr)
        return texts;
    for (Overlay::Item const& item : clip.overlay->items)
    {
        QTextDocument text;
        text.setHtml(QString::fromStdString(item.text));
        texts << text.toPlainText().simplified();
    }
    return texts;
}

std::vector<Types::Rect> cropsOf(Timeline::Clip const& clip)
{
    std::vector<Types::Rect> crops;
    for (Effect::Object const* effect : clip.effects)
        if (auto const* const crop = dynamic_cast<Effect::Crop const*>(effect))
            crops.push_back(crop->rect);
    return crops;
}

std::vector<Row> rowsOf(Timeline::Object const& timeline)
{
    std::vector<Row> rows;
    for (auto const& [clip, timing] : timeline.clips)
    {
        QString file;
        if (clip->file != nullptr && clip->file->path != nullptr)
            file = QFileInfo(*clip->file->path).fileName();
        rows.push_back({timing.track, timing.timestamp, timing.duration, timing.sourcePosition,
                        clip->transition != nullptr, clip->effects.size(), file, textsOf(*clip), cropsOf(*clip)});
    }
    std::sort(rows.begin(), rows.end(), [](Row const& a, Row const& b) {
        return std::tie(a.track, a.start) < std::tie(b.track, b.start);
    });
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    // Records keep their pictures as pixmaps; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: session_project <project file>\n");
        return 2;
    }
    Serialize::ObjectStorage storage;
    std::unique_ptr<Timeline::Object> timeline;
    try
    {
        Serialize::ISerializable* root = nullptr;
        State::DeserializeHolder holder(QString::fromLocal8Bit(argv[1]), storage);
        static_cast<Serialize::IDeserializer&>(holder) & root;
        timeline.reset(dynamic_cast<Timeline::Object*>(root));
        if (!timeline)
        {
            delete root;
            std::fprintf(stderr, "the project holds no timeline\n");
            return 1;
        }
    }
    catch (std::exception const& failure)
    {
        std::fprintf(stderr, "can not read the project: %s\n", failure.what());
        return 1;
    }
    std::vector<Row> const rows = rowsOf(*timeline);
    std::printf("clips %zu\n", rows.size());
    for (Row const& row : rows)
    {
        std::printf("clip %d %lld %lld %lld transition=%d effects=%zu file=%s\n", row.track, row.start,
                    row.duration, row.position, row.transition ? 1 : 0, row.effects,
                    row.file.toUtf8().constData());
        for (QString const& text : row.texts)
            std::printf("text %s\n", text.toUtf8().constData());
        for (Types::Rect const& crop : row.crops)
            std::printf("crop %.4f %.4f %.4f %.4f\n", crop.left, crop.top, crop.right, crop.bottom);
    }
    return 0;
}
