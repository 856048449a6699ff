/*
 * Pins down the text the logger prints for records, single values and containers. The helpers
 * compute the expected ids and tags from the live objects, since neither is fixed between runs,
 * and two wrappers collect the output of hashDump and fullDump in a string. The logger remembers
 * across calls which objects it has printed, even when each call has a new stream. The order of
 * dumps within a test therefore matters, and each test starts with records of its own.
 */
#include "TestRecords.h"

#include "serialize/FormatterLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace SerializeTest {
namespace {

using Serialize::FormatterLog;
using Serialize::ILogger;

// A record's tag comes from its id. Passing the record's address instead would pick the overload
// below and give another tag.
std::string tag(Serialize::ISerializable const& object)
{
    return FormatterLog::hash(object.GetObjectId().value());
}

// For things without an id, such as images and raw pointers, the address is hashed.
std::string tag(void const* address)
{
    return FormatterLog::hash(reinterpret_cast<std::uintptr_t>(address));
}

std::string oid(Serialize::ISerializable const& object)
{
    return std::to_string(object.GetObjectId().value());
}

std::string hashDump(Serialize::ISerializable const* object)
{
    std::ostringstream stream;
    ILogger::hashDump(stream, object);
    return stream.str();
}

std::string fullDump(Serialize::ISerializable const* object)
{
    std::ostringstream stream;
    ILogger::fullDump(stream, object);
    return stream.str();
}

TEST(LogDump, TagsAreFourLettersOfTheValue)
{
    // Zero has a fixed text that no other tag can equal, because U lies outside the letters A to
    // P.
    std::vector<std::pair<std::uint64_t, std::string>> const tags{
        {0, "NULL"}, {1, "KCFN"}, {16, "EGBD"}, {0x1234, "CEMD"}};
    for (auto const& [value, text] : tags)
        EXPECT_EQ(FormatterLog::hash(value), text) << value;
    std::string const wide = FormatterLog::hash(0xFEDCBA9876543210ULL);
    EXPECT_EQ(wide.size(), 4u);
    // Four places of sixteen letters give 65536 tags, so a tag is a short hint and two values may
    // share one.
    EXPECT_EQ(wide.find_first_not_of("ABCDEFGHIJKLMNOP"), std::string::npos);
}

TEST(LogDump, FirstDumpPrintsTheBodyThenOnlyTheTagUntilAFullDump)
{
    Box box;
    box.bottom = 10.0;
    box.right = 20.0;
    // The fields follow the order of Box::InteractionWithArchive, not that of the declarations.
    std::string const body =
        " { <Test::Box oid=" + oid(box) + "> top: 0 left: 0 bottom: 10 right: 20 /<Test::Box> }";

    EXPECT_EQ(hashDump(&box), body + " #" + tag(box));
    EXPECT_EQ(hashDump(&box), " #" + tag(box));
    // A full dump prints the body again although the box is known, and the next hashDump is back
    // to the tag alone.
    EXPECT_EQ(fullDump(&box), body + " #" + tag(box));
    EXPECT_EQ(hashDump(&box), " #" + tag(box));
}

TEST(LogDump, ObjectsReachedThroughPointersPrintOnceThenAsTags)
{
    Node first;
    Node second;
    first.label = "first";
    second.label = "second";
    first.next = &second;

    std::string const secondBody = " { <Test::Node oid=" + oid(second)
                                   + "> label: second next: #NULL other: #NULL sample: #NULL /<Test::Node> }";
    std::string const firstBody = " { <Test::Node oid=" + oid(first) + "> label: first next: #" + tag(second)
                                  + " other: #NULL sample: #NULL /<Test::Node> }";
    // The next field shows only a tag; the body of second follows once the body of first is
    // closed, and the tag of first ends the text.
    EXPECT_EQ(hashDump(&first), firstBody + secondBody + " #" + tag(first));
    // Only the object asked for is printed again. The second node was reached through a pointer
    // and is known by now, so its tag has to do.
    EXPECT_EQ(fullDump(&first), firstBody + " #" + tag(first));
}

TEST(LogDump, FullDumpReprintsPartsOfPartsInFull)
{
    Nest nest;
    std::string const first = hashDump(&nest);
    EXPECT_NE(first.find("{ <Test::Box oid=" + oid(nest.inner.frame) + ">"), std::string::npos) << first;
    // Parts held by value are treated differently from pointers: the box two levels down is
    // printed again with its owner, which makes both texts equal.
    EXPECT_EQ(fullDump(&nest), first);
}

TEST(LogDump, ValueKindsPrintTheirShortForms)
{
    Types::String const title(QStringLiteral("Héllo"));
    Types::Image const image;
    Scalars scalars;
    scalars.flag = true;
    scalars.text = "plain";
    scalars.image = &image;
    scalars.title = &title;
    scalars.id = Serialize::ObjectId(1);

    std::string const text = hashDump(&scalars);
    // The flag prints as a letter, the enum as its number, the image as & with the tag of its
    // address, and the id as the tag of 1.
    EXPECT_NE(text.find(" flag: Y count: 0 big: 0 huge: 0 text: plain colour: 1 image: &" + tag(&image)
                        + " title: Héllo id: #KCFN /<Test::Scalars> }"),
              std::string::npos)
        << text;

    // A null string has its own form, unlike the #NULL of a null record pointer.
    Sample sample;
    EXPECT_NE(hashDump(&sample).find(" ratio: 0 title: <NULL> /<Test::Sample> }"), std::string::npos);
}

TEST(LogDump, ContainersPrintTheirCountAndItems)
{
    Collections collections;
    collections.numbers = {1, 2};
    std::string const text = hashDump(&collections);
    // A comma and a space follow each item, the last one included, and an empty container prints
    // just its count.
    EXPECT_NE(text.find(" numbers: [(2) Data: 1,  Data: 2,  ] words: [(0) ]"), std::string::npos) << text;
}

TEST(LogDump, RawPointerTablesAreLoggedButNotArchived)
{
    // The set of targets is ordered by address. Two elements of one array have a known order,
    // which makes the expected text predictable.
    int targets[2] = {0, 0};
    int source = 0;
    Links links;
    links.anchor = &source;
    links.src2tgt[&source] = {&targets[0], &targets[1]};

    std::string const text = hashDump(&links);
    EXPECT_NE(text.find(" weight: 0 anchor: ?" + tag(&source) + " src2tgt: [(1) Key: ?" + tag(&source)
                        + " Value: [(2) Data: ?" + tag(&targets[0]) + ",  Data: ?" + tag(&targets[1]) + ",  ],  ]"),
              std::string::npos)
        << text;
}

TEST(LogDump, BasePartsPrintAsNestedBodies)
{
    Star star;
    star.layer = 1;
    star.corners = 5;
    star.sharpness = 0.5;
    std::string const id = oid(star);
    // One record has one id, so all three nested bodies show the same oid, and its tag is printed
    // once at the end.
    EXPECT_EQ(hashDump(&star), " { <Test::Star oid=" + id + "> BaseOfObject: { <Test::Polygon oid=" + id
                                   + "> BaseOfObject: { <Test::Shape oid=" + id
                                   + "> layer: 1 /<Test::Shape> } corners: 5 /<Test::Polygon> } sharpness: 0.5"
                                     " /<Test::Star> } #"
                                   + tag(star));
}

TEST(LogDump, NullObjectsAndRawPointersPrintTags)
{
    EXPECT_EQ(hashDump(nullptr), " #NULL");
    EXPECT_EQ(fullDump(nullptr), " #NULL");

    int value = 0;
    std::ostringstream stream;
    ILogger::hashDump(stream, static_cast<void const*>(&value));
    EXPECT_EQ(stream.str(), " ?" + tag(&value));
}

} // namespace
} // namespace SerializeTest
