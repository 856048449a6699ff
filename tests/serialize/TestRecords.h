/*
 * Provides the records that the serialisation tests write, read, log and copy. Each record lists
 * its fields once, in InteractionWithArchive, and the order of that list is the order in the
 * archive and in the log. Sample and the Shape chain pass the list to writeBody, readBody and
 * logBody themselves, while the others rely on their TestRecord base. Each record contains one
 * LiveCount, so a test can compare the number alive before and after an operation.
 */
#pragma once

#include "serialize/FieldOperations.h"

#include "Types/Image.h"
#include "Types/String.h"

#include "TestRecord.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <type_traits>

namespace SerializeTest {

// Counts the test records alive, so that tests see what a read created and deleted.
class LiveCount
{
public:
    LiveCount() { ++s_alive; }
    // A copy is one more object that will be destroyed. The implicit copy constructor would not
    // count it, and the number would end up too low.
    LiveCount(LiveCount const&) { ++s_alive; }
    // Assignment neither creates nor ends an object, so the count stays as it is.
    LiveCount& operator=(LiveCount const&) = default;
    ~LiveCount() { --s_alive; }

    static int alive() { return s_alive; }

private:
    // A plain int without a lock: records must not be built or destroyed on several threads at
    // once.
    static int s_alive;
};

// A record written exactly as the pattern in FieldOperations.h shows it.
class Sample : public virtual Serialize::ISerializable
{
public:
    // Returns a new object with each call, and the caller has to delete it.
    struct Creator : Serialize::BaseCreator {
        Serialize::ISerializable* CreateObject() const override { return new Sample; }
    };
    // Must equal the name given to s_registrator, since the reader finds the creator by the name
    // in the archive.
    std::string GetNameInArchive() const override { return "Test::Sample"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Test::Sample"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Test::Sample"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Test::Sample"); }

    // One template serves all three directions. Writing and logging come from const methods and
    // pass a const Self; reading passes one whose fields can be changed.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("total") & self.total
                & Serialize::Name("ratio") & self.ratio
                & Serialize::Name("title") & self.title;
    }

    int total = 0;
    double ratio = 0.0;
    // Not deleted by the record: the class has no destructor that would do so.
    Types::String const* title = nullptr;
    // Defined in TestRecords.cpp, where its construction registers the creator.
    static Serialize::Registrator s_registrator;

private:
    // As a member it follows each way of building or destroying a Sample, so no constructor has to
    // mention it.
    LiveCount m_live;
};

// The simpler test records, counted among the records alive.
template <class Record>
class CountedRecord : public TestRecord<Record>
{
private:
    LiveCount m_live;
};

// Edges of a rectangle, archived in another order than declared.
class Box : public CountedRecord<Box>
{
public:
    static constexpr char const* archiveName = "Test::Box";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("top") & self.top & Serialize::Name("left") & self.left
                & Serialize::Name("bottom") & self.bottom & Serialize::Name("right") & self.right;
    }

    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// A graph node: pointers to other records.
class Node : public CountedRecord<Node>
{
public:
    static constexpr char const* archiveName = "Test::Node";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("label") & self.label & Serialize::Name("next") & self.next
                & Serialize::Name("other") & self.other & Serialize::Name("sample") & self.sample;
    }

    std::string label;
    // Pointers may be null, may form a cycle and may name the same node twice. A node does not
    // delete what it points at, so whoever reads a graph has to delete its nodes one by one.
    Node const* next = nullptr;
    Node const* other = nullptr;
    Sample const* sample = nullptr;
};

// Parts held by value: members, and a container of them between two members of one type.
class Holder : public CountedRecord<Holder>
{
public:
    static constexpr char const* archiveName = "Test::Holder";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // The number of Box parts before second depends on the container. With two boxes the order
        // is frame, boxes[0], boxes[1], second, so second is the fourth Box and not the second.
        archive & Serialize::Name("frame") & self.frame & Serialize::Name("boxes") & self.boxes
                & Serialize::Name("second") & self.second & Serialize::Name("focus") & self.focus;
    }

    Box frame;
    std::deque<Box> boxes;
    Box second;
    // A pointer and not a part: the Box it names is not held by this field.
    Box const* focus = nullptr;
};

// Points at a part of another object, ahead of that object's own body.
class Viewer : public CountedRecord<Viewer>
{
public:
    static constexpr char const* archiveName = "Test::Viewer";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // The order matters: box comes first, so when it points into the holder, the reader meets
        // the part before the object that contains it.
        archive & Serialize::Name("box") & self.box & Serialize::Name("holder") & self.holder;
    }

    Box const* box = nullptr;
    Holder const* holder = nullptr;
};

// A part that has parts of its own.
class Nest : public CountedRecord<Nest>
{
public:
    static constexpr char const* archiveName = "Test::Nest";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("inner") & self.inner;
    }

    // Puts a Box two levels down, as inner.frame, which shows whether parts are followed beyond
    // the first level.
    Holder inner;
};

// Gathers the container kinds: sequences, sets and maps of plain values, containers of pointers,
// and containers within containers.
class Collections : public CountedRecord<Collections>
{
public:
    static constexpr char const* archiveName = "Test::Collections";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("numbers") & self.numbers & Serialize::Name("words") & self.words
                & Serialize::Name("beats") & self.beats & Serialize::Name("replacements") & self.replacements
                & Serialize::Name("nodes") & self.nodes & Serialize::Name("rows") & self.rows
                & Serialize::Name("groups") & self.groups & Serialize::Name("ids") & self.ids;
    }

    std::deque<int> numbers;
    std::set<std::string> words;
    std::map<long long, double> beats;
    // Ordered by the address of the key, so the order of the items can differ between a record and
    // its copy. Values may be null.
    std::map<Types::String const*, Types::String const*> replacements;
    std::deque<Node const*> nodes;
    std::deque<std::deque<int>> rows;
    std::map<int, std::set<int>> groups;
    // Ids stored here are plain values. They need not belong to an object in the archive, and
    // reading does not turn them into pointers.
    std::deque<Serialize::ObjectId> ids;
};

// The values have a gap and do not start at 0, so a number and a position in the list cannot be
// mistaken for each other. The log prints the number, as 1 for Red.
enum class Colour { Red = 1, Green = 2, Blue = 7 };

// Holds one field for each kind of single value, so that one record shows how they are all written
// and logged.
class Scalars : public CountedRecord<Scalars>
{
public:
    static constexpr char const* archiveName = "Test::Scalars";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("flag") & self.flag & Serialize::Name("count") & self.count
                & Serialize::Name("big") & self.big & Serialize::Name("huge") & self.huge
                & Serialize::Name("text") & self.text & Serialize::Name("colour") & self.colour
                & Serialize::Name("image") & self.image & Serialize::Name("title") & self.title
                & Serialize::Name("id") & self.id;
    }

    bool flag = false;
    unsigned int count = 0;
    long long big = 0;
    unsigned long long huge = 0;
    std::string text;
    // Starts as a named value, because 0 is not one of the enumerators.
    Colour colour = Colour::Red;
    Types::Image const* image = nullptr;
    Types::String const* title = nullptr;
    // A default id is the null id and stands for no object.
    Serialize::ObjectId id;
};

// A chain of bases: Star derives Polygon derives Shape; only Star has a creator.
class Shape : public virtual Serialize::ISerializable
{
public:
    std::string GetNameInArchive() const override { return "Test::Shape"; }
    // Passes its own class name and not GetNameInArchive(), which is virtual and would give
    // "Test::Star" for the Shape part of a Star.
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Test::Shape"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Test::Shape"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Test::Shape"); }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("layer") & self.layer;
    }

    int layer = 0;

private:
    // Polygon and Star inherit this member. Another one in either of them would count the same
    // record twice.
    LiveCount m_live;
};

class Polygon : public Shape
{
public:
    std::string GetNameInArchive() const override { return "Test::Polygon"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Test::Polygon"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Test::Polygon"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Test::Polygon"); }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // The base comes before the class's own fields, so the body of Shape is nested ahead of
        // corners. Reading goes through the same list and expects the same order.
        archive & Serialize::ISerializable::BaseSerializer<Shape>(self) & Serialize::Name("corners") & self.corners;
    }

    int corners = 0;
};

// The only class of the chain that can be created by name; the other two supply nested bodies.
class Star : public Polygon
{
public:
    struct Creator : Serialize::BaseCreator {
        Serialize::ISerializable* CreateObject() const override { return new Star; }
    };
    std::string GetNameInArchive() const override { return "Test::Star"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Test::Star"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Test::Star"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Test::Star"); }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // Names the direct base only. Polygon passes on to Shape itself, so listing Shape here as
        // well would write layer twice.
        archive & Serialize::ISerializable::BaseSerializer<Polygon>(self) & Serialize::Name("sharpness")
                & self.sharpness;
    }

    double sharpness = 0.0;
};

// Raw pointers and their tables are logged only.
class Links : public CountedRecord<Links>
{
public:
    static constexpr char const* archiveName = "Test::Links";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("weight") & self.weight;
        // The branch is dropped at compile time for other archives, so they need no operators for
        // raw pointers. It depends on Archive being deduced as exactly ILogger.
        if constexpr (std::is_same_v<Archive, Serialize::ILogger>)
            archive & Serialize::Name("anchor") & self.anchor & Serialize::Name("src2tgt") & self.src2tgt;
    }

    int weight = 0;
    void const* anchor = nullptr;
    // A map of sets, both ordered by address; the log therefore lists the entries in address
    // order.
    std::map<void const*, std::set<void const*>> src2tgt;
};

// A record whose archive name no creator is registered for.
class Orphan : public CountedRecord<Orphan>
{
public:
    static constexpr char const* archiveName = "Test::Orphan";

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("value") & self.value;
    }

    // Can be written and logged like the fields of other records; only reading fails, when the
    // name is looked up.
    int value = 0;
};

} // namespace SerializeTest
