/*
 * Checks how archives are read when they differ from what the writer gives: fields moved, missing,
 * mistyped or out of range, items out of order, damaged documents and deep nesting. The archive
 * tests build or alter XML text, read it into a record and compare the fields with expected values
 * or defaults. The fixture tests drive the parser directly, asking for a name and then for a
 * value. Where reading gives nothing or fails, a count of live records shows whether objects were
 * left behind.
 */
#include "TestRecords.h"
#include "XmlArchive.h"

#include "serialize/Errors.h"
#include "serialize/LocalContentExtractor.h"
#include "serialize/ObjectStorage.h"
#include "serialize/ParserQDS.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace SerializeTest {
namespace {

using Serialize::ObjectStorage;

// Well-formed fields for Test::Sample, kept apart so that the cases can reorder or drop them.
QString const g_total = QStringLiteral(R"(<total type="int32_t" value="7"/>)");
QString const g_ratio = QStringLiteral(R"(<ratio type="double" value="0.5" binaryData="P+AAAAAAAAA="/>)");
QString const g_title = QStringLiteral(R"(<title type="StringPtr" isNull="0" value="Hi"/>)");

// One body for Test::Sample and the values expected after reading it.
struct SampleCase
{
    char const* name;
    QString fields;
    int total;
    double ratio;
    // No value means that the title pointer must stay null, which differs from a pointer to an
    // empty string.
    std::optional<QString> title;
};

TEST(XmlReader, FieldsAreFoundByNameAndTypeWhereverTheyStand)
{
    // A field that cannot be read shows its default: 0, 0.0 or a null title. For example,
    // 2147483648 is one above the largest int32_t, so total stays 0 instead of wrapping. A total
    // written as a double has the right name but the wrong type, so it counts as missing, while
    // the ratio after it is still found.
    SampleCase const cases[] = {
        {"as written", g_total + g_ratio + g_title, 7, 0.5, QStringLiteral("Hi")},
        {"reordered", g_title + g_ratio + g_total, 7, 0.5, QStringLiteral("Hi")},
        {"a field missing keeps its default", g_title + g_total, 7, 0.0, QStringLiteral("Hi")},
        {"an extra field is skipped",
         QStringLiteral(R"(<colour type="int32_t" value="3"/><frame type="Test::Box" objectId="9"><top type="double" binaryData="P+AAAAAAAAA="/></frame>)")
             + g_total + g_ratio + g_title,
         7, 0.5, QStringLiteral("Hi")},
        {"another type is dropped",
         QStringLiteral(R"(<total type="double" value="7" binaryData="QBwAAAAAAAA="/>)") + g_ratio, 0, 0.5, std::nullopt},
        {"a number that does not parse keeps the default",
         QStringLiteral(R"(<total type="int32_t" value="seven"/><ratio type="double" value="0.5"/>)"), 0, 0.0,
         std::nullopt},
        {"out of range keeps the default", QStringLiteral(R"(<total type="int32_t" value="2147483648"/>)"), 0, 0.0,
         std::nullopt},
        {"the bits count, not the text", QStringLiteral(R"(<ratio type="double" value="9" binaryData="wAQAAAAAAAA="/>)"),
         0, -2.5, std::nullopt},
        {"bits longer than a double's are none",
         QStringLiteral(R"(<ratio type="double" binaryData="QAAAAAAAAABAAAAAAAAAAA=="/>)"), 0, 0.0, std::nullopt},
        {"isNull 0 without value is null", QStringLiteral(R"(<title type="StringPtr" isNull="0"/>)"), 0, 0.0,
         std::nullopt},
        {"isNull 2 is null", QStringLiteral(R"(<title type="StringPtr" isNull="2" value="Hi"/>)"), 0, 0.0,
         std::nullopt},
        {"an empty text", QStringLiteral(R"(<title type="StringPtr" isNull="0" value=""/>)"), 0, 0.0, QString("")},
        {"text, comments and instructions are ignored",
         QStringLiteral("words<!-- a comment --><?tool hint?>") + g_total + QStringLiteral("more words"), 7, 0.0,
         std::nullopt},
    };
    for (SampleCase const& c : cases) {
        // Names the case in a failure message, since all cases share the checks below.
        SCOPED_TRACE(c.name);
        // A new storage for each case, because the archives all use the same object ids.
        ObjectStorage storage;
        std::unique_ptr<Sample> const sample = readXmlAs<Sample>(archiveOf("Test::Sample", c.fields), storage);
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->total, c.total);
        EXPECT_EQ(sample->ratio, c.ratio);
        // Stops the test on a mismatch, so the dereference below happens only when both sides hold
        // a title.
        ASSERT_EQ(sample->title != nullptr, c.title.has_value());
        if (c.title) {
            EXPECT_EQ(*sample->title, *c.title);
        }
    }
}

TEST(XmlReader, ItemsStandInAnyOrderAndOnlyThoseTheDocumentHoldsAreRead)
{
    // Reads a body with the given array text and returns its numbers. A failed read gives {-1},
    // which no expectation below uses, so it cannot pass for an empty array.
    auto const numbersOf = [](QString const& array) {
        ObjectStorage storage;
        std::unique_ptr<Collections> const collections
            = readXmlAs<Collections>(archiveOf("Test::Collections", array), storage);
        return collections ? collections->numbers : std::deque<int>{-1};
    };
    auto const item = [](int index, int value) {
        return QStringLiteral(R"(<Item type="Item" index="%1"><Data type="int32_t" value="%2"/></Item>)")
            .arg(index)
            .arg(value);
    };
    // The declared size is text, so a test can state a count that is wrong or no number at all.
    auto const numbers = [](QString const& size, QString const& items) {
        return QStringLiteral(R"(<numbers type="Array" size="%1">%2</numbers>)").arg(size, items);
    };
    EXPECT_EQ(numbersOf(numbers("3", item(3, 30) + item(1, 10) + item(2, 20))), (std::deque<int>{10, 20, 30}));
    // With no array element at all, the container stays empty.
    EXPECT_EQ(numbersOf(QString()), std::deque<int>{});
    // A count the items do not back adds nothing.
    EXPECT_EQ(numbersOf(numbers("2000000000", item(1, 10) + item(2, 20))), (std::deque<int>{10, 20}));
    // A size that does not parse counts as none, so the item that is present is not read.
    EXPECT_EQ(numbersOf(numbers("many", item(1, 10))), std::deque<int>{});
    // Items are matched by the index as the writer spells it.
    EXPECT_EQ(numbersOf(numbers("1", QStringLiteral(R"(<Item type="Item" index="01"><Data type="int32_t" value="10"/></Item>)"))),
              std::deque<int>{0});
}

TEST(XmlReader, MissingBasePartLeavesItsFieldsAndTheFieldsAfterItAreFound)
{
    // The body holds only the field of Star itself, with no BaseOfObject element. The fields of
    // the base classes must keep 0, and the failed search for the base part must not use up or
    // hide sharpness.
    ObjectStorage storage;
    std::unique_ptr<Star> const star = readXmlAs<Star>(
        archiveOf("Test::Star", QStringLiteral(R"(<sharpness type="double" binaryData="QAAAAAAAAAA="/>)")), storage);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->layer, 0);
    EXPECT_EQ(star->corners, 0);
    EXPECT_EQ(star->sharpness, 2.0);
}

TEST(XmlReader, AnyDocumentElementIsReadAndAnEmptyDocumentHoldsNothing)
{
    QByteArray renamed = archiveOf("Test::Sample", g_total);
    // Both tags are renamed together, so the document stays well-formed and only the name of its
    // outer element changes.
    renamed.replace("<Archive>", "<Other>").replace("</Archive>", "</Other>");
    ObjectStorage storage;
    std::unique_ptr<Sample> const sample = readXmlAs<Sample>(renamed, storage);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->total, 7);

    // Taken while sample is still alive, so the comparison below shows only what the empty read
    // adds. An empty document gives a null root and does not throw.
    int const alive = LiveCount::alive();
    EXPECT_EQ(readXml(QByteArray(), storage), nullptr);
    EXPECT_EQ(LiveCount::alive(), alive);
}

// Gives a test direct access to a parser over a short document, without a deserializer or
// predeclarations.
class XmlParser : public testing::Test
{
protected:
    // The returned reference is valid until the next call, which replaces the parser, or until the
    // test ends.
    Serialize::ParserQDS& parse(QByteArray const& document)
    {
        m_parser = std::make_unique<Serialize::ParserQDS>(document, m_extractor, m_storage);
        return *m_parser;
    }

private:
    QMap<QString, QByteArray> const m_images;
    Serialize::LocalContentExtractor m_extractor{m_images};
    ObjectStorage m_storage;
    // Declared last, so it is destroyed before the extractor and the storage it was built with.
    std::unique_ptr<Serialize::ParserQDS> m_parser;
};

// Each value read is preceded by its name, and an element that was taken is not offered again. The
// third request for x therefore finds nothing and leaves its variable alone.
TEST_F(XmlParser, TheSameNameAskedTwiceTakesTheFirstThenTheSecondElement)
{
    Serialize::ParserQDS& parser
        = parse(R"(<Archive><x type="int32_t" value="1"/><x type="int32_t" value="2"/></Archive>)");
    int first = 0;
    int second = 0;
    // Set to a value that the document does not hold, so an untouched variable can be told from
    // one that was read.
    int third = -1;
    parser.read(Serialize::Name("x"));
    parser.read(first);
    parser.read(Serialize::Name("x"));
    parser.read(second);
    parser.read(Serialize::Name("x"));
    parser.read(third);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, -1);
}

TEST_F(XmlParser, ReadsInsideAMissingElementFindNothingUntilItsEnd)
{
    // The document has x and y but no box. Looking for x between the start and end of the missing
    // box must not reach the outer x, or a missing part would take fields from its owner.
    Serialize::ParserQDS& parser
        = parse(R"(<Archive><x type="int32_t" value="1"/><y type="int32_t" value="2"/></Archive>)");
    Serialize::ObjectId const id;
    // Kept in a named variable because the matching BodyEnd below takes its address.
    Serialize::BodyStart const missing("Test::Box", &id);
    int inside = -1;
    int after = -1;
    parser.read(Serialize::Name("box"));
    parser.read(missing);
    parser.read(Serialize::Name("x"));
    parser.read(inside);
    // Ends the missing part, after which names are searched in the outer element again and y is
    // found with the value 2.
    parser.read(Serialize::BodyEnd(&missing));
    parser.read(Serialize::Name("y"));
    parser.read(after);
    EXPECT_EQ(inside, -1);
    EXPECT_EQ(after, 2);
}

// Documents the reader must refuse as a whole rather than read in part.
TEST(XmlReader, DamagedDocumentsFailCleanly)
{
    Types::String const title(QStringLiteral("Hi"));
    Sample sample;
    sample.title = &title;
    // The two nodes point at each other, so the archive holds a cycle and several bodies, and a
    // cut can fall between or inside them.
    Node first;
    Node second;
    first.next = &second;
    second.next = &first;
    first.sample = &sample;
    QByteArray const whole = writeXml(&first);
    // The length up to and including the last closing bracket. Whatever follows it is not needed
    // for a complete document, so cuts are tried from 1 to complete - 1. Length 0 is left out
    // because an empty document is read as a null root, not refused.
    int const complete = whole.lastIndexOf('>') + 1;

    std::vector<QByteArray> documents;
    // Every cut of a document, at any byte, is refused.
    for (int length = 1; length < complete; ++length)
        documents.push_back(whole.left(length));
    // The last text is well-formed, but its value comes from nested entities: b is four times a,
    // so 32 characters from a short reference. It has to be refused as well.
    for (char const* text : {
             "not xml at all",
             "   ",
             "<?xml version=\"1.0\"?>",
             "<Archive><RootRef type=\"ObjectRef\" value=\"1\"></Archive>",
             "<Archive/><Archive/>",
             "<Archive><x value=\"a<b\"/></Archive>",
             "<Archive><x value=\"&undeclared;\"/></Archive>",
             "<!DOCTYPE Archive [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><Archive><x value=\"&b;\"/></Archive>",
         })
        documents.emplace_back(text);

    // Counted after the originals above exist, so they cancel out and a difference means that a
    // refused document left records alive.
    int const alive = LiveCount::alive();
    for (QByteArray const& document : documents) {
        SCOPED_TRACE(document.toStdString());
        ObjectStorage storage;
        EXPECT_THROW(readXml(document, storage), Serialize::MalformedArchive);
        EXPECT_EQ(LiveCount::alive(), alive);
    }

    // The counterpart to the cuts: the same bytes up to the last bracket must read in full, which
    // shows that the limit used above is exact.
    ObjectStorage storage;
    std::unique_ptr<Node> const copy = readXmlAs<Node>(whole.left(complete), storage);
    ASSERT_NE(copy, nullptr);
    // Only the root is owned by copy. The other node and the sample are reached through plain
    // pointers, so they are given owners here.
    std::unique_ptr<Node const> const copiedSecond(copy->next);
    std::unique_ptr<Sample const> const copiedSample(copy->sample);
    // The cycle closes on the copied root itself and not on a second copy of it.
    EXPECT_EQ(copiedSecond->next, copy.get());
}

TEST(XmlReader, NestingIsBoundedBeforeAnythingIsRead)
{
    // Puts the given number of nested unknown elements in front of total. Reading total afterwards
    // shows that the whole nest was skipped.
    auto const nested = [](int levels) {
        QString open;
        QString close;
        for (int i = 0; i < levels; ++i) {
            open += QStringLiteral("<deep>");
            close += QStringLiteral("</deep>");
        }
        return archiveOf("Test::Sample", open + close + g_total);
    };
    // The document element, the body and the levels below it.
    int const allowed = Serialize::ParserQDS::maxDepth - 2;
    ObjectStorage storage;
    std::unique_ptr<Sample> const sample = readXmlAs<Sample>(nested(allowed), storage);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->total, 7);
    EXPECT_THROW(readXml(nested(allowed + 1), storage), Serialize::MalformedArchive);
    // Far beyond the limit, the result must be the same exception and not an exhausted stack.
    EXPECT_THROW(readXml(nested(100000), storage), Serialize::MalformedArchive);
}

} // namespace
} // namespace SerializeTest
