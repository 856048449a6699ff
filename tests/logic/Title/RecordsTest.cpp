/*
 * Pins down how Item and Preset records are archived, read back and compared. sampleText and
 * samplePreset supply filled records, which the tests write to a list of recorded tokens. Those
 * tokens are then either listed as keys through fieldNames or replayed into a record. readInto
 * replays a single body into a record that already exists, while the full round trip reads a whole
 * archive and receives a new object. The remaining tests work without an archive and cover object
 * ids on copying and the equality operators.
 */
#include "RecordingArchive.h"
#include "Title/Item.h"
#include "Title/Preset.h"

#include "serialize/IDeserializer.h"
#include "serialize/ObjectFactory.h"
#include "serialize/ObjectStorage.h"

#include <QTransform>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Overlay::Item;
using Overlay::Preset;
using Strings = std::vector<std::string>;

// The edit time, outline and sizes differ from the defaults checked in DefaultsSurviveARoundTrip,
// for example outline width 2 against 0, so a field lost on the way shows up as a difference.
Item sampleText(std::string const& text)
{
    Item item;
    item.type = Item::TextType;
    item.text = text;
    // The six-argument QTransform is a scale of 0.625 on both axes followed by a shift of 337 and
    // 298.
    item.transform = Types::Transform::fromQTransform(QTransform(0.625, 0, 0, 0.625, 337, 298));
    item.scriptRole = "Zoom";
    item.editTime = 1.0;
    item.outline.color = 0xffff0000u;
    item.outline.width = 2;
    item.outline.enabled = true;
    item.textWidth = 640.5;
    item.arcRadius = 1.2;
    return item;
}

// The two items differ only in their text, which is enough for the tests to notice a changed
// order.
Preset samplePreset()
{
    Preset preset;
    preset.scriptId = "RollUp";
    preset.scriptSpeed = 2.0;
    preset.items = {sampleText("first"), sampleText("second")};
    preset.tag = "RollUp";
    preset.description = "Desc RollUp";
    return preset;
}

// Reads the archive of a record into an existing record, as a preset's items are read in place.
template <class Record> void readInto(Record& target, Record const& source)
{
    SerializeTest::Recording tokens = SerializeTest::writeArchiveByValue(source);
    // The record's own body, without the archive's table in front of it.
    auto const body = std::find_if(tokens.begin(), tokens.end(), [&source](SerializeTest::Token const& token) {
        return token.kind == SerializeTest::Token::Kind::BodyStart && token.text == source.GetNameInArchive();
    });
    // The search stops at the first body start with the record's name, so a preset's nested item
    // bodies cannot be taken for it. If no name matched, find_if would return the end and the
    // erase would leave no tokens to replay.
    tokens.erase(tokens.begin(), body);
    Serialize::ObjectStorage storage;
    SerializeTest::ReplayParser parser(tokens, storage);
    {
        std::unique_ptr<Serialize::IDeserializer> const reader(Serialize::IDeserializer::MakeDeserializer(parser));
        // Passing the record by reference as its base class makes the reader fill the caller's
        // object. Reading through a pointer, as roundTrip does in the value type tests, creates a
        // new object instead.
        reader->operator&(static_cast<Serialize::ISerializable&>(target));
    }
}

// Collects only the record's direct keys by tracking bracket depth. For "{", "type:", "outline:",
// "{", "color:", "}", "}" the depth is 1 at "type:" and "outline:" but 2 at "color:", so the
// result is "type:", "outline:".
Strings fieldNames(SerializeTest::Recording const& tokens, std::string const& typeName)
{
    Strings names;
    int depth = 0;
    for (std::string const& call : SerializeTest::describeBody(tokens, typeName)) {
        // An opening call may carry more text after its bracket, such as "[0" for an empty list,
        // so only its first character is tested, while a closing call is matched whole. front()
        // and back() need every call to be non-empty.
        if (call.front() == '{' || call.front() == '[')
            ++depth;
        else if (call == "}" || call == "]")
            --depth;
        else if (depth == 1 && call.back() == ':')
            names.push_back(call);
    }
    return names;
}

TEST(OverlayRecords, ArchiveNamesAndFactory)
{
    Serialize::ObjectFactory const factory;
    for (char const* name : {"Overlay::Item", "Overlay::Preset"}) {
        SCOPED_TRACE(name);
        // The factory hands over a raw pointer, and the unique_ptr takes ownership of it at once.
        std::unique_ptr<Serialize::ISerializable> const created(factory.CreateObject(name));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->GetNameInArchive(), name);
    }
    EXPECT_EQ(Preset::mimeType, "x-application/OverlayPreset-serialized");
}

// The lists are compared whole, so a renamed, missing, added or moved key fails the test. Keys
// inside the transform and the outline are not covered here, because fieldNames skips deeper
// levels.
TEST(OverlayRecords, KeysInArchiveOrder)
{
    Item const item = sampleText("a");
    EXPECT_EQ(fieldNames(SerializeTest::writeArchiveByValue(item), "Overlay::Item"),
              (Strings{"type:", "text:", "transform:", "scriptRole:", "editTime:", "outline:", "textWidth:",
                       "arcRadius:"}));
    Preset const preset = samplePreset();
    EXPECT_EQ(fieldNames(SerializeTest::writeArchiveByValue(preset), "Overlay::Preset"),
              (Strings{"scriptId:", "scriptSpeed:", "items:", "tag:", "description:"}));
}

TEST(OverlayRecords, DefaultsSurviveARoundTrip)
{
    Item back;
    // Type and text start with values that are not defaults, so the checks below prove that
    // reading writes the default over them and does not merely leave a fresh item untouched.
    back.type = 5;
    back.text = "x";
    readInto(back, Item());
    EXPECT_EQ(back.type, 0);
    EXPECT_TRUE(back.text.empty());
    EXPECT_TRUE(back.transform.toQTransform().isIdentity());
    EXPECT_TRUE(back.scriptRole.empty());
    EXPECT_EQ(back.editTime, 0.0);
    EXPECT_EQ(back.outline.color, 0xff000000u);
    EXPECT_EQ(back.outline.width, 0);
    EXPECT_FALSE(back.outline.enabled);
    EXPECT_EQ(back.textWidth, 0.0);
    EXPECT_EQ(back.arcRadius, 0.0);

    Preset const empty;
    EXPECT_EQ(empty.scriptSpeed, 1.0);
    // An empty list is still written, as an opening bracket with the count 0 and a closing one.
    EXPECT_EQ(SerializeTest::describeField(SerializeTest::writeArchiveByValue(empty), "items"),
              (Strings{"[0", "]"}));
    Preset emptyBack;
    readInto(emptyBack, empty);
    EXPECT_TRUE(emptyBack.items.empty());
}

TEST(OverlayRecords, RoundTripKeepsEveryValue)
{
    Preset const preset = samplePreset();
    Serialize::ObjectStorage storage;
    // Writing through a pointer makes the reader create the preset itself, and the unique_ptr then
    // owns it.
    std::unique_ptr<Serialize::ISerializable> const read(
        SerializeTest::readArchive(SerializeTest::writeArchive(&preset), storage));
    auto const* back = dynamic_cast<Preset const*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(*back == preset);
    // Preset equality ignores the tag and the description, so the comparison above would not
    // notice their loss and they need checks of their own.
    EXPECT_EQ(back->tag, preset.tag);
    EXPECT_EQ(back->description, preset.description);
    ASSERT_EQ(back->items.size(), 2u);
    EXPECT_EQ(back->items[1].text, "second");
    EXPECT_EQ(back->items[0].transform.toQTransform(), preset.items[0].transform.toQTransform());
    EXPECT_EQ(back->items[0].outline.color, 0xffff0000u);
}

TEST(OverlayRecords, ReadItemsAreAppendedAfterHeldOnes)
{
    // Reading does not clear the list first: one held item plus two read ones gives three, with
    // the held one in front. Code that wants only the archived items must start from an empty
    // list.
    Preset target;
    target.items.push_back(sampleText("held"));
    readInto(target, samplePreset());
    ASSERT_EQ(target.items.size(), 3u);
    EXPECT_EQ(target.items[0].text, "held");
    EXPECT_EQ(target.items[1].text, "first");
    EXPECT_EQ(target.items[2].text, "second");
}

// An object id belongs to one object, not to its value. Copy construction gives the item, its
// transform and its outline new ids, assignment leaves the target's three ids as they were, and
// equality ignores ids altogether.
TEST(OverlayRecords, CopiesAndAssignmentsKeepTheirOwnIds)
{
    Item const source = sampleText("a");
    Item const copy(source);
    EXPECT_NE(copy.GetObjectId(), source.GetObjectId());
    EXPECT_NE(copy.transform.GetObjectId(), source.transform.GetObjectId());
    EXPECT_NE(copy.outline.GetObjectId(), source.outline.GetObjectId());
    EXPECT_TRUE(copy == source);

    Item target;
    // The ids are saved before the assignment, since afterwards there would be nothing left to
    // compare them with.
    auto const ids = std::make_tuple(target.GetObjectId(), target.transform.GetObjectId(),
                                     target.outline.GetObjectId());
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(std::make_tuple(target.GetObjectId(), target.transform.GetObjectId(), target.outline.GetObjectId()),
              ids);
}

TEST(OverlayRecords, ItemEqualityField)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        char const* name;
        // Captureless lambdas convert to this plain function pointer. Each one edits a pair of
        // items that start out equal.
        void (*change)(Item&, Item&);
        bool equal;
    };
    // The first three rows mark out the width tolerance. A gap of 1e-11 passes at 100, where it is
    // about 1e-13 of the value, but not at 0, where only the smaller gap of 1e-13 passes. The
    // tolerance therefore grows with the size of the numbers.
    std::vector<Case> const cases = {
        {"width 100 and 100 + 1e-11", [](Item& a, Item& b) { a.textWidth = 100.0; b.textWidth = 100.0 + 1e-11; }, true},
        {"width 0 and 1e-13", [](Item& a, Item& b) { a.textWidth = 0.0; b.textWidth = 1e-13; }, true},
        {"width 0 and 1e-11", [](Item& a, Item& b) { a.textWidth = 0.0; b.textWidth = 1e-11; }, false},
        {"radius 1.2 and -1.2", [](Item& a, Item& b) { a.arcRadius = 1.2; b.arcRadius = -1.2; }, false},
        {"edit time", [](Item&, Item& b) { b.editTime = 2.0; }, false},
        {"type", [](Item&, Item& b) { b.type = Item::SvgType; }, false},
        {"text", [](Item&, Item& b) { b.text += " "; }, false},
        {"role", [](Item&, Item& b) { b.scriptRole = "Fade"; }, false},
        {"transform", [](Item&, Item& b) { b.transform.m31 += 1.0; }, false},
        {"outline colour", [](Item&, Item& b) { b.outline.color = 0xff00ff00u; }, false},
        {"outline width", [](Item&, Item& b) { b.outline.width = 3; }, false},
        {"outline enabled", [](Item&, Item& b) { b.outline.enabled = false; }, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Item a = sampleText("a");
        Item b = sampleText("a");
        c.change(a, b);
        EXPECT_EQ(a == b, c.equal);
    }

    Item a = sampleText("a");
    a.editTime = nan;
    Item b = sampleText("a");
    b.editTime = nan;
    EXPECT_FALSE(a == b) << "a NaN edit time never compares equal";
    // NaN is unequal even to itself, so this holds only because an object compared with itself
    // counts as equal whatever its fields contain.
    EXPECT_TRUE(a == a) << "the same object is equal";
}

TEST(OverlayRecords, PresetEqualityLeavesOutNameAndDescription)
{
    Preset const preset = samplePreset();
    Preset renamed = samplePreset();
    renamed.tag = "Other";
    renamed.description = "Desc Other";
    EXPECT_TRUE(renamed == preset);

    Preset reordered = samplePreset();
    // The same two items in another order make a different preset.
    std::swap(reordered.items[0], reordered.items[1]);
    EXPECT_FALSE(reordered == preset);

    Preset fewer = samplePreset();
    fewer.items.pop_back();
    EXPECT_FALSE(fewer == preset);

    Preset otherScript = samplePreset();
    otherScript.scriptId = "Credits";
    EXPECT_FALSE(otherScript == preset);

    Preset nearlySameSpeed = samplePreset();
    // The speed is compared with a tolerance too: a gap of 1e-13 at 2.0 counts as equal, a gap of
    // 0.001 does not.
    nearlySameSpeed.scriptSpeed = 2.0 + 1e-13;
    EXPECT_TRUE(nearlySameSpeed == preset);
    nearlySameSpeed.scriptSpeed = 2.001;
    EXPECT_FALSE(nearlySameSpeed == preset);
}

} // namespace
