// Saving and opening projects of 1,000 and 10,000 records, beside a plain QXmlStreamReader
// pass over the same project.xml, with the ratio of opening to that pass. Opening is split
// into its steps: unzipping the project entry, the construction of the XML parser (which
// checks and parses the whole document) and the graph read that creates the records. A
// current project skips the upgrade chain.

#include "Project/Bundle.h"
#include "Project/BundleReader.h"
#include "Project/DeserializeHolder.h"
#include "Types/String.h"
#include "serialize/FieldOperations.h"
#include "serialize/IParser.h"
#include "serialize/LocalContentExtractor.h"
#include "serialize/ObjectStorage.h"
#include "serialize/ParserQDS.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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
    Types::String const* title = nullptr;
    Item const* previous = nullptr;
};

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

Serialize::Registrator const itemRegistrator("Bench::Item", new Item::Creator);
Serialize::Registrator const projectRegistrator("Bench::Project", new BenchProject::Creator);

// A project of `count` items, each pointing to the one before, and the strings they use.
struct Sample
{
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
    double best = 1e300;
    for (int i = 0; i < repeats; ++i)
        best = std::min(best, milliseconds(run));
    return best;
}

void deleteRead(Serialize::ISerializable* root)
{
    auto* project = dynamic_cast<BenchProject*>(root);
    if (!project) {
        delete root;
        return;
    }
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

OpenSteps openSteps(QString const& path, int repeats)
{
    OpenSteps best;
    QMap<QString, QByteArray> const noImages;
    Serialize::LocalContentExtractor extractor(noImages);
    for (int i = 0; i < repeats; ++i) {
        QByteArray xml;
        best.unzip = std::min(best.unzip, milliseconds([&] { BundleReader(path).GetProjetContent(xml); }));
        Serialize::ObjectStorage storage;
        std::unique_ptr<Serialize::IParser> parser;
        best.parser = std::min(best.parser, milliseconds([&] {
            parser.reset(Serialize::MakeParser(xml, extractor, storage));
        }));
        std::unique_ptr<Serialize::IDeserializer> reader(Serialize::IDeserializer::MakeDeserializer(*parser));
        Serialize::ISerializable* root = nullptr;
        best.graph = std::min(best.graph, milliseconds([&] { *reader & root; }));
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
    double const open = bestMilliseconds(repeats, [&] {
        deleteRead(root);
        root = nullptr;
        Serialize::ObjectStorage storage;
        State::DeserializeHolder holder(path, storage);
        static_cast<Serialize::IDeserializer&>(holder) & root;
    });
    std::size_t const itemsRead = dynamic_cast<BenchProject*>(root) ? dynamic_cast<BenchProject*>(root)->items.size() : 0;
    deleteRead(root);

    OpenSteps const steps = openSteps(path, repeats);
    QByteArray xml;
    BundleReader(path).GetProjetContent(xml);
    long long elements = 0;
    double const plain = bestMilliseconds(repeats, [&] {
        elements = 0;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement) {
                ++elements;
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

} // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    for (int count : {1000, 10000})
        measure(count, folder.filePath(QStringLiteral("bench.pelproj")));
    return 0;
}
