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

void PrintTo(VersionSteps const& versionSteps, std::ostream* out)
{
    *out << "version " << versionSteps.version;
}

class StepsForVersion : public ::testing::TestWithParam<VersionSteps> {};

TEST_P(StepsForVersion, followTheVersionThresholds)
{
    EXPECT_THAT(names(Project::stepsForVersion(Project::upgradeSteps(), GetParam().version)),
                ElementsAreArray(GetParam().steps));
}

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
        QString const seen = archive.attribute("steps");
        archive.setAttribute("steps", seen.isEmpty() ? QString::fromStdString(m_name)
                                                     : seen + "," + QString::fromStdString(m_name));
    }

private:
    std::string m_name;
};

std::vector<Project::UpgradeStep> markingSteps()
{
    std::vector<Project::UpgradeStep> steps = Project::upgradeSteps();
    for (Project::UpgradeStep& step : steps) {
        std::string const name = step.adaptorName;
        step.create = [name] { return std::make_unique<MarkingAdaptor>(name); };
    }
    return steps;
}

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
    EXPECT_EQ(xml, currentDocument);
}

TEST(UpgradeChain, runsNoAdaptorThatIsNotBound)
{
    std::vector<Project::UpgradeStep> unbound = Project::upgradeSteps();
    for (Project::UpgradeStep& step : unbound)
        step.create = nullptr;
    QByteArray xml = currentDocument;
    EXPECT_TRUE(Project::adaptOldVersions(2, xml, unbound));
    EXPECT_EQ(xml, currentDocument);
}

TEST(UpgradeChain, bindsEveryStep)
{
    for (int version = 0; version <= 10; ++version)
        EXPECT_EQ(Project::missingUpgradeStep(version), nullptr) << version;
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

    xml = currentDocument;
    ASSERT_TRUE(Project::adaptOldVersions(8, xml, markingSteps()));
    EXPECT_EQ(stepsRecordedIn(xml), QStringList{"Project::StabilizationAdaptor"});
}

TEST(UpgradeChain, writesTheUpgradedDocumentWithFourSpaceIndentation)
{
    QByteArray xml = currentDocument;
    ASSERT_TRUE(Project::adaptOldVersions(8, xml, markingSteps()));
    EXPECT_THAT(xml.toStdString(), StartsWith("<?xml version='1.0' encoding='UTF-8'?>\n<Archive"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("\n    <RootObject"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("\n        <predeclarations"));
}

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
    for (int version : {2, 10}) {
        ProjectTest::ErrorLog log;
        QByteArray xml = GetParam().xml;
        QString error;
        EXPECT_FALSE(Project::adaptOldVersions(version, xml, markingSteps(), &error)) << GetParam().what;
        EXPECT_EQ(xml, GetParam().xml);
        EXPECT_FALSE(error.isEmpty());
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_THAT(log.lines[0], StartsWith("Can not parse document XML: "));
        EXPECT_THAT(log.lines[1], StartsWith("Error on line: "));
        EXPECT_THAT(log.lines[1], HasSubstr(", column: "));
    }
}

INSTANTIATE_TEST_SUITE_P(
    UpgradeChain, UnreadableDocument,
    ::testing::Values(Unreadable{"truncated", currentDocument.left(currentDocument.size() / 2)},
                      Unreadable{"empty", QByteArray()},
                      Unreadable{"mismatched tags", "<Archive><RootObject></Archive>"},
                      Unreadable{"two document elements", "<Archive/><Archive/>"},
                      Unreadable{"too deep", nested(Project::XmlBounds::maxDepth + 1)},
                      Unreadable{"with a DTD", "<!DOCTYPE Archive [<!ENTITY a \"aaaa\">]><Archive>&a;</Archive>"}));

TEST(UpgradeChain, acceptsNestingUpToTheLimit)
{
    QByteArray xml = nested(Project::XmlBounds::maxDepth);
    EXPECT_TRUE(Project::adaptOldVersions(2, xml, markingSteps()));
}

} // namespace
