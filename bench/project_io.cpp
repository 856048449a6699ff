// Saving and opening projects of 1,000 and 10,000 records, beside a plain QXmlStreamReader
// pass over the same project.xml, with the ratio of opening to that pass. Opening is split
// into its steps: unzipping the project entry, the construction of the XML parser (which
// checks and parses the whole document) and the graph read that creates the records. A
// current project skips the upgrade chain.
//
// Then a timeline of 10,000 clips saved in the form of version 2 (the oldest the chain
// upgrades): the cost of the upgrade chain beside the open of the same project saved as
// the current version.

#include "Effect/AutoEnhance.h"
#include "Media/File.h"
#include "Project/Adaptor.h"
#include "Project/Bundle.h"
#include "Project/BundleReader.h"
#include "Project/DeserializeHolder.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Types/String.h"
#include "serialize/FieldOperations.h"
#include "serialize/IParser.h"
#include "serialize/LocalContentExtractor.h"
#include "serialize/ObjectStorage.h"
#include "serialize/ParserQDS.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds object graphs in memory, writes them to project bundles and times how long it takes to
// get them back. Item and BenchProject are small record types for the first part, in which
// measure() saves, opens and then repeats the opening step by step. The second part uses real
// timeline classes: measureUpgrade() writes one timeline as XML, rewrites that text into its old
// form and opens both. Types are created by name while reading, so both record types are
// registered before main runs. What a read creates is freed by deleteRead or deleteTimeline.
class Item : public Serialize::ISerializable
{
public:
    struct Creator : Serialize::BaseCreator
    {
        Serialize::ISerializable* CreateObject() const override { return new Item; }
    };
    std::string GetNameInArchive() const override { return "Bench::Item"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Bench::Item"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Bench::Item"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Bench::Item"); }

    // One list of fields serves writing, reading and logging. Self is const for the first and last
    // and not const for reading, so a field added here takes part in all three under the same
    // name.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("index") & self.index
                & Serialize::Name("from") & self.from
                & Serialize::Name("to") & self.to
                & Serialize::Name("speed") & self.speed
                & Serialize::Name("label") & self.label
                & Serialize::Name("title") & self.title
                & Serialize::Name("previous") & self.previous;
    }

    int index = 0;
    long long from = 0;
    long long to = 0;
    double speed = 1.0;
    std::string label;
    // The two pointers make the archive a graph and not a flat list: the reader has to restore
    // references as well as values. Item owns neither of them.
    Types::String const* title = nullptr;
    Item const* previous = nullptr;
};

// The root of the saved graph. It holds plain pointers and does not delete its items; Sample owns
// them before saving, deleteRead frees them after reading.
class BenchProject : public Serialize::ISerializable
{
public:
    struct Creator : Serialize::BaseCreator
    {
        Serialize::ISerializable* CreateObject() const override { return new BenchProject; }
    };
    std::string GetNameInArchive() const override { return "Bench::Project"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Bench::Project"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Bench::Project"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Bench::Project"); }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("items") & self.items;
    }

    std::deque<Item const*> items;
};

// The name must be the one GetNameInArchive returns, because the reader finds the creator by the
// name in the archive.
Serialize::Registrator const itemRegistrator("Bench::Item", new Item::Creator);
Serialize::Registrator const projectRegistrator("Bench::Project", new BenchProject::Creator);

// A project of `count` items, each pointing to the one before, and the strings they use.
struct Sample
{
    // Item 7 gets from 7000, to 7999, speed 2.0, label "item 7", title "Clip 7" and a pointer to
    // item 6. Item 0 has no previous one. Most speeds are endless fractions, so numbers of many
    // digits are written too.
    explicit Sample(int count)
    {
        Item const* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            titles.push_back(std::make_unique<Types::String>(QStringLiteral("Clip %1").arg(i)));
            auto item = std::make_unique<Item>();
            item->index = i;
            item->from = i * 1000LL;
            item->to = i * 1000LL + 999;
            item->speed = 1.0 + i / 7.0;
            item->label = "item " + std::to_string(i);
            item->title = titles.back().get();
            item->previous = previous;
            // The address is noted before the unique_ptr is moved. The move leaves the item where
            // it is, so the pointers in `project` and in the next item stay right.
            previous = item.get();
            project.items.push_back(item.get());
            items.push_back(std::move(item));
        }
    }

    BenchProject project;
    std::vector<std::unique_ptr<Item>> items;
    std::vector<std::unique_ptr<Types::String>> titles;
};

double milliseconds(std::function<void()> const& run)
{
    auto const start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double bestMilliseconds(int repeats, std::function<void()> const& run)
{
    // Larger than any real time, so the first run replaces it. The smallest time is kept because
    // other work on the machine can only make a run slower.
    double best = 1e300;
    for (int i = 0; i < repeats; ++i)
        best = std::min(best, milliseconds(run));
    return best;
}

void deleteRead(Serialize::ISerializable* root)
{
    auto* project = dynamic_cast<BenchProject*>(root);
    // Also the way out for null, which the cast leaves null and delete ignores, so it may be
    // called before anything was read.
    if (!project) {
        delete root;
        return;
    }
    // Items are freed through the project's list and not along `previous`, so each goes once
    // although the next one points to it too.
    for (Item const* item : project->items)
        delete item;
    delete project;
}

// The steps of one open, each the best of `repeats` runs.
struct OpenSteps
{
    double unzip = 1e300;
    double parser = 1e300;
    double graph = 1e300;
};

// The minimum is kept for each step by itself, so the three figures may come from different runs
// and need not add up to one measured open.
OpenSteps openSteps(QString const& path, int repeats)
{
    OpenSteps best;
    QMap<QString, QByteArray> const noImages;
    Serialize::LocalContentExtractor extractor(noImages);
    for (int i = 0; i < repeats; ++i) {
        QByteArray xml;
        // The BundleReader is made inside the timed part, so opening the archive counts as
        // unzipping.
        best.unzip = std::min(best.unzip, milliseconds([&] { BundleReader(path).GetProjetContent(xml); }));
        // Storage, parser and reader are declared in the order in which they depend on each other,
        // so they are destroyed in the reverse order.
        Serialize::ObjectStorage storage;
        std::unique_ptr<Serialize::IParser> parser;
        best.parser = std::min(best.parser, milliseconds([&] {
            parser.reset(Serialize::MakeParser(xml, extractor, storage));
        }));
        std::unique_ptr<Serialize::IDeserializer> reader(Serialize::IDeserializer::MakeDeserializer(*parser));
        Serialize::ISerializable* root = nullptr;
        best.graph = std::min(best.graph, milliseconds([&] { *reader & root; }));
        // Freeing the graph stays outside the three timed steps.
        deleteRead(root);
    }
    return best;
}

void measure(int count, QString const& path)
{
    int const repeats = 3;
    Sample const sample(count);
    double const save = bestMilliseconds(repeats, [&] { State::WriteBundle(path, &sample.project); });

    Serialize::ISerializable* root = nullptr;
    // Each run first frees the graph of the run before, within the timed part; the first one has
    // nothing to free. The last graph is kept for the count below.
    double const open = bestMilliseconds(repeats, [&] {
        deleteRead(root);
        root = nullptr;
        Serialize::ObjectStorage storage;
        State::DeserializeHolder holder(path, storage);
        static_cast<Serialize::IDeserializer&>(holder) & root;
    });
    // A root of another type, or none, gives 0, so a failed read shows up in the printed line
    // instead of passing for a fast one.
    std::size_t const itemsRead = dynamic_cast<BenchProject*>(root) ? dynamic_cast<BenchProject*>(root)->items.size() : 0;
    deleteRead(root);

    OpenSteps const steps = openSteps(path, repeats);
    QByteArray xml;
    BundleReader(path).GetProjetContent(xml);
    long long elements = 0;
    double const plain = bestMilliseconds(repeats, [&] {
        // Reset in each run, or the count printed would be that of three passes.
        elements = 0;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement) {
                ++elements;
                // The result is dropped. The call makes the plain pass fetch the attributes too,
                // where the archive keeps its types and values.
                reader.attributes();
            }
        }
    });

    std::printf("%6d records (%zu read back, %lld elements, %.1f MB of XML)\n", count, itemsRead, elements,
                xml.size() / 1e6);
    std::printf("  save %9.1f ms\n", save);
    std::printf("  open %9.1f ms   (unzip %.1f, parser construction %.1f, graph read %.1f)\n", open,
                steps.unzip, steps.parser, steps.graph);
    std::printf("  plain QXmlStreamReader pass %9.1f ms\n", plain);
    std::printf("  open / plain pass: %.2f\n", open / plain);
}

// A timeline of video clips of one file, each with an effect of its own.
struct ClipSample
{
    explicit ClipSample(int count)
    {
        // All clips share this one file and path, which is why deleteTimeline frees the file once
        // and not per clip.
        file.path = &path;
        for (int i = 0; i < count; ++i) {
            auto clip = std::make_unique<Timeline::Clip>();
            auto effect = std::make_unique<Effect::AutoEnhance>();
            clip->type = Timeline::Clip::VideoClip;
            clip->file = &file;
            clip->pathOriginal = &path;
            clip->effects = {effect.get()};
            // Makes the entry for this clip; the timing is kept in the timeline's map and not in
            // the clip itself.
            Timeline::ClipTiming& timing = timeline.clips[clip.get()];
            // asVersionTwo looks for exactly this number in the XML, so the two must be changed
            // together.
            timing.track = 16;
            // Clips follow each other without a gap: clip 2 starts at 2000 and ends where clip 3
            // starts.
            timing.timestamp = i * 1000LL;
            timing.duration = 1000;
            clips.push_back(std::move(clip));
            effects.push_back(std::move(effect));
        }
    }

    Types::String path{QStringLiteral("/media/clip.mp4")};
    Media::File file;
    Timeline::Object timeline;
    std::vector<std::unique_ptr<Timeline::Clip>> clips;
    std::vector<std::unique_ptr<Effect::AutoEnhance>> effects;
};

// The same archive as version 2 wrote it: kinds without namespace, track numbers, rotation in
// the clip, no original path.
QByteArray asVersionTwo(QByteArray xml)
{
    // These are plain text replacements that rely on the exact form of the writer's output. When
    // that changes, they match nothing and report nothing, and the "old" project keeps its new
    // form.
    xml.replace("\"Effect::AutoEnhance\"", "\"AutoEnhance\"").replace("\"Effect::VideoEffect\"", "\"VideoEffect\"");
    // Track 16, as ClipSample sets it, becomes track 1.
    xml.replace("<track type=\"int32_t\" value=\"16\"/>", "<track type=\"int32_t\" value=\"1\"/>");
    QString text = QString::fromUtf8(xml);
    text.remove(QRegularExpression(QStringLiteral("<pathOriginal [^>]*/>")));
    // The angle goes in right after the opening tag of each clip; \1 puts the matched tag back in
    // front of it. The object number differs from clip to clip, hence the \d+.
    text.replace(QRegularExpression(QStringLiteral("(<RootObject type=\"Timeline::Clip\" objectId=\"\\d+\">)")),
                 QStringLiteral("\\1<angle type=\"int32_t\" value=\"90\"/>"));
    return text.toUtf8();
}

void deleteTimeline(Serialize::ISerializable* root)
{
    auto* timeline = dynamic_cast<Timeline::Object*>(root);
    if (!timeline) {
        delete root;
        return;
    }
    Media::File const* file = nullptr;
    for (auto const& entry : timeline->clips) {
        for (Effect::Object const* effect : entry.first->effects)
            delete effect;
        // The file is noted before the clip is deleted. It is the same one for all clips, so it is
        // freed after the loop; an empty timeline leaves null, which delete ignores.
        file = entry.first->file;
        delete entry.first;
    }
    delete file;
    delete timeline;
}

double openMilliseconds(QString const& path, int repeats, std::size_t* clipsRead)
{
    // Freeing the graph is timed here as well, for the old and the current form alike, so the two
    // remain comparable.
    return bestMilliseconds(repeats, [&] {
        Serialize::ISerializable* root = nullptr;
        {
            // The inner block ends the holder and the storage before the objects they read are
            // deleted.
            Serialize::ObjectStorage storage;
            State::DeserializeHolder holder(path, storage);
            static_cast<Serialize::IDeserializer&>(holder) & root;
            auto* timeline = dynamic_cast<Timeline::Object*>(root);
            *clipsRead = timeline ? timeline->clips.size() : 0;
        }
        deleteTimeline(root);
    });
}

// A bundle that says it holds the given version.
void writeVersion(QString const& path, QByteArray const& xml, int version)
{
    // The version is stated in this entry and not in the project's XML, so the same function can
    // write both forms.
    QByteArray const versions = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><versions><project file=\"project.xml\" version=\""
        + QByteArray::number(version) + "\"/></versions>";
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    for (auto const& entry : {std::make_pair(QStringLiteral("versions.xml"), versions),
                              std::make_pair(QStringLiteral("project.xml"), xml)}) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first));
        file.write(entry.second);
        // An archive can have one entry open at a time, so this one is closed before the next is
        // begun.
        file.close();
    }
    // Closing writes the directory of the archive, without which it could not be read.
    zip.close();
}

void measureUpgrade(int count, QTemporaryDir const& folder)
{
    int const repeats = 3;
    QByteArray current;
    {
        // The block frees the sample once its XML is written, so the runs below do not carry its
        // 10,000 clips in memory.
        ClipSample const sample(count);
        QMap<QString, QByteArray> images;
        State::WriteBundle(current, images, &sample.timeline);
    }
    QByteArray const old = asVersionTwo(current);
    QString const currentPath = folder.filePath(QStringLiteral("current.pelproj"));
    QString const oldPath = folder.filePath(QStringLiteral("old.pelproj"));
    writeVersion(currentPath, current, 10);
    // Both bundles come from the same XML and differ in their form and stated version, so the
    // difference in opening them comes from the upgrade.
    writeVersion(oldPath, old, 2);

    std::size_t currentClips = 0;
    std::size_t oldClips = 0;
    double const open = openMilliseconds(currentPath, repeats, &currentClips);
    double const openOld = openMilliseconds(oldPath, repeats, &oldClips);
    double const chain = bestMilliseconds(repeats, [&] {
        // adaptOldVersions changes the text in place, so each run starts from a fresh copy;
        // otherwise the later runs would get XML that is already upgraded.
        QByteArray xml = old;
        Project::adaptOldVersions(2, xml);
    });
    std::printf("%6d clips of version 2 (%.1f MB of XML; %zu clips read back, %zu from the current form)\n", count,
                old.size() / 1e6, oldClips, currentClips);
    std::printf("  upgrade chain %9.1f ms   open of version 2 %9.1f ms\n", chain, openOld);
    std::printf("  open of the current form %9.1f ms\n", open);
    // Compares the chain alone with a complete open of the current form: 300 ms against 400 ms
    // give 0.75.
    std::printf("  chain / current open: %.2f (goal: at most 1.00)\n", chain / open);

    QDomDocument document;
    // From here on each step is timed once, whereas the chain above is the best of three, so the
    // parts need not add up to it.
    double const parse = milliseconds([&] { Project::parseDocument(old, document); });
    std::printf("  of the chain: DOM parse with its bounds check %.1f ms", parse);
    // The steps work on one document in turn, each on what the one before left. That is why the
    // order matters and a step cannot simply be repeated for a better time.
    for (Project::UpgradeStep const& step : Project::upgradeSteps())
        std::printf(", %s %.1f ms", step.adaptorName, milliseconds([&] { step.create()->adapt(document); }));
    std::printf(", writing %.1f ms\n", milliseconds([&] { document.toByteArray(4); }));
}

} // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    QCoreApplication application(argc, argv);
    // Removes the folder and the bundles in it when main ends.
    QTemporaryDir folder;
    // Both sizes use the same path, so the second bundle replaces the first.
    for (int count : {1000, 10000})
        measure(count, folder.filePath(QStringLiteral("bench.pelproj")));
    measureUpgrade(10000, folder);
    return 0;
}
