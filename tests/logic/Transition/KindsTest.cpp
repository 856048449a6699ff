/*
 * Checks the transition kinds against a table of their ids, archive names and own fields. For each
 * row, create makes the object by name through the factory, written records the calls of its
 * Serialize, and expectedBody builds the list those calls must match. The other tests take single
 * kinds further: readBack writes one and replays it into a new object, and separate cases cover a
 * changed id in the archive, cloning and the drag type. A kind that gains, loses or reorders a
 * field needs its table row changed as well.
 */
#include "RecordingArchive.h"

#include "Transition/Blur.h"
#include "Transition/Cross.h"
#include "Transition/OrigamiFlips.h"
#include "Transition/Waterbrush.h"

#include "serialize/Cloner.h"
#include "serialize/ObjectFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using SerializeTest::BodyArchive;
using SerializeTest::callList;

// One expected kind. The calls in ownFields come in pairs, a name and then a value with its
// written type, so "uint 0" and "int 0" are different results. An empty list means that the kind
// writes nothing beyond its base part.
struct KindRow {
    std::uint32_t id;
    char const* archiveName;
    // The calls of the kind's own fields, after its base part, as a new object writes them.
    Strings ownFields;
};

// Every kind, in id order, with its own fields in archive order and their defaults.
std::vector<KindRow> const kinds = {
    {1, "Transition::FadeInFadeOut", {}},
    {2, "Transition::Crossfade", {}},
    {3, "Transition::KenBurns", {"name direction", "int 0", "name fade", "int 0", "name zoom", "int 0"}},
    {4, "Transition::Blur", {"name blurType", "int 0"}},
    {5, "Transition::OrigamiPleats", {"name direction", "int 0", "name num", "uint 0"}},
    {6, "Transition::OrigamiValley", {}},
    {7, "Transition::OrigamiFlips", {"name num", "uint 0", "name direction", "int 0"}},
    {8, "Transition::Smear", {"name direction", "int 0"}},
    {9, "Transition::BarnDoor", {"name direction", "int 0"}},
    {10, "Transition::Circle", {"name direction", "int 0"}},
    {11, "Transition::SlidingDoor", {"name direction", "int 0"}},
    {12, "Transition::Slide", {"name direction", "int 0"}},
    {13, "Transition::Radial", {"name direction", "int 0"}},
    {14, "Transition::DirectCrossFade", {"name direction", "int 0", "name smoothPart", "int 4"}},
    {15, "Transition::Wipe", {"name direction", "int 0", "name smoothWidth", "int 0"}},
    {16, "Transition::Matrix", {"name blockCount", "uint 0", "name smoothness", "uint 0"}},
    {17,
     "Transition::Ripple",
     {"name ampMode", "uint 0", "name amplitude", "uint 0", "name period", "uint 0", "name waveCount", "uint 0",
      "name center", "int 0", "name mode", "int 0"}},
    {18, "Transition::Snake", {"name thickness", "uint 0", "name smoothness", "uint 0"}},
    {19, "Transition::Zoom", {"name mode", "int 0"}},
    {20, "Transition::Scale", {"name mode", "int 0"}},
    {21, "Transition::Blinds", {"name mode", "int 0"}},
    {22, "Transition::Push", {"name mode", "int 0"}},
    {23, "Transition::Lens", {"name mode", "int 0"}},
    {24, "Transition::Spiral", {"name mode", "int 0"}},
    {25, "Transition::Disintegrate", {"name size", "uint 0"}},
    {32, "Transition::Shatter", {"name size", "uint 0", "name dir", "int 0"}},
    {33, "Transition::RippleSmooth", {"name freq", "int 0", "name ampl", "int 0"}},
    {34,
     "Transition::Pinwheel",
     {"name num", "int 0", "name freq", "int 0", "name ampl", "int 0", "name smooth", "int 0"}},
    {35,
     "Transition::Waterbrush",
     {"name angle", "int 0", "name size", "int 10", "name rough", "int 70", "name type", "int 0"}},
    {36, "Transition::Roll", {"name size", "int 0", "name dir", "int 0", "name type", "int 0"}},
    {37, "Transition::Twist", {"name type", "int 0"}},
    {38, "Transition::Pageturn", {"name dir", "int 0", "name type", "int 0"}},
    {39, "Transition::Cross", {"name cross2", "bool false"}},
    {40, "Transition::Pieces", {}},
    {41, "Transition::Pixels", {"name type", "int 0"}},
    {48, "Transition::Flash", {}},
    {49, "Transition::Spin", {"name mode", "int 0"}},
    {50, "Transition::Cube", {}},
    {51, "Transition::Puzzle", {"name mode", "int 0"}},
    {52, "Transition::Mosaic", {}},
};

// Makes a transition by archive name, or returns null when the name gives no object or one that is
// not a transition.
std::unique_ptr<Transition::Object> create(char const* archiveName)
{
    Serialize::ISerializable* const object = Serialize::ObjectFactory().CreateObject(archiveName);
    auto* const transition = dynamic_cast<Transition::Object*>(object);
    // The failed cast leaves object as the only pointer to what the factory made, so it is freed
    // here. If the factory returned null, the delete does nothing.
    if (transition == nullptr)
        delete object;
    return std::unique_ptr<Transition::Object>(transition);
}

// Serialize is called directly on the body archive, so the list starts at the kind's own body.
Strings written(Transition::Object const& transition)
{
    BodyArchive archive;
    transition.Serialize(archive);
    return callList(archive.recording());
}

// Builds the full call list, with the base part nested ahead of the kind's own fields. For Blur
// that is ten calls up to "end Transition::Object", then "name blurType", "int 0" and the closing
// call, 13 in all. An empty tag or description still yields a "string " call with its trailing
// space.
Strings expectedBody(KindRow const& row, std::string const& tag = "", std::string const& description = "")
{
    Strings calls = {"body " + std::string(row.archiveName),
                     "name BaseOfObject",
                     "body Transition::Object",
                     "name id",
                     "uint " + std::to_string(row.id),
                     "name tag",
                     "string " + tag,
                     "name description",
                     "string " + description,
                     "end Transition::Object"};
    calls.insert(calls.end(), row.ownFields.begin(), row.ownFields.end());
    calls.push_back("end " + std::string(row.archiveName));
    return calls;
}

// Writes the original, replays the tokens into a new object and returns that object. The written
// calls come back through the first parameter, replacing what it held.
template <class Kind> std::unique_ptr<Kind> readBack(Strings& calls, Kind const& original)
{
    BodyArchive writer;
    original.Serialize(writer);
    calls = callList(writer.recording());
    BodyArchive reader(writer.recording());
    // The copy starts with defaults, so a changed value found in it can only have come from the
    // recording.
    auto copy = std::make_unique<Kind>();
    copy->Deserialize(reader);
    // Catches a Deserialize that stops early and leaves written fields unread, which comparing a
    // single field would miss.
    EXPECT_TRUE(reader.replayedAll());
    return copy;
}

TEST(TransitionKinds, EachCreatorMakesItsKindWithItsIdNameAndDefaults)
{
    // Ids 1 to 25, 32 to 41 and 48 to 52 make 25 + 10 + 5 = 40 rows. The check keeps a dropped row
    // from passing unnoticed, because the loop would simply skip that kind.
    ASSERT_EQ(kinds.size(), 40u);
    for (KindRow const& row : kinds) {
        SCOPED_TRACE(row.archiveName);
        std::unique_ptr<Transition::Object> const transition = create(row.archiveName);
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(transition->id, row.id);
        EXPECT_EQ(transition->GetNameInArchive(), row.archiveName);
        EXPECT_TRUE(transition->tag.empty());
        EXPECT_TRUE(transition->description.empty());
        EXPECT_EQ(written(*transition), expectedBody(row));
    }
}

// Looks at the table alone. The test above is what ties each row to the real class.
TEST(TransitionKinds, IdsOutsideTheThreeBlocksNameNoKind)
{
    std::set<std::uint32_t> ids;
    for (KindRow const& row : kinds)
        ids.insert(row.id);
    // A set drops duplicates, so equal sizes prove that no two kinds share an id.
    EXPECT_EQ(ids.size(), kinds.size());
    // These are the values around and between the three blocks: 0, 26 to 31, 42 to 47, and 53.
    for (std::uint32_t const id : {0u, 26u, 27u, 28u, 29u, 30u, 31u, 42u, 43u, 44u, 45u, 46u, 47u, 53u})
        EXPECT_EQ(ids.count(id), 0u) << id;
    EXPECT_EQ(*ids.rbegin(), 52u);
}

TEST(TransitionKinds, StockBlurOutIsWrittenAsTwoBodiesWithOneObjectId)
{
    Transition::Blur blur;
    blur.tag = "BlurOut";
    blur.description = "Desc BlurOut";
    blur.blurType = 1;
    BodyArchive archive;
    blur.Serialize(archive);
    EXPECT_EQ(callList(archive.recording()),
              (Strings {"body Transition::Blur", "name BaseOfObject", "body Transition::Object", "name id", "uint 4",
                        "name tag", "string BlurOut", "name description", "string Desc BlurOut",
                        "end Transition::Object", "name blurType", "int 1", "end Transition::Blur"}));
    std::vector<unsigned long long> bodyIds;
    // The start of a body carries the object id in its natural field. The base part is a body of
    // its own but belongs to the same object, so the same id must appear twice.
    for (SerializeTest::Token const& token : archive.recording()) {
        if (token.kind == SerializeTest::Token::Kind::BodyStart)
            bodyIds.push_back(token.natural);
    }
    // The round brackets matter: they make a vector of two equal ids, where braces would list 2
    // and the id as its elements.
    EXPECT_EQ(bodyIds, (std::vector<unsigned long long>(2, blur.GetObjectId().value())));
}

TEST(TransitionKinds, SignedAngleAndBoolFlagRoundTrip)
{
    Transition::Waterbrush brush;
    // A negative angle shows that the sign survives writing and reading.
    brush.angle = -45;
    Strings calls;
    EXPECT_EQ(readBack(calls, brush)->angle, -45);

    Transition::Cross cross;
    cross.cross2 = true;
    std::unique_ptr<Transition::Cross> const copy = readBack(calls, cross);
    // The last call closes the body, so the one before it is the value of the last field.
    EXPECT_EQ(calls.at(calls.size() - 2), "bool true");
    EXPECT_TRUE(copy->cross2);
}

TEST(TransitionKinds, AKindReadWithAStrangerIdKeepsItsOwn)
{
    Transition::Blur blur;
    BodyArchive writer;
    blur.Serialize(writer);
    SerializeTest::Recording recording = writer.recording();
    // Overwrites the id inside the recorded tokens with 3, which belongs to KenBurns. A Blur that
    // reads them must still report its own id, so the archived id does not change the kind of an
    // existing object.
    SerializeTest::valueOf(recording, "id").natural = 3;
    BodyArchive reader(recording);
    Transition::Blur copy;
    copy.Deserialize(reader);
    EXPECT_EQ(copy.id, Transition::Blur::ID);
}

TEST(TransitionKinds, ACopyThroughTheArchiveHasEqualFieldsAndANewId)
{
    Transition::OrigamiFlips flips;
    flips.tag = "Origami2Flaps";
    flips.num = 2;
    flips.direction = 7;
    Serialize::Cloner cloner;
    // The clone is a new object, and the unique_ptr takes ownership of it.
    std::unique_ptr<Transition::OrigamiFlips> const copy(cloner.clone(&flips));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag, "Origami2Flaps");
    EXPECT_EQ(copy->num, 2u);
    EXPECT_EQ(copy->direction, 7);
    // Ids grow as objects are created, so the later copy has the larger one. The archived id of
    // the original is not carried over.
    EXPECT_GT(copy->GetObjectId().value(), flips.GetObjectId().value());
}

// A transition dragged from its collection travels as its archive under this type.
TEST(TransitionKinds, DragTypeNamesTheTransitionArchive)
{
    EXPECT_EQ(Transition::Object::mimeType, QStringLiteral("x-application/TransitionObject-serialized"));
}

} // namespace
