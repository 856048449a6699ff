// Reads a saved project through the program's own project reader and prints what a session
// checks, one record a line:
//
//   clips <count>
//   clip <track type> <start ms> <duration ms> <source position ms> transition=<0|1> effects=<count> file=<name>
//
// Clips are listed in the order of their track and start. Exits with 1 and the reason on the
// error stream when the file can not be read as a project.
//
//   session_project <project file>

#include "Media/File.h"
#include "Project/DeserializeHolder.h"
#include "Timeline/Clip.h"
#include "Timeline/ClipTiming.h"
#include "Timeline/Object.h"
#include "Types/String.h"
#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"

#include <QGuiApplication>
#include <QFileInfo>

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
};

std::vector<Row> rowsOf(Timeline::Object const& timeline)
{
    std::vector<Row> rows;
    for (auto const& [clip, timing] : timeline.clips)
    {
        QString file;
        if (clip->file != nullptr && clip->file->path != nullptr)
            file = QFileInfo(*clip->file->path).fileName();
        rows.push_back({timing.track, timing.timestamp, timing.duration, timing.sourcePosition,
                        clip->transition != nullptr, clip->effects.size(), file});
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
        std::printf("clip %d %lld %lld %lld transition=%d effects=%zu file=%s\n", row.track, row.start,
                    row.duration, row.position, row.transition ? 1 : 0, row.effects,
                    row.file.toUtf8().constData());
    return 0;
}
