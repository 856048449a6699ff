/*
 * Checks how compositions, ranges and markers are archived, read back, created by name, copied,
 * swapped and dumped to the log. Most tests start from CompositionGraph, write it into a list of
 * tokens and compare single bodies, or read the tokens into new objects and compare the graphs.
 * References between records are stored as object ids, so the tests look closely at which
 * operations keep an id and which give a new one. Records that were read are freed through
 * ReadComposition, as the composition does not free its children.
 */
#include "Composition/Object.h"
#include "Media/Audio.h"
#include "Media/Video.h"
#include "RecordingArchive.h"

#include "serialize/Errors.h"
#include "serialize/ILogger.h"
#include "serialize/ObjectFactory.h"
#include "serialize/ObjectStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using SerializeTest::Recording;
using Texts = std::vector<std::string>;

// The text of a reference in a described body: a number sign and the object id, where a null
// reference is "#0".
std::string ref(Serialize::ISerializable const& record)
{
    return "#" + std::to_string(record.GetObjectId().value());
}

// A composition as its creators build it: the main records are listed in the sets too, and
// every range and marker points back to it.
struct CompositionGraph
{
    // The values all differ from the defaults of 0 and false, so a field lost on the way through
    // an archive is noticed.
    CompositionGraph()
    {
        position.parent = &composition;
        position.position = 1500;
        position.user = true;
        root.parent = &composition;
        root.to = 8000;
        clip.parent = &composition;
        clip.from = 1000;
        clip.to = 4000;
        clip.level = 16;
        clip.zValue = 2;
        composition.marker = &position;
        composition.markers = {&position};
        composition.range = &root;
        composition.ranges = {&root, &clip};
        composition.video = &video;
        composition.videos = {&video};
        composition.audio = &audio;
        composition.audios = {&audio};
    }

    // All records are plain members. The composition only points to the others and is declared
    // last, so it is destroyed before them.
    Composition::Marker position;
    Composition::Range root;
    Composition::Range clip;
    Media::Video video;
    Media::Audio audio;
    Composition::Object composition;
};

// A composition read back from an archive, freed with every record it lists.
class ReadComposition
{
public:
    // Takes ownership of the root. If it is no composition the cast gives null, which a test sees
    // through get().
    explicit ReadComposition(Serialize::ISerializable* root)
        : m_composition(dynamic_cast<Composition::Object*>(root))
    {
    }

    ~ReadComposition()
    {
        if (!m_composition)
            return;
        // Gathers the records under their common base, so that one loop can free them all and each
        // pointer is deleted only once.
        std::set<Serialize::ISerializable const*> records;
        records.insert(m_composition->markers.begin(), m_composition->markers.end());
        records.insert(m_composition->ranges.begin(), m_composition->ranges.end());
        records.insert(m_composition->videos.begin(), m_composition->videos.end());
        records.insert(m_composition->audios.begin(), m_composition->audios.end());
        records.erase(nullptr);
        for (Serialize::ISerializable const* record : records)
            delete record;
    }

    ReadComposition(ReadComposition const&) = delete;
    ReadComposition& operator=(ReadComposition const&) = delete;

    Composition::Object const* get() const
    {
        return m_composition.get();
    }

private:
    // Destroyed after the destructor's body, so the composition is still there while its sets are
    // being read.
    std::unique_ptr<Composition::Object> m_composition;
};

TEST(CompositionRecords, BodiesListTheirFieldsInArchiveOrder)
{
    CompositionGraph graph;
    Recording const tokens = SerializeTest::writeArchive(&graph.composition);

    // The marker was given a parent, yet its body holds only position and user.
    EXPECT_EQ(SerializeTest::describeBody(tokens, "Marker"),
        (Texts{"{Marker", "position:", "1500", "user:", "1", "}"}));

    std::string const root = ref(graph.root);
    std::string const clip = ref(graph.clip);
    // Sets are written in pointer order.
    bool const rootFirst = &graph.root < &graph.clip;
    // "[1" opens a list of one entry and "(1" its first item, whose reference is named "Data:". A
    // main record therefore appears twice, once by its own field and once in its list.
    EXPECT_EQ(SerializeTest::describeBody(tokens, "Composition::Object"),
        (Texts{"{Composition::Object", "marker:", ref(graph.position), "markers:", "[1", "(1", "Data:",
            ref(graph.position), ")", "]", "range:", root, "ranges:", "[2", "(1", "Data:",
            rootFirst ? root : clip, ")", "(2", "Data:", rootFirst ? clip : root, ")", "]", "video:",
            ref(graph.video), "videos:", "[1", "(1", "Data:", ref(graph.video), ")", "]", "audio:",
            ref(graph.audio), "audios:", "[1", "(1", "Data:", ref(graph.audio), ")", "]", "}"}));

    // Written with the clip as the root of the archive, because the graph holds a second Range
    // body, that of the root range.
    Recording clipTokens = SerializeTest::writeArchive(&graph.clip);
    EXPECT_EQ(SerializeTest::describeBody(clipTokens, "Range"),
        (Texts{"{Range", "parent:", ref(graph.composition), "from:", "1000", "to:", "4000", "level:", "16",
            "zValue:", "2", "}"}));
    // Times are 64-bit values.
    EXPECT_EQ(SerializeTest::callList({SerializeTest::valueOf(clipTokens, "from")}), Texts{"int64 1000"});
}

TEST(CompositionRecords, RoundTripKeepsTheGraphAndDropsMarkerParents)
{
    CompositionGraph graph;
    // Declared before the composition that is read, so the storage outlives the records.
    Serialize::ObjectStorage storage;
    ReadComposition const read(SerializeTest::readArchive(SerializeTest::writeArchive(&graph.composition), storage));
    Composition::Object const* const composition = read.get();
    ASSERT_NE(composition, nullptr);
    // The graph that was read is a new set of objects and not the one still in memory.
    EXPECT_NE(composition, &graph.composition);

    ASSERT_NE(composition->marker, nullptr);
    // Compares pointers: the main marker and the one in the set must be one object after reading,
    // not two equal ones.
    EXPECT_EQ(composition->markers, std::set<Composition::Marker const*>{composition->marker});
    EXPECT_EQ(composition->marker->position, 1500);
    EXPECT_TRUE(composition->marker->user);
    EXPECT_EQ(composition->marker->parent, nullptr) << "a marker's parent is not archived";

    ASSERT_NE(composition->range, nullptr);
    ASSERT_EQ(composition->ranges.size(), 2u);
    // The main range must again be one of the two in the set.
    EXPECT_EQ(composition->ranges.count(composition->range), 1u);
    for (Composition::Range const* range : composition->ranges)
        EXPECT_EQ(range->parent, composition) << "a range keeps its parent";
    EXPECT_EQ(composition->range->to, 8000);
    // The set is ordered by address, so the clip may be first or last. With two entries, the one
    // that is not the main range is the clip.
    Composition::Range const* const clip
        = *composition->ranges.begin() == composition->range ? *composition->ranges.rbegin() : *composition->ranges.begin();
    EXPECT_EQ(clip->from, 1000);
    EXPECT_EQ(clip->to, 4000);
    EXPECT_EQ(clip->level, 16);
    EXPECT_EQ(clip->zValue, 2);

    ASSERT_NE(composition->video, nullptr);
    EXPECT_EQ(composition->videos, std::set<Media::Video const*>{composition->video});
    ASSERT_NE(composition->audio, nullptr);
    EXPECT_EQ(composition->audios, std::set<Media::Audio const*>{composition->audio});
}

TEST(CompositionRecords, EmptyCompositionRoundTrips)
{
    Composition::Object const empty;
    Recording const tokens = SerializeTest::writeArchive(&empty);
    // Null references are written as "#0" and empty sets as a list of zero entries, so no field is
    // left out.
    EXPECT_EQ(SerializeTest::describeBody(tokens, "Composition::Object"),
        (Texts{"{Composition::Object", "marker:", "#0", "markers:", "[0", "]", "range:", "#0", "ranges:", "[0",
            "]", "video:", "#0", "videos:", "[0", "]", "audio:", "#0", "audios:", "[0", "]", "}"}));

    Serialize::ObjectStorage storage;
    ReadComposition const read(SerializeTest::readArchive(tokens, storage));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_TRUE(read.get()->markers.empty());
    EXPECT_EQ(read.get()->marker, nullptr);
    EXPECT_EQ(read.get()->video, nullptr);
}

// The value of the first field of the name inside the first body of the archive name.
SerializeTest::Token& fieldIn(Recording& tokens, std::string const& typeName, std::string const& name)
{
    bool inBody = false;
    // The value is the token after the name, so the loop stops one short of the end. Adding to i,
    // not subtracting from size(), also keeps an empty recording from wrapping around.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    {
        SerializeTest::Token const& token = tokens[i];
        if (token.kind == SerializeTest::Token::Kind::BodyStart && token.text == typeName)
            inBody = true;
        else if (inBody && token.kind == SerializeTest::Token::Kind::Name && token.text == name)
            return tokens[i + 1];
    }
    // A wrong name in a test case ends in an exception here and does not silently leave the
    // archive unchanged.
    throw std::out_of_range("No field " + name + " in a body " + typeName);
}

// Every reference must name a record of its field's type; another type fails the read.
TEST(CompositionRecords, ReferenceOfAnotherTypeFailsTheRead)
{
    // The target is a function because each case builds its own graph, and the record to refer to
    // exists only then.
    struct Case
    {
        char const* body;
        char const* field;
        Serialize::ISerializable const* (*target)(CompositionGraph const&);
    };
    Case const cases[] = {
        {"Composition::Object", "marker", [](CompositionGraph const& g) -> Serialize::ISerializable const* { return &g.root; }},
        {"Composition::Object", "range", [](CompositionGraph const& g) -> Serialize::ISerializable const* { return &g.position; }},
        {"Composition::Object", "video", [](CompositionGraph const& g) -> Serialize::ISerializable const* { return &g.audio; }},
        {"Composition::Object", "audio", [](CompositionGraph const& g) -> Serialize::ISerializable const* { return &g.video; }},
        // The first item of the body is the one marker.
        {"Composition::Object", "Data", [](CompositionGraph const& g) -> Serialize::ISerializable const* { return &g.clip; }},
        {"Range", "parent", [](CompositionGraph const& g) -> Serialize::ISerializable const* { return &g.position; }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.body) + " " + c.field);
        CompositionGraph graph;
        Recording tokens = SerializeTest::writeArchive(&graph.composition);
        // Replaces the id in the reference with that of another record in the same archive. In the
        // first case the marker field then names the root range, so the reference can be resolved
        // and only its type is wrong.
        fieldIn(tokens, c.body, c.field).natural = c.target(graph)->GetObjectId().value();

        Serialize::ObjectStorage storage;
        // The failed cast must come out of the read itself, not leave a null field behind.
        EXPECT_THROW(SerializeTest::readArchive(tokens, storage), std::bad_cast);
    }
}

// Each name must give a new object of the matching type with its fields at their defaults.
TEST(CompositionRecords, FactoryCreatesDefaultsByArchiveName)
{
    Serialize::ObjectFactory const factory;
    // The factory hands over a raw pointer, which the test has to free.
    std::unique_ptr<Serialize::ISerializable> const marker(factory.CreateObject("Marker"));
    // The factory returns the common base, so the cast is what proves the type created.
    auto const* const newMarker = dynamic_cast<Composition::Marker const*>(marker.get());
    ASSERT_NE(newMarker, nullptr);
    EXPECT_EQ(newMarker->GetNameInArchive(), "Marker");
    EXPECT_EQ(newMarker->parent, nullptr);
    EXPECT_EQ(newMarker->position, 0);
    EXPECT_FALSE(newMarker->user);

    std::unique_ptr<Serialize::ISerializable> const range(factory.CreateObject("Range"));
    auto const* const newRange = dynamic_cast<Composition::Range const*>(range.get());
    ASSERT_NE(newRange, nullptr);
    EXPECT_EQ(newRange->GetNameInArchive(), "Range");
    EXPECT_EQ(newRange->parent, nullptr);
    EXPECT_EQ(newRange->from, 0);
    EXPECT_EQ(newRange->to, 0);
    EXPECT_EQ(newRange->level, 0);
    EXPECT_EQ(newRange->zValue, 0);

    std::unique_ptr<Serialize::ISerializable> const composition(factory.CreateObject("Composition::Object"));
    auto const* const newComposition = dynamic_cast<Composition::Object const*>(composition.get());
    ASSERT_NE(newComposition, nullptr);
    EXPECT_EQ(newComposition->GetNameInArchive(), "Composition::Object");
    EXPECT_TRUE(newComposition->ranges.empty());
    EXPECT_EQ(newComposition->range, nullptr);
}

TEST(CompositionRecords, CopiesShareTheChildrenAndMovingLeavesTheSourceIntact)
{
    CompositionGraph graph;
    Composition::Object const copy(graph.composition);
    // A copy is a record of its own and gets a new id, while its pointers and sets still name the
    // same children.
    EXPECT_NE(copy.GetObjectId(), graph.composition.GetObjectId());
    EXPECT_EQ(copy.ranges, graph.composition.ranges);
    EXPECT_EQ(copy.marker, &graph.position);
    EXPECT_EQ(copy.video, &graph.video);

    Composition::Object target;
    Serialize::ObjectId const targetId = target.GetObjectId();
    // Assignment replaces the contents but not the identity of the target, and the source keeps
    // its sets although it was moved from.
    target = std::move(graph.composition);
    EXPECT_EQ(target.GetObjectId(), targetId);
    EXPECT_EQ(target.ranges.size(), 2u);
    EXPECT_EQ(graph.composition.ranges.size(), 2u) << "moving copies";
    EXPECT_EQ(graph.composition.markers.size(), 1u);
    EXPECT_EQ(graph.composition.audios.size(), 1u);
    EXPECT_EQ(graph.composition.range, &graph.root);

    Composition::Range const rangeCopy(graph.clip);
    EXPECT_NE(rangeCopy.GetObjectId(), graph.clip.GetObjectId());
    EXPECT_EQ(rangeCopy.parent, &graph.composition);
    EXPECT_EQ(rangeCopy.from, 1000);
    Composition::Marker markerCopy;
    Serialize::ObjectId const markerId = markerCopy.GetObjectId();
    // Assigning a marker follows the same rule: the id stays, and the parent and position are
    // taken over.
    markerCopy = graph.position;
    EXPECT_EQ(markerCopy.GetObjectId(), markerId);
    EXPECT_EQ(markerCopy.parent, &graph.composition);
    EXPECT_EQ(markerCopy.position, 1500);
}

// The owner's swap of every change trades the contents and keeps the ids.
TEST(CompositionRecords, SwapTradesTheContentsAndKeepsTheIds)
{
    CompositionGraph graph;
    Composition::Object other;
    Serialize::ObjectId const compositionId = graph.composition.GetObjectId();
    Serialize::ObjectId const otherId = other.GetObjectId();
    // Copied beforehand, since the swap empties the original set and the other side must be
    // compared with what was in it.
    std::set<Composition::Range const*> const ranges = graph.composition.ranges;

    using std::swap;
    // Called without std:: so that a swap defined next to the record type is preferred and
    // std::swap is only the fallback.
    swap(graph.composition, other);
    EXPECT_EQ(graph.composition.GetObjectId(), compositionId);
    EXPECT_EQ(other.GetObjectId(), otherId);
    // The graph now has the contents of the default-constructed composition: empty sets and null
    // main records.
    EXPECT_TRUE(graph.composition.ranges.empty());
    EXPECT_TRUE(graph.composition.markers.empty());
    EXPECT_EQ(graph.composition.range, nullptr);
    EXPECT_EQ(graph.composition.video, nullptr);
    // The sets hold pointers, so equality means that the very same ranges changed sides and none
    // was copied.
    EXPECT_EQ(other.ranges, ranges);
    EXPECT_EQ(other.marker, &graph.position);
    EXPECT_EQ(other.range, &graph.root);
    EXPECT_EQ(other.video, &graph.video);
    EXPECT_EQ(other.audios.size(), 1u);
}

TEST(CompositionRecords, LogDumpsShowTheArchivedFields)
{
    Composition::Marker marker;
    marker.position = 42;
    std::ostringstream markerDump;
    Serialize::ILogger::fullDump(markerDump, &marker);
    std::string const markerBody
        = " { <Marker oid=" + std::to_string(marker.GetObjectId().value()) + "> position: 42 user: N /<Marker> }";
    // Only the beginning is compared, so anything the dump writes after the body does not matter.
    EXPECT_EQ(markerDump.str().substr(0, markerBody.size()), markerBody) << markerDump.str();

    Composition::Range range;
    range.to = 900;
    range.level = 48;
    std::ostringstream rangeDump;
    Serialize::ILogger::fullDump(rangeDump, &range);
    // Ends right after the number sign, which leaves open how the null parent is written.
    std::string const rangeBody = " { <Range oid=" + std::to_string(range.GetObjectId().value()) + "> parent: #";
    EXPECT_EQ(rangeDump.str().substr(0, rangeBody.size()), rangeBody) << rangeDump.str();
    EXPECT_NE(rangeDump.str().find(" from: 0 to: 900 level: 48 zValue: 0 /<Range> }"), std::string::npos)
        << rangeDump.str();

    Composition::Object const composition;
    std::ostringstream compositionDump;
    Serialize::ILogger::fullDump(compositionDump, &composition);
    // In a dump an empty set shows its size in round brackets, as "[(0) ]", unlike the "[0" of the
    // archive.
    EXPECT_NE(compositionDump.str().find(" markers: [(0) ] range: #"), std::string::npos) << compositionDump.str();
    EXPECT_NE(compositionDump.str().find(" audios: [(0) ] /<Composition::Object> }"), std::string::npos)
        << compositionDump.str();
}

// Position and user both differ here, from 0 to 100000 and from false to true, and the change
// still does not count as significant.
TEST(CompositionRecords, NoMarkerChangeIsSignificant)
{
    Composition::Marker const before;
    Composition::Marker moved;
    moved.position = 100000;
    moved.user = true;
    EXPECT_FALSE(Composition::Marker::isSignificantChange(&before, &moved));
    // Comparing a marker with itself covers the case where nothing changed.
    EXPECT_FALSE(Composition::Marker::isSignificantChange(&before, &before));
}

} // namespace
