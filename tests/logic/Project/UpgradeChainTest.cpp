/*
 * Tests the chain of steps that brings an old project document to the current form, and the check
 * of the XML text in front of it. Most tests swap the real adaptors for ones that only record
 * their name in the document, so the choice and order of steps can be read from the result.
 * Parameterised tests then cover documents that must be refused, the scan that decides whether a
 * text may take the quick parse, and the rule that both parses lead to the same bytes.
 */
#include "Project/Adaptor.h"
#include "Project/XmlBounds.h"

#include "ErrorLog.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The declaration has double quotes, while the chain writes single ones when it serialises a
// document. A byte comparison with this text therefore also shows whether the document was written
// anew.
QByteArray const currentDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<Archive>
    <RootObject type="Predeclarator" objectId="3">
        <predeclarations type="Array" size="0"/>
    </RootObject>
    <RootRef type="ObjectRef" value="0"/>
</Archive>
)";

std::vector<std::string> names(std::vector<Project::UpgradeStep> const& steps)
{
    std::vector<std::string> result;
    for (Project::UpgradeStep const& step : steps)
        result.emplace_back(step.adaptorName);
    return result;
}

// The steps in the order in which they run. The version table below cuts this list by position, so
// a step added or moved here shifts the offsets there.
std::vector<std::string> const allSteps = {
    "Project::TransposeEffectAdaptor", "Project::EffectNamespaceAdaptor", "Project::TrackValueAdapter",
    "Project::EnumcastAdaptor",        "Project::PresetSettingsAdapter",  "Project::PenEnableAdaptor",
    "Project::ChromaKeyPiPAdaptor",    "Project::StabilizationAdaptor",
};

struct VersionSteps
{
    int version;
    std::vector<std::string> steps;
};

// Found by GoogleTest through the namespace of the type; failures then name the version instead of
// dumping bytes.
void PrintTo(VersionSteps const& versionSteps, std::ostream* out)
{
    *out << "version " << versionSteps.version;
}

class StepsForVersion : public ::testing::TestWithParam<VersionSteps> {};

// Looks only at which steps are selected; no document is touched.
TEST_P(StepsForVersion, followTheVersionThresholds)
{
    EXPECT_THAT(names(Project::stepsForVersion(Project::upgradeSteps(), GetParam().version)),
                ElementsAreArray(GetParam().steps));
}

// An older version needs a longer tail of the list. Version 4 skips the first three steps, 5 and 6
// skip five and begin with PenEnableAdaptor, 8 keeps only the last one, and from 9 on nothing is
// left.
INSTANTIATE_TEST_SUITE_P(
    UpgradeChain, StepsForVersion,
    ::testing::Values(
        VersionSteps{0, allSteps}, VersionSteps{2, allSteps}, VersionSteps{3, allSteps},
        VersionSteps{4, {allSteps.begin() + 3, allSteps.end()}},
        VersionSteps{5, {allSteps.begin() + 5, allSteps.end()}},
        VersionSteps{6, {allSteps.begin() + 5, allSteps.end()}},
        VersionSteps{7, {allSteps.begin() + 6, allSteps.end()}}, VersionSteps{8, {allSteps.back()}},
        VersionSteps{9, {}}, VersionSteps{10, {}}));

// Marks the document with its name, so that a test sees which steps ran, in which order, and
// that each saw what the steps before it left.
class MarkingAdaptor : public Project::AbstractAdaptor
{
public:
    explicit MarkingAdaptor(std::string name) : m_name(std::move(name)) {}

    void adapt(QDomDocument& document) override
    {
        QDomElement archive = document.documentElement();
        // A missing attribute reads as empty, so the first step writes its name alone and each
        // later one appends a comma and its own, as in "A,B".
        QString const seen = archive.attribute("steps");
        archive.setAttribute("steps", seen.isEmpty() ? QString::fromStdString(m_name)
                                                     : seen + "," + QString::fromStdString(m_name));
    }

private:
    std::string m_name;
};

// Keeps the names, order and version thresholds of the real steps and replaces only what they
// create, so the selection under test is the real one.
std::vector<Project::UpgradeStep> markingSteps()
{
    std::vector<Project::UpgradeStep> steps = Project::upgradeSteps();
    for (Project::UpgradeStep& step : steps) {
        std::string const name = step.adaptorName;
        // The name is captured by value, because the local string is gone when the step is
        // created.
        step.create = [name] { return std::make_unique<MarkingAdaptor>(name); };
    }
    return steps;
}

// Empty parts are skipped, so a document without the attribute gives an empty list and not a list
// with one empty name.
QStringList stepsRecordedIn(QByteArray const& xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml));
    return document.documentElement().attribute("steps").split(',', Qt::SkipEmptyParts);
}

TEST(UpgradeChain, leavesACurrentDocumentUnchanged)
{
    QByteArray xml = currentDocument;
    EXPECT_TRUE(Project::adaptOldVersions(10, xml));
    // Equal to the byte, so a document that needs no step is not even reformatted.
    EXPECT_EQ(xml, currentDocument);
}

TEST(UpgradeChain, runsNoAdaptorThatIsNotBound)
{
    std::vector<Project::UpgradeStep> unbound = Project::upgradeSteps();
    // Version 2 selects all eight steps, but a step without a create function is passed over: the
    // chain reports success and leaves the bytes alone.
    for (Project::UpgradeStep& step : unbound)
        step.create = nullptr;
    QByteArray xml = currentDocument;
    EXPECT_TRUE(Project::adaptOldVersions(2, xml, unbound));
    EXPECT_EQ(xml, currentDocument);
}

TEST(UpgradeChain, bindsEveryStep)
{
    // A null result means that no step of that version lacks its adaptor.
    for (int version = 0; version <= 10; ++version)
        EXPECT_EQ(Project::missingUpgradeStep(version), nullptr) << version;
    // The threshold lies between 8, which still has one step, and 9, which has none.
    for (int version : {2, 3, 4, 5, 6, 7, 8})
        EXPECT_TRUE(Project::needsUpgrade(version)) << version;
    for (int version : {9, 10})
        EXPECT_FALSE(Project::needsUpgrade(version)) << version;
}

TEST(UpgradeChain, runsTheBoundStepsOfTheVersionInOrder)
{
    QByteArray xml = currentDocument;
    ASSERT_TRUE(Project::adaptOldVersions(2, xml, markingSteps()));
    QStringList expected;
    for (std::string const& step : allSteps)
        expected << QString::fromStdString(step);
    EXPECT_EQ(stepsRecordedIn(xml), expected);

    // The text is reset first, since the call above has replaced it with the upgraded document.
    xml = currentDocument;
    ASSERT_TRUE(Project::adaptOldVersions(8, xml, markingSteps()));
    EXPECT_EQ(stepsRecordedIn(xml), QStringList{"Project::StabilizationAdaptor"});
}

TEST(UpgradeChain, writesTheUpgradedDocumentWithFourSpaceIndentation)
{
    QByteArray xml = currentDocument;
    ASSERT_TRUE(Project::adaptOldVersions(8, xml, markingSteps()));
    // Version 8 still has a step to run, so the document is written anew, with the single quotes
    // and the indentation that this test pins down.
    EXPECT_THAT(xml.toStdString(), StartsWith("<?xml version='1.0' encoding='UTF-8'?>\n<Archive"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("\n    <RootObject"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("\n        <predeclarations"));
}

// The outer element counts as the first level: a depth of 3 gives the outer element with two more
// nested in it, and a depth of 1 the outer element alone.
QByteArray nested(int depth)
{
    return QByteArray("<Archive>").append(QByteArray("<a>").repeated(depth - 1))
        .append(QByteArray("</a>").repeated(depth - 1)).append("</Archive>");
}

struct Unreadable
{
    char const* what;
    QByteArray xml;
};

void PrintTo(Unreadable const& unreadable, std::ostream* out)
{
    *out << unreadable.what;
}

class UnreadableDocument : public ::testing::TestWithParam<Unreadable> {};

// Such a document must fail the load: passing it on would read a partial project that the next
// save writes over the complete file.
TEST_P(UnreadableDocument, failsTheChainAndKeepsItsBytes)
{
    // Version 10 has no steps to run, yet its text must be checked as well, so a broken current
    // document fails in the same way.
    for (int version : {2, 10}) {
        ProjectTest::ErrorLog log;
        QByteArray xml = GetParam().xml;
        QString error;
        EXPECT_FALSE(Project::adaptOldVersions(version, xml, markingSteps(), &error)) << GetParam().what;
        // The caller's bytes stay as they were, even though the argument is otherwise replaced by
        // the result.
        EXPECT_EQ(xml, GetParam().xml);
        EXPECT_FALSE(error.isEmpty());
        // One failure writes exactly two error lines, the reason and then the position. The log is
        // created anew in each round, so lines of the first version do not count for the second.
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_THAT(log.lines[0], StartsWith("Can not parse document XML: "));
        EXPECT_THAT(log.lines[1], StartsWith("Error on line: "));
        EXPECT_THAT(log.lines[1], HasSubstr(", column: "));
    }
}

// Some of these are not well-formed; the last two are refused for their depth and for declaring a
// document type.
INSTANTIATE_TEST_SUITE_P(
    UpgradeChain, UnreadableDocument,
    ::testing::Values(Unreadable{"truncated", currentDocument.left(currentDocument.size() / 2)},
                      Unreadable{"empty", QByteArray()},
                      Unreadable{"mismatched tags", "<Archive><RootObject></Archive>"},
                      Unreadable{"two document elements", "<Archive/><Archive/>"},
                      Unreadable{"too deep", nested(Project::XmlBounds::maxDepth + 1)},
                      Unreadable{"with a DTD", "<!DOCTYPE Archive [<!ENTITY a \"aaaa\">]><Archive>&a;</Archive>"}));

// Together with the case one level deeper above, this fixes the limit itself as the last accepted
// depth.
TEST(UpgradeChain, acceptsNestingUpToTheLimit)
{
    QByteArray xml = nested(Project::XmlBounds::maxDepth);
    EXPECT_TRUE(Project::adaptOldVersions(2, xml, markingSteps()));
}

// An empty element at the limit's next level is one level too deep as well.
TEST(UpgradeChain, refusesAnEmptyElementBeyondTheLimit)
{
    int const depth = Project::XmlBounds::maxDepth;
    // The outer element and the nested ones fill all the levels up to the limit, so the empty
    // element in the middle stands at one level more. An empty element has no separate closing
    // tag, which makes it a case of its own for counting depth.
    QByteArray const tooDeep = QByteArray("<Archive>").append(QByteArray("<a>").repeated(depth - 1)).append("<b/>")
        .append(QByteArray("</a>").repeated(depth - 1)).append("</Archive>");
    QByteArray xml = tooDeep;
    ProjectTest::ErrorLog log;
    EXPECT_FALSE(Project::adaptOldVersions(2, xml, markingSteps()));
    EXPECT_EQ(xml, tooDeep);
}

// A text and whether the scan should let it take the quick parse.
struct PlainCase
{
    char const* what;
    QByteArray xml;
    bool plain;
};

void PrintTo(PlainCase const& plainCase, std::ostream* out)
{
    *out << plainCase.what;
}

class PlainForm : public ::testing::TestWithParam<PlainCase> {};

// The scan that lets a text take the quick parse must never pass a text that the full bounds
// check refuses or that the two parsers would read apart.
TEST_P(PlainForm, isRecognisedByTheScan)
{
    // The two mistakes do not weigh the same: a false answer only sends the text to the other
    // parse, while a wrong true would skip a check or change what is read.
    EXPECT_EQ(Project::XmlBounds::isPlainWithinBounds(GetParam().xml), GetParam().plain) << GetParam().xml.constData();
}

// False does not mean invalid: CDATA sections and a standalone declaration are refused here and
// still upgraded in the tests below. Nor does true mean well-formed, as the text ending in an
// ampersand shows. For references the border is 65535, the last value of 16 bits; 128512 lies
// beyond it. The UTF-16 row passes its length of 8 because the text contains zero bytes.
INSTANTIATE_TEST_SUITE_P(
    UpgradeChain, PlainForm,
    ::testing::Values(
        PlainCase{"the writer's form", currentDocument, true},
        PlainCase{"a byte order mark, lower-case encoding", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><Archive/>", true},
        PlainCase{"no declaration, markup-like text in values, comments and instructions",
                  "<Archive a=\"1 > 0 /\" b='it\"s'><!-- <x a=\"\n\"> ' --><?p '?><c/></Archive>", true},
        PlainCase{"a CDATA section", "<Archive><![CDATA[x]]></Archive>", false},
        PlainCase{"character references within 16 bits", "<Archive a=\"&#9;&#xFFFD;\">&#65535;&amp;</Archive>", true},
        PlainCase{"a reference beyond 16 bits in text", "<Archive>&#128512;</Archive>", false},
        PlainCase{"a reference beyond 16 bits in a value", "<Archive a=\"&#x1F600;\"/>", false},
        PlainCase{"a reference too long to read", "<Archive>&#0000000065;</Archive>", false},
        PlainCase{"a text that ends in a reference", "<Archive/>&#x", false},
        PlainCase{"a text that ends in an ampersand", "<Archive/>&", true},
        PlainCase{"a standalone declaration", "<?xml version=\"1.0\" standalone=\"yes\"?><Archive/>", false},
        PlainCase{"nesting at the limit", nested(Project::XmlBounds::maxDepth), true},
        PlainCase{"nesting beyond the limit", nested(Project::XmlBounds::maxDepth + 1), false},
        PlainCase{"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Archive/>", false},
        PlainCase{"an encoding that only begins alike", "<?xml version=\"1.0\" encoding=\"UTF-8X\"?><Archive/>", false},
        PlainCase{"UTF-16", QByteArray("<\0A\0/\0>\0", 8), false},
        PlainCase{"a carriage return in text", "<Archive>a\r\nb</Archive>", false},
        PlainCase{"a tab in a value", "<Archive a=\"x\ty\"/>", false},
        PlainCase{"a line break in a value", "<Archive a='x\ny'/>", false},
        PlainCase{"a prefixed name", "<Archive xmlns:p=\"urn:p\"><p:a/></Archive>", false},
        PlainCase{"a DTD", "<!DOCTYPE Archive><Archive/>", false},
        PlainCase{"an unclosed value", "<Archive a=\"x/>", false},
        PlainCase{"an unclosed comment", "<Archive><!-- </Archive>", false}));

// The reference result: parses with QDomDocument without namespace processing, runs each marking
// step and writes with an indentation of four, with no choice between parses.
QByteArray slowlyParsedAndWritten(QByteArray const& xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml, false));
    for (Project::UpgradeStep const& step : markingSteps())
        step.create()->adapt(document);
    return document.toByteArray(4);
}

struct ParseCase
{
    char const* what;
    QByteArray xml;
};

void PrintTo(ParseCase const& parseCase, std::ostream* out)
{
    *out << parseCase.what;
}

class EitherParse : public ::testing::TestWithParam<ParseCase> {};

// Whichever parse the text takes, the upgraded bytes are those of the SAX parser's tree.
TEST_P(EitherParse, writesTheBytesOfTheSaxParse)
{
    // Version 2 selects every step, as the reference does, so both results carry the same marks
    // and can differ only through parsing and writing.
    QByteArray xml = GetParam().xml;
    ASSERT_TRUE(Project::adaptOldVersions(2, xml, markingSteps()));
    EXPECT_EQ(xml, slowlyParsedAndWritten(GetParam().xml));
}

// Mixes texts that the scan accepts with ones it refuses, such as CDATA, raw tabs in values,
// another encoding and prefixed names, so both ways through the chain are held against the same
// reference. White space and characters beyond 16 bits appear both raw and as references, since a
// parser may treat the two differently.
INSTANTIATE_TEST_SUITE_P(
    UpgradeChain, EitherParse,
    ::testing::Values(
        ParseCase{"the writer's form", currentDocument},
        ParseCase{"comments, instructions, references, CDATA, text and white space",
                  "<?xml version=\"1.0\"?>\n<!-- lead -->\n<?pi data?>\n<Archive a=\"1&amp;2 &lt;&#x41;\" b='\"'>"
                  "text &amp; more <![CDATA[ raw <stuff> ]]> tail <e>  a  </e><e/>  <t>x\ty\nz</t><!-- in -->"
                  "</Archive>\n"},
        ParseCase{"tabs, line breaks and carriage returns as references",
                  "<Archive a=\"x&#9;y&#10;z\"><t>a&#13;b</t></Archive>"},
        ParseCase{"raw tabs and line breaks in a value, carriage returns in text",
                  "<Archive a=\"x\ty\nz\"><t>a\r\nb\rc</t></Archive>"},
        ParseCase{"CDATA sections of white space, or empty", "<Archive><a> <![CDATA[ ]]> </a><b><![CDATA[]]></b></Archive>"},
        ParseCase{"characters beyond 16 bits as references and as UTF-8",
                  "<Archive a=\"&#x1F600;\xF0\x9F\x98\x80\">&#128512;\xF0\x9F\x98\x80</Archive>"},
        ParseCase{"a standalone declaration", "<?xml version=\"1.0\" standalone=\"no\"?><Archive/>"},
        ParseCase{"another encoding",
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Archive v=\"caf\xe9\">\xe9t\xe9</Archive>"},
        ParseCase{"namespaces", "<Archive xmlns=\"urn:a\" xmlns:p=\"urn:p\"><p:a p:b=\"1\"/><c xmlns=\"\"/></Archive>"}));

} // namespace
