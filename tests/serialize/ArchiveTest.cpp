/*
 * Writes small graphs of records into a list of tokens and reads them back, checking both the
 * tokens and the copies. An archive starts with a table of the objects it holds, followed by the
 * bodies of the separate objects and last by a reference to the root. Pointers to records are
 * written as ids, so sharing and cycles survive, while parts held by value are nested in their
 * holder's body. Reading makes new objects with new ids. The tests own what they get back and
 * delete each separately written record themselves.
 */
#include "RecordingArchive.h"
#include "TestRecords.h"

#include "serialize/ObjectStorage.h"
#include "serialize/Predeclarator.h"
#include "serialize/Resolver.h"
#include "serialize/SerializerFake.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace SerializeTest {
namespace {

using Serialize::ObjectId;
using Serialize::ObjectStorage;
using Strings = std::vector<std::string>;

// Gives the text that describe() uses for a reference; a null pointer appears as "#0".
std::string ref(Serialize::ISerializable const& object)
{
    return "#" + std::to_string(object.GetObjectId().value());
}

template <class T>
T* readRoot(Recording const& tokens, ObjectStorage& storage)
{
    // The caller owns the result. A null root passes through as null without a failure, so the
    // caller has to check it; a root of another type fails here.
    Serialize::ISerializable* const root = readArchive(tokens, storage);
    T* const typed = dynamic_cast<T*>(root);
    EXPECT_EQ(typed != nullptr, root != nullptr);
    return typed;
}

TEST(Archive, NullRootWritesAnEmptyTableAndReadsBackAsNull)
{
    Recording const tokens = writeArchive(nullptr);
    EXPECT_EQ(describe(tokens), (Strings{"{Predeclarator", "predeclarations:", "[0", "]", "}", "#0"}));

    // Counted before the read, so the comparison shows that reading a null root leaves no record
    // alive.
    int const alive = LiveCount::alive();
    ObjectStorage storage;
    EXPECT_EQ(readArchive(tokens, storage), nullptr);
    EXPECT_EQ(LiveCount::alive(), alive);
}

TEST(Archive, RecordOfTheFieldListPatternRoundTrips)
{
    Types::String const title(QStringLiteral("Hello"));
    Sample sample;
    sample.total = 7;
    sample.ratio = 0.25;
    sample.title = &title;

    Recording const tokens = writeArchive(&sample);
    EXPECT_EQ(topLevel(tokens), (Strings{"Predeclarator", "Test::Sample", ref(sample)}));
    EXPECT_EQ(describeBody(tokens, "Test::Sample"),
              (Strings{"{Test::Sample", "total:", "7", "ratio:", "0.25", "title:", "\"Hello\"", "}"}));
    // The table names each object's type and id before any body comes. poid is "#0" because no
    // other object holds the sample, and refs is empty because it holds no parts. The title gets
    // no entry: its text stands in the sample's body.
    EXPECT_EQ(describeBody(tokens, "Predeclarator"),
              (Strings{"{Predeclarator", "predeclarations:", "[1", "(1", "Data:", "{Predeclare", "typeName:",
                       "'Test::Sample'", "oid:", ref(sample), "poid:", "#0", "refs:", "[0", "]", "}", ")", "]",
                       "}"}));

    ObjectStorage storage;
    std::unique_ptr<Sample> const copy(readRoot<Sample>(tokens, storage));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetObjectId(), sample.GetObjectId());
    EXPECT_EQ(copy->total, 7);
    EXPECT_EQ(copy->ratio, 0.25);
    ASSERT_NE(copy->title, nullptr);
    // The string is a new one with equal text, not a pointer back to the original.
    EXPECT_NE(copy->title, &title);
    EXPECT_EQ(*copy->title, QStringLiteral("Hello"));
}

TEST(Archive, SharedTargetIsWrittenOnceAndReadBackShared)
{
    Node first;
    Node target;
    first.label = "first";
    target.label = "target";
    first.next = &target;
    first.other = &target;

    Recording const tokens = writeArchive(&first);
    // Two fields point to the target, but only two node bodies follow the table: one for the root
    // and one for the target.
    EXPECT_EQ(topLevel(tokens), (Strings{"Predeclarator", "Test::Node", "Test::Node", ref(first)}));
    EXPECT_EQ(describeField(tokens, "next"), Strings{ref(target)});
    EXPECT_EQ(describeField(tokens, "other"), Strings{ref(target)});

    ObjectStorage storage;
    std::unique_ptr<Node> const copy(readRoot<Node>(tokens, storage));
    ASSERT_NE(copy, nullptr);
    // A node does not delete what it points to, so the test takes over the target. Only next is
    // wrapped; other is the same address, and a second owner would delete it twice.
    std::unique_ptr<Node const> const copiedTarget(copy->next);
    ASSERT_NE(copiedTarget, nullptr);
    EXPECT_EQ(copy->other, copiedTarget.get());
    EXPECT_NE(copiedTarget.get(), &target);
    EXPECT_EQ(copiedTarget->label, "target");
}

TEST(Archive, CycleReadsBackAsACycle)
{
    Node first;
    Node second;
    first.label = "first";
    second.label = "second";
    first.next = &second;
    second.next = &first;

    Recording const tokens = writeArchive(&first);
    EXPECT_EQ(topLevel(tokens), (Strings{"Predeclarator", "Test::Node", "Test::Node", ref(first)}));

    int const alive = LiveCount::alive();
    ObjectStorage storage;
    std::unique_ptr<Node> const copy(readRoot<Node>(tokens, storage));
    ASSERT_NE(copy, nullptr);
    std::unique_ptr<Node const> const copiedSecond(copy->next);
    // Exactly two new records: following second.next back to the first must find the object
    // already made, not create a third.
    EXPECT_EQ(LiveCount::alive(), alive + 2);
    EXPECT_EQ(copiedSecond->label, "second");
    EXPECT_EQ(copiedSecond->next, copy.get());
}

// The second node makes sure that a root given by reference also has its pointers followed, as
// with a pointer root.
TEST(Archive, RootGivenByValueIsWrittenAsByPointer)
{
    Node first;
    Node second;
    first.next = &second;
    // Only the table and its entries, made afresh for each write, have other ids.
    auto const withoutTableIds = [](Recording tokens) {
        for (Token& token : tokens) {
            if (token.kind == Token::Kind::BodyStart && (token.text == "Predeclarator" || token.text == "Predeclare"))
                token.natural = 0;
        }
        return describe(tokens);
    };
    EXPECT_EQ(withoutTableIds(writeArchiveByValue(first)), withoutTableIds(writeArchive(&first)));
}

// The dry run writes no archive; it only fills the table. That makes it possible to check the
// entries directly before looking at the tokens of a real write.
TEST(Archive, PartsHeldByValueArePredeclaredUnderTheirHolderAndNestedInItsBody)
{
    Holder holder;
    holder.boxes.resize(1);
    Serialize::Resolver seen;
    Serialize::Predeclarator table;
    Serialize::SerializerFake<Serialize::ISerializer> dryRun(seen, table);
    dryRun.operator&(&holder);

    // The holder, its frame, one box and second make 1 + 1 + 1 + 1 = 4 entries.
    ASSERT_EQ(table.predeclarations.size(), 4u);
    Serialize::Predeclare const& entry = table.predeclarations.front();
    EXPECT_EQ(entry.typeName, "Test::Holder");
    EXPECT_EQ(entry.oid, holder.GetObjectId());
    EXPECT_TRUE(entry.poid.isNull());
    // The order matters: refs lists the parts in the order of the holder's fields, with the
    // container's elements in the place of the container.
    std::deque<ObjectId> const parts{holder.frame.GetObjectId(), holder.boxes[0].GetObjectId(),
                                     holder.second.GetObjectId()};
    EXPECT_EQ(entry.refs, parts);
    for (ObjectId const part : parts) {
        ASSERT_NE(table.find(part), nullptr);
        EXPECT_EQ(table.find(part)->typeName, "Test::Box");
        EXPECT_EQ(table.find(part)->poid, holder.GetObjectId());
    }

    Recording const tokens = writeArchive(&holder);
    // The boxes have entries in the table but no bodies of their own at the top level; they stand
    // inside the holder's body.
    EXPECT_EQ(topLevel(tokens), (Strings{"Predeclarator", "Test::Holder", ref(holder)}));
    EXPECT_EQ(describeField(tokens, "frame"),
              (Strings{"{Test::Box", "top:", "0", "left:", "0", "bottom:", "0", "right:", "0", "}"}));
}

TEST(Archive, DryRunRefusesARootGivenByValue)
{
    Box box;
    Serialize::Resolver seen;
    Serialize::Predeclarator table;
    Serialize::SerializerFake<Serialize::ISerializer> dryRun(seen, table);
    try {
        // The cast selects the overload that takes a reference to the interface, which is the one
        // that must throw for a root.
        dryRun.operator&(static_cast<Serialize::ISerializable const&>(box));
        FAIL() << "expected std::logic_error";
    } catch (std::logic_error const& error) {
        EXPECT_STREQ(error.what(), "Root object must be stored by pointer");
    }
}

TEST(Archive, PointerToAPartReadsBackAsPointerToTheCopiesPart)
{
    struct Case
    {
        char const* name;
        std::size_t boxCount;
        // Run on the original to choose the target, and on the copy to find the matching part
        // there.
        std::function<Box const*(Holder const&)> focus;
    };
    std::vector<Case> const cases{
        {"member", 0, [](Holder const& h) { return &h.frame; }},
        {"member after same-typed elements", 2, [](Holder const& h) { return &h.second; }},
        {"container element", 2, [](Holder const& h) { return &h.boxes[1]; }},
        {"null", 2, [](Holder const&) { return nullptr; }},
    };
    for (Case const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Holder holder;
        holder.frame.top = 1.0;
        // All parts get different values, 1, 2, 10 and 11, so parts that were swapped while
        // reading would show.
        holder.second.top = 2.0;
        for (std::size_t i = 0; i < testCase.boxCount; ++i) {
            holder.boxes.emplace_back();
            holder.boxes.back().top = 10.0 + static_cast<double>(i);
        }
        // Set only after the boxes are filled, since emplace_back may move the elements and leave
        // an earlier pointer dangling.
        holder.focus = testCase.focus(holder);

        ObjectStorage storage;
        std::unique_ptr<Holder> const copy(readRoot<Holder>(writeArchive(&holder), storage));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->frame.top, 1.0);
        EXPECT_EQ(copy->second.top, 2.0);
        ASSERT_EQ(copy->boxes.size(), testCase.boxCount);
        for (std::size_t i = 0; i < testCase.boxCount; ++i)
            EXPECT_EQ(copy->boxes[i].top, 10.0 + static_cast<double>(i));
        Box const* const expected = testCase.focus(*copy);
        EXPECT_EQ(copy->focus, expected);
    }
}

// The box belongs to another object than the one that points to it. The frame is the holder's
// first part and no elements stand before it, so it can be matched without doubt.
TEST(Archive, PointerToAPartReadBeforeItsHolderResolvesWhenTheMatchIsCertain)
{
    Holder holder;
    Viewer viewer;
    viewer.holder = &holder;
    viewer.box = &holder.frame;

    ObjectStorage storage;
    std::unique_ptr<Viewer> const copy(readRoot<Viewer>(writeArchive(&viewer), storage));
    ASSERT_NE(copy, nullptr);
    std::unique_ptr<Holder const> const copiedHolder(copy->holder);
    ASSERT_NE(copiedHolder, nullptr);
    EXPECT_EQ(copy->box, &copiedHolder->frame);
}

// In the holder's refs, second comes after two elements that are also of type Test::Box. Where the
// reader cannot tell which of them is meant, it must give null; a pointer to a wrong box would go
// unnoticed.
TEST(Archive, PointerToAPartThatElementsOfTheSameTypeHideReadsAsNullNotAsAnotherPart)
{
    Holder holder;
    holder.boxes.resize(2);
    Viewer viewer;
    viewer.holder = &holder;
    viewer.box = &holder.second;

    ObjectStorage storage;
    std::unique_ptr<Viewer> const copy(readRoot<Viewer>(writeArchive(&viewer), storage));
    ASSERT_NE(copy, nullptr);
    std::unique_ptr<Holder const> const copiedHolder(copy->holder);
    EXPECT_EQ(copy->box, nullptr);
}

TEST(Archive, BasePartsNestFromTheNearestBaseOutwardsWithTheObjectsId)
{
    Star star;
    star.layer = 3;
    star.corners = 5;
    star.sharpness = 0.5;

    Recording const tokens = writeArchive(&star);
    EXPECT_EQ(topLevel(tokens), (Strings{"Predeclarator", "Test::Star", ref(star)}));
    // Each body opens with its base part, before its own fields: Star holds Polygon, which holds
    // Shape. A reader must take them in this order.
    EXPECT_EQ(describeBody(tokens, "Test::Star"),
              (Strings{"{Test::Star", "BaseOfObject:", "{Test::Polygon", "BaseOfObject:", "{Test::Shape",
                       "layer:", "3", "}", "corners:", "5", "}", "sharpness:", "0.5", "}"}));
    // The three nested bodies are one object and so carry one id. The prefix test leaves out the
    // bodies of the table, which have ids of their own.
    for (Token const& token : tokens) {
        if (token.kind == Token::Kind::BodyStart && token.text.rfind("Test::", 0) == 0) {
            EXPECT_EQ(token.natural, star.GetObjectId().value()) << token.text;
        }
    }

    ObjectStorage storage;
    std::unique_ptr<Star> const copy(readRoot<Star>(tokens, storage));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->layer, 3);
    EXPECT_EQ(copy->corners, 5);
    EXPECT_EQ(copy->sharpness, 0.5);
}

TEST(Archive, EveryScalarKindRoundTrips)
{
    Types::Image const image;
    Scalars scalars;
    scalars.flag = true;
    // The numbers are chosen to break a narrower or wrongly signed type: 4000000000 does not fit a
    // signed 32-bit integer, -9000000000 needs more than 32 bits, and 18000000000000000000 is
    // above the signed 64-bit maximum.
    scalars.count = 4000000000u;
    scalars.big = -9000000000LL;
    scalars.huge = 18000000000000000000ULL;
    scalars.text = "line\nbreak";
    scalars.colour = Colour::Blue;
    scalars.image = &image;
    scalars.id = ObjectId(77);

    Recording const tokens = writeArchive(&scalars);
    // An enum is written as its number, not its name.
    EXPECT_EQ(describeField(tokens, "colour"), Strings{"7"});
    EXPECT_EQ(describeField(tokens, "id"), Strings{"#77"});

    ObjectStorage storage;
    std::unique_ptr<Scalars> const copy(readRoot<Scalars>(tokens, storage));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ(copy->count, 4000000000u);
    EXPECT_EQ(copy->big, -9000000000LL);
    EXPECT_EQ(copy->huge, 18000000000000000000ULL);
    EXPECT_EQ(copy->text, "line\nbreak");
    EXPECT_EQ(copy->colour, Colour::Blue);
    EXPECT_NE(copy->image, nullptr);
    EXPECT_NE(copy->image, &image);
    EXPECT_EQ(copy->title, nullptr);
    // An id held as a plain value is data and comes back unchanged, unlike the id of a record,
    // which is new after each read.
    EXPECT_EQ(copy->id, ObjectId(77));
}

TEST(Archive, EachReadCreatesNewObjects)
{
    Box box;
    Recording const tokens = writeArchive(&box);
    // Both reads use the same storage on purpose: what the first one left there must not make the
    // second return the same box.
    ObjectStorage storage;
    std::unique_ptr<Box> const first(readRoot<Box>(tokens, storage));
    std::unique_ptr<Box> const second(readRoot<Box>(tokens, storage));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->GetObjectId(), box.GetObjectId());
    EXPECT_NE(first->GetObjectId(), second->GetObjectId());
}

} // namespace
} // namespace SerializeTest
