/*
 * Checks the DOM helpers that search and extend a project archive, and the two ways of finding its
 * highest object id. The fixture parses one small archive and keeps handles to its parts; the
 * tests then insert effects or references through the helpers and read the result back from the
 * same tree. The remaining tests parse tiny documents of their own, many of them as parameter
 * rows, to pin down search order, the rule of exactly one archive, and the lowest id returned.
 */
#include "Project/Archive.h"
#include "Project/DomHelpers.h"

#include "ErrorLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace {

using ::testing::ElementsAre;

namespace Dom = Project::Dom;

// A clip with an "effects" array of three items, in an archive whose highest id is 40.
QByteArray const clipDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<Archive>
    <RootObject type="Predeclarator" objectId="39">
        <predeclarations type="Array" size="2">
            <Item type="Item" index="1"><Data type="Predeclare" objectId="38"/></Item>
            <Item type="Item" index="2"><Data type="Predeclare" objectId="37"/></Item>
        </predeclarations>
    </RootObject>
    <RootObject type="Timeline::Clip" objectId="40">
        <effects type="Array" size="3">
            <Item type="Item" index="1"><Data type="ObjectRef" value="5"/></Item>
            <Item type="Item" index="2"><Data type="ObjectRef" value="6"/></Item>
            <Item type="Item" index="3"><Data type="ObjectRef" value="7"/></Item>
        </effects>
    </RootObject>
    <RootObject type="Timeline::Clip" objectId="12"/>
    <RootRef type="ObjectRef" value="40"/>
</Archive>
)";

// QDomElement is a handle to a shared node, so the members see each change a helper makes to the
// document, and copies of them can be used to change it.
class DomHelpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(document.setContent(clipDocument));
        Dom::ArchiveElements const found = Dom::archiveElements(document, {"RootObject"});
        archive = found.archive;
        // This has to come before named[0] is read: without exactly one archive the named lists
        // are empty and the index would be out of range.
        ASSERT_FALSE(archive.isNull());
        objects = Dom::rootObjectsByType(found.named[0]);
        // value(0) gives a null element when the type is absent, where an index would be out of
        // range.
        predeclarations = Dom::firstBelow(objects.value("Predeclarator").value(0), "predeclarations");
    }

    // Takes the 1-based index that the archive itself uses. The search also counts Items nested in
    // other Items, so it fits only arrays whose entries hold none.
    QDomElement item(QDomElement const& array, int index) const
    {
        QDomNodeList const items = array.elementsByTagName("Item");
        return items.item(index - 1).toElement();
    }

    QDomDocument document;
    QDomElement archive;
    QMap<QString, QList<QDomElement>> objects;
    QDomElement predeclarations;
};

TEST_F(DomHelpers, groupRootObjectsByTypeInDocumentOrder)
{
    // The keys come sorted from the QMap; document order shows within one type, where id 40
    // precedes 12.
    EXPECT_THAT(objects.keys(), ElementsAre("Predeclarator", "Timeline::Clip"));
    ASSERT_EQ(objects.value("Timeline::Clip").size(), 2);
    EXPECT_EQ(objects.value("Timeline::Clip")[0].attribute("objectId"), "40");
    EXPECT_EQ(objects.value("Timeline::Clip")[1].attribute("objectId"), "12");
}

TEST_F(DomHelpers, insertEffectsWithTwoFreshIdsEach)
{
    // The highest id in the document is 40, so the first insert takes 41 for the effect and 42 for
    // its predeclaration, and the second takes 43 and 44. The call returns the effect's id.
    Dom::ObjectIds ids(Archive::getMaxObjectId(document.toByteArray(1)));
    Dom::NewEffect transpose;
    transpose.archiveName = "Effect::Transpose";
    transpose.kindId = 35;
    transpose.tag = "effect_transpose";
    transpose.uniqueId = 35;
    // The one field is passed to both inserts; the checks below look at the body of the second.
    transpose.ownFields << Dom::makeField(document, "angle", "int32_t", "-450");

    EXPECT_EQ(Dom::insertEffect(document, archive, predeclarations, ids, transpose), 41);
    EXPECT_EQ(Dom::insertEffect(document, archive, predeclarations, ids, transpose), 43);

    // A new body goes to the very end of the archive, here even after the RootRef.
    QDomElement const body = archive.lastChildElement();
    EXPECT_EQ(body.tagName(), "RootObject");
    EXPECT_EQ(body.attribute("type"), "Effect::Transpose");
    EXPECT_EQ(body.attribute("objectId"), "43");
    QDomElement const videoEffect = body.firstChildElement();
    EXPECT_EQ(videoEffect.tagName(), "BaseOfObject");
    EXPECT_EQ(videoEffect.attribute("type"), "Effect::VideoEffect");
    // The base part repeats the id of the object it belongs to and uses up none of its own.
    EXPECT_EQ(videoEffect.attribute("objectId"), "43");
    QDomElement const effectObject = videoEffect.firstChildElement();
    EXPECT_EQ(effectObject.attribute("type"), "Effect::Object");
    QStringList fields;
    // Joining name, type and value lets one comparison check the order and the content of the
    // fields, and that there are no others. The description was never set and comes out empty.
    for (QDomElement field = effectObject.firstChildElement(); !field.isNull(); field = field.nextSiblingElement())
        fields << field.tagName() + "=" + field.attribute("type") + ":" + field.attribute("value");
    EXPECT_EQ(fields, (QStringList{"id=uint32_t:35", "tag=String:effect_transpose", "uniqueId=uint32_t:35",
                                   "description=String:"}));
    // The effect's own fields follow the base part as its siblings.
    QDomElement const angle = videoEffect.nextSiblingElement();
    EXPECT_EQ(angle.tagName(), "angle");
    EXPECT_EQ(angle.attribute("value"), "-450");
    EXPECT_TRUE(angle.nextSiblingElement().isNull());

    // Two entries were there and each insert adds one, so the size attribute must grow from 2 to
    // 4.
    EXPECT_EQ(predeclarations.attribute("size"), "4");
    QDomElement const entry = item(predeclarations, 4);
    EXPECT_EQ(entry.attribute("index"), "4");
    QDomElement const data = entry.firstChildElement("Data");
    EXPECT_EQ(data.attribute("type"), "Predeclare");
    // The entry has an id of its own, 44, while its oid names the effect it announces, 43.
    EXPECT_EQ(data.attribute("objectId"), "44");
    EXPECT_EQ(Dom::firstBelow(data, "typeName").attribute("value"), "Effect::Transpose");
    EXPECT_EQ(Dom::firstBelow(data, "oid").attribute("value"), "43");
    EXPECT_EQ(Dom::firstBelow(data, "poid").attribute("value"), "0");
    QDomElement const refs = Dom::firstBelow(data, "refs");
    EXPECT_EQ(refs.attribute("type"), "Array");
    EXPECT_EQ(refs.attribute("size"), "0");
    EXPECT_FALSE(refs.hasChildNodes());
    // The third entry comes from the first insert, whose effect took 41.
    EXPECT_EQ(Dom::firstBelow(item(predeclarations, 3), "Data").attribute("objectId"), "42");
}

TEST_F(DomHelpers, appendAReferenceAsTheNextItem)
{
    // This clip starts with three effects, so the new item gets index 4 and the size follows it.
    QDomElement effects = Dom::firstBelow(objects.value("Timeline::Clip")[0], "effects");
    Dom::appendReference(document, effects, 41);
    EXPECT_EQ(effects.attribute("size"), "4");
    QDomElement const last = effects.lastChildElement();
    EXPECT_EQ(last.attribute("type"), "Item");
    EXPECT_EQ(last.attribute("index"), "4");
    EXPECT_EQ(last.firstChildElement().tagName(), "Data");
    EXPECT_EQ(last.firstChildElement().attribute("type"), "ObjectRef");
    EXPECT_EQ(last.firstChildElement().attribute("value"), "41");
}

TEST_F(DomHelpers, missingElementsAreNullAndChangeNothing)
{
    // Clip 12 has no children at all, so the search below it finds nothing.
    QDomElement const clip = objects.value("Timeline::Clip")[1];
    QDomElement missing = Dom::firstBelow(clip, "effects");
    EXPECT_TRUE(missing.isNull());
    // A null element, a missing attribute and text that is not a number all read as 0, so the
    // result alone does not tell them from a real 0.
    EXPECT_EQ(Dom::number(missing, "size"), 0);
    Dom::appendReference(document, missing, 41);
    EXPECT_FALSE(clip.hasChildNodes());
    EXPECT_EQ(Dom::number(clip, "objectId"), 12);
    EXPECT_EQ(Dom::number(clip, "type"), 0);
}

TEST(DomArchive, isFoundOnlyWhenThereIsExactlyOne)
{
    // One document has no archive and the other has two; both give a null element and the same
    // single log line.
    for (char const* xml : {"<Other/>", "<Top><Archive/><Archive/></Top>"}) {
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QByteArray(xml)));
        ProjectTest::ErrorLog log;
        EXPECT_TRUE(Dom::archiveElements(document, {}).archive.isNull()) << xml;
        EXPECT_THAT(log.lines, ElementsAre("<Archive> element not found"));
    }
}

// Which element of the name the search finds: the first descendant in document order, at
// whatever depth, never the element itself; a null element when there is none.
struct FirstBelowCase
{
    char const* xml;
    char const* name;
    // Empty when nothing should be found, because a null element returns an empty attribute.
    char const* expectedId;
};

// GoogleTest finds this by argument lookup and prints the row readably when a case fails, instead
// of its raw bytes.
void PrintTo(FirstBelowCase const& firstCase, std::ostream* out)
{
    *out << firstCase.name << " in " << firstCase.xml;
}

class FirstBelow : public ::testing::TestWithParam<FirstBelowCase> {};

TEST_P(FirstBelow, isTheFirstDescendantInDocumentOrder)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QByteArray(GetParam().xml)));
    EXPECT_EQ(Dom::firstBelow(document.documentElement(), GetParam().name).attribute("id"),
              QString::fromLatin1(GetParam().expectedId));
}

// In the first row the root is skipped although its name matches, and "deep" wins over "child"
// because the walk goes down into <a> before it moves on to the next sibling. The third row steps
// over text and a comment, and the fourth shows that names match whole and by case.
INSTANTIATE_TEST_SUITE_P(
    Dom, FirstBelow,
    ::testing::Values(FirstBelowCase{"<x id=\"top\"><a><x id=\"deep\"/></a><x id=\"child\"/></x>", "x", "deep"},
                      FirstBelowCase{"<t><x id=\"outer\"><x id=\"inner\"/></x></t>", "x", "outer"},
                      FirstBelowCase{"<t><a/>text<!-- <x id=\"no\"/> --><b><c/></b><x id=\"late\"/></t>", "x", "late"},
                      FirstBelowCase{"<t><X id=\"case\"/><xx id=\"longer\"/></t>", "x", ""},
                      FirstBelowCase{"<x id=\"self\"/>", "x", ""}));

// The archive's elements of several names, gathered in one walk: each name's in document order,
// only those inside the archive, nothing when the document has not exactly one archive.
TEST(DomArchive, gathersTheNamedElementsBelowIt)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QByteArray(
        "<Top><b id=\"before\"/><Archive><a id=\"1\"><b id=\"2\"><a id=\"3\"/></b></a><c/><b id=\"4\"/></Archive>"
        "<a id=\"after\"/></Top>")));
    // The lists come back in the order of the names asked for, and a name without matches keeps
    // its place as an empty list.
    Dom::ArchiveElements const found = Dom::archiveElements(document, {"a", "b", "none"});
    ASSERT_EQ(found.archive.tagName(), "Archive");
    ASSERT_EQ(found.named.size(), 3);
    auto ids = [](QList<QDomElement> const& elements) {
        QStringList list;
        for (QDomElement const& element : elements)
            list << element.attribute("id");
        return list;
    };
    // Element 3 lies inside 2, which lies inside 1, so matches are also searched for further
    // matches. The ids "before" and "after" are outside the archive and must not appear.
    EXPECT_THAT(ids(found.named[0]), ElementsAre("1", "3"));
    EXPECT_THAT(ids(found.named[1]), ElementsAre("2", "4"));
    EXPECT_TRUE(found.named[2].isEmpty());

    // In both documents an <a> stands before the second archive, nested or beside the first; what
    // was gathered by then must not be returned.
    for (char const* xml : {"<Archive><a/><Archive/></Archive>", "<Top><Archive><a/></Archive><Archive/></Top>"}) {
        QDomDocument twice;
        ASSERT_TRUE(twice.setContent(QByteArray(xml)));
        ProjectTest::ErrorLog log;
        Dom::ArchiveElements const none = Dom::archiveElements(twice, {"a"});
        EXPECT_TRUE(none.archive.isNull()) << xml;
        EXPECT_TRUE(none.named.isEmpty()) << xml;
        EXPECT_THAT(log.lines, ElementsAre("<Archive> element not found"));
    }
}

struct MaxId
{
    QByteArray xml;
    // Wider than 32 bits, because one row expects 9000000000.
    long long expected;
};

void PrintTo(MaxId const& maxId, std::ostream* out)
{
    *out << maxId.xml.constData();
}

class MaxObjectId : public ::testing::TestWithParam<MaxId> {};

// Each row runs through both tests, so the search over the bytes and the one over the tree must
// agree.
TEST_P(MaxObjectId, isTheHighestNumericIdAndAtLeastOne)
{
    EXPECT_EQ(Archive::getMaxObjectId(GetParam().xml), GetParam().expected) << GetParam().xml.constData();
}

// The adaptors find the same id in the tree, without writing and querying the document.
TEST_P(MaxObjectId, isFoundAlikeInTheTree)
{
    // The result is not asserted because the rows "not xml" and the empty one cannot be parsed;
    // the search then runs on a document without elements and must still give 1.
    QDomDocument document;
    document.setContent(GetParam().xml);
    EXPECT_EQ(Dom::highestObjectId(document), GetParam().expected) << GetParam().xml.constData();
}

// Ids that are not numbers are passed over, so 7, 12 and "x" give 12. Negative ids never win
// against the floor of 1. An id on the archive element itself counts, and the highest need not be
// the last, as 5 before 3 shows.
INSTANTIATE_TEST_SUITE_P(
    Archive, MaxObjectId,
    ::testing::Values(MaxId{"<Archive><a type=\"x\"/></Archive>", 1},
                      MaxId{"<Archive><a objectId=\"7\"/><b><c objectId=\"12\"/></b><d objectId=\"x\"/></Archive>", 12},
                      MaxId{"<Archive><a objectId=\"-3\"/><b objectId=\"-40\"/></Archive>", 1},
                      MaxId{"<Archive objectId=\"9000000000\"/>", 9000000000LL},
                      MaxId{"<Archive><a><b><c objectId=\"5\"/></b></a><d objectId=\"3\"><e/></d></Archive>", 5},
                      MaxId{"not xml", 1}, MaxId{QByteArray(), 1}));

} // namespace
