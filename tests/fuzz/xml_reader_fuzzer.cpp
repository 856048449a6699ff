// Feeds arbitrary bytes as an XML archive to the parser and the graph reader. An input that
// begins with "<!--version N-->" is the archive of an old project of version N instead: it goes
// through the whole upgrade chain and the parser's checks after it. Its graph is not read, as
// its records are the application's, which the fuzzer can not track and delete.
#include "Project/Adaptor.h"
#include "Types/Image.h"
#include "Types/String.h"
#include "serialize/Errors.h"
#include "serialize/FieldOperations.h"
#include "serialize/LocalContentExtractor.h"
#include "serialize/ObjectStorage.h"
#include "serialize/ParserQDS.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

// Every object the factory made for the archive, so that each run can delete what a read
// created, whether or not the root reaches it. Records leave the set when destroyed.
std::set<Serialize::ISerializable*>& created()
{
    static std::set<Serialize::ISerializable*> objects;
    return objects;
}

void deleteCreated()
{
    while (!created().empty())
        delete *created().begin();
}

template <class T>
struct TrackingCreator : Serialize::BaseCreator
{
    Serialize::ISerializable* CreateObject() const override
    {
        T* const object = new T;
        created().insert(object);
        return object;
    }
};

enum class Mode { Off, On, Auto = 5 };

// Every scalar kind of the archive.
class Leaf : public virtual Serialize::ISerializable
{
public:
    ~Leaf() override { created().erase(this); }

    std::string GetNameInArchive() const override { return "Fuzz::Leaf"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Fuzz::Leaf"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Fuzz::Leaf"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Fuzz::Leaf"); }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("flag") & self.flag & Serialize::Name("count") & self.count
                & Serialize::Name("mask") & self.mask & Serialize::Name("big") & self.big
                & Serialize::Name("huge") & self.huge & Serialize::Name("ratio") & self.ratio
                & Serialize::Name("name") & self.name & Serialize::Name("title") & self.title
                & Serialize::Name("picture") & self.picture & Serialize::Name("mode") & self.mode
                & Serialize::Name("id") & self.id;
    }

    bool flag = false;
    int count = 0;
    unsigned int mask = 0;
    long long big = 0;
    unsigned long long huge = 0;
    double ratio = 0.0;
    std::string name;
    Types::String const* title = nullptr;
    Types::Image const* picture = nullptr;
    Mode mode = Mode::Off;
    Serialize::ObjectId id;
};

// A base part without a creator of its own.
class Base : public virtual Serialize::ISerializable
{
public:
    std::string GetNameInArchive() const override { return "Fuzz::Base"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Fuzz::Base"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Fuzz::Base"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Fuzz::Base"); }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("depth") & self.depth;
    }

    int depth = 0;
};

// Parts held by value, references, and every kind of container.
class Tree : public Base
{
public:
    ~Tree() override { created().erase(this); }

    std::string GetNameInArchive() const override { return "Fuzz::Tree"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Fuzz::Tree"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Fuzz::Tree"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Fuzz::Tree"); }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::ISerializable::BaseSerializer<Base>(self) & Serialize::Name("leaf") & self.leaf
                & Serialize::Name("leaves") & self.leaves & Serialize::Name("next") & self.next
                & Serialize::Name("other") & self.other & Serialize::Name("children") & self.children
                & Serialize::Name("words") & self.words & Serialize::Name("beats") & self.beats
                & Serialize::Name("replacements") & self.replacements & Serialize::Name("rows") & self.rows;
    }

    Leaf leaf;
    std::deque<Leaf> leaves;
    Tree const* next = nullptr;
    Leaf const* other = nullptr;
    std::deque<Tree const*> children;
    std::set<std::string> words;
    std::map<long long, double> beats;
    std::map<Types::String const*, Types::String const*> replacements;
    std::deque<std::deque<int>> rows;
};

Serialize::Registrator const leafRegistrator("Fuzz::Leaf", new TrackingCreator<Leaf>);
Serialize::Registrator const treeRegistrator("Fuzz::Tree", new TrackingCreator<Tree>);

// One stored picture, so that image names can also be found.
QMap<QString, QByteArray> const& pictures()
{
    static QMap<QString, QByteArray> const store = [] {
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QMap<QString, QByteArray>{{QStringLiteral("{picture}"), bytes}};
    }();
    return store;
}

} // namespace

// Never destroyed: torn down at exit, the offscreen platform leaves its screens behind,
// which the leak check at exit would report against the last input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* const application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application);
    return 0;
}

// An archive may predeclare the framework's own tables as objects of their own; the reader
// then creates objects that nothing can reach, as it does for any unreferenced object. Only
// the fuzzer's records are tracked and deleted here, so those two kinds are not reported.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:Serialize::Predeclare::Creator::CreateObject\n"
           "leak:Serialize::Predeclarator::Creator::CreateObject\n";
}

namespace {

// The version an old project's input names, or 0 for an archive of the current version.
int oldVersionOf(QByteArray const& xml)
{
    QByteArray const marker = "<!--version ";
    if (!xml.startsWith(marker))
        return 0;
    int const end = xml.indexOf("-->", marker.size());
    bool ok = false;
    int const version = end < 0 ? 0 : xml.mid(marker.size(), end - marker.size()).toInt(&ok);
    return ok ? version : 0;
}

void upgradeAndCheck(int version, QByteArray xml, Serialize::IContentExtractor& extractor,
                     Serialize::ObjectStorage& storage)
{
    if (!Project::adaptOldVersions(version, xml))
        return;
    try {
        std::unique_ptr<Serialize::IParser> parser(Serialize::MakeParser(xml, extractor, storage));
    } catch (Serialize::MalformedArchive const&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    QByteArray const xml(reinterpret_cast<char const*>(data), static_cast<int>(size));
    Serialize::ObjectStorage storage;
    Serialize::LocalContentExtractor extractor(pictures());
    if (int const version = oldVersionOf(xml)) {
        upgradeAndCheck(version, xml, extractor, storage);
        return 0;
    }
    try {
        std::unique_ptr<Serialize::IParser> parser(Serialize::MakeParser(xml, extractor, storage));
        std::unique_ptr<Serialize::IDeserializer> reader(Serialize::IDeserializer::MakeDeserializer(*parser));
        Serialize::ISerializable* root = nullptr;
        *reader & root;
    } catch (Serialize::MalformedArchive const&) {
    } catch (std::domain_error const&) {
    } catch (std::bad_cast const&) {
    }
    deleteCreated();
    return 0;
}
