// Feeds arbitrary bytes as a project file through version detection and the loader.
#include "Project/Bundle.h"
#include "Project/DeserializeHolder.h"
#include "Types/Image.h"
#include "Types/String.h"
#include "serialize/FieldOperations.h"
#include "serialize/ObjectStorage.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// The one record type the fuzzer lets archives create. Every node alive is known, so that
// each run can delete what a read created, whether or not the root reaches it.
class Node : public Serialize::ISerializable
{
public:
    struct Creator : Serialize::BaseCreator
    {
        Serialize::ISerializable* CreateObject() const override { return new Node; }
    };

    Node() { alive().insert(this); }
    Node(Node const& other) : Serialize::ISerializable(other) { alive().insert(this); }
    ~Node() override { alive().erase(this); }

    std::string GetNameInArchive() const override { return "Fuzz::Node"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Fuzz::Node"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Fuzz::Node"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Fuzz::Node"); }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("count") & self.count
                & Serialize::Name("ratio") & self.ratio
                & Serialize::Name("name") & self.name
                & Serialize::Name("title") & self.title
                & Serialize::Name("picture") & self.picture
                & Serialize::Name("next") & self.next
                & Serialize::Name("children") & self.children
                & Serialize::Name("beats") & self.beats;
    }

    static std::set<Node*>& alive()
    {
        static std::set<Node*> nodes;
        return nodes;
    }

    static void deleteAll()
    {
        while (!alive().empty())
            delete *alive().begin();
    }

    int count = 0;
    double ratio = 0.0;
    std::string name;
    Types::String const* title = nullptr;
    Types::Image const* picture = nullptr;
    Node const* next = nullptr;
    std::deque<Node const*> children;
    std::map<long long, double> beats;
};

Serialize::Registrator const nodeRegistrator("Fuzz::Node", new Node::Creator);

QString inputPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    static QTemporaryDir folder;
    inputPath = folder.filePath("input.pelproj");
    return 0;
}

// An archive may predeclare the framework's own tables as objects of their own; the reader
// then creates objects that nothing can reach, as it does for any unreferenced object. Only
// nodes are tracked and deleted here, so those two kinds are not reported as leaks; neither
// is the screen that the offscreen platform keeps for the whole run.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:Serialize::Predeclare::Creator::CreateObject\n"
           "leak:Serialize::Predeclarator::Creator::CreateObject\n"
           "leak:libqoffscreen.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    {
        QFile file(inputPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<char const*>(data), static_cast<qint64>(size));
    }

    State::GetBundleVersion(inputPath);
    try {
        Serialize::ObjectStorage storage;
        State::DeserializeHolder holder(inputPath, storage);
        Serialize::ISerializable* root = nullptr;
        static_cast<Serialize::IDeserializer&>(holder) & root;
    } catch (std::exception const&) {
        // A refused bundle is the expected end of most inputs.
    }
    Node::deleteAll();
    return 0;
}
