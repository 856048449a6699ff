#include "Zanvel/App/Resources.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets PELORIN_RESOURCES for the test's span and puts back what was there.
class ResourcesVariable
{
public:
    explicit ResourcesVariable(QByteArray const& value)
        : saved(qgetenv("PELORIN_RESOURCES"))
        , wasSet(qEnvironmentVariableIsSet("PELORIN_RESOURCES"))
    {
        qputenv("PELORIN_RESOURCES", value);
    }
    ~ResourcesVariable()
    {
        if (wasSet)
            qputenv("PELORIN_RESOURCES", saved);
        else
            qunsetenv("PELORIN_RESOURCES");
    }

private:
    QByteArray saved;
    bool wasSet;
};

std::string resourcesFor(QString const& programFolder)
{
    return Zanvel::App::GetPathToResources(programFolder).utf8string();
}

// An install under a prefix of the user's choice (a home folder, a package's staging folder)
// finds the files it delivers beside its program, not under the prefix the build was
// configured for.
TEST(ResourcesTest, AreFoundBesideTheProgramOfAnInstallUnderAnyPrefix)
{
    ResourcesVariable unset("");
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
    ASSERT_TRUE(QDir(prefix.path()).mkpath("share/pelorin"));
    EXPECT_EQ(resourcesFor(prefix.filePath("bin")), prefix.filePath("share/pelorin").toStdString());
}

TEST(ResourcesTest, FallBackToTheConfiguredPrefixOrFollowTheVariable)
{
    QTemporaryDir buildTree;
    ASSERT_TRUE(QDir(buildTree.path()).mkpath("src/application"));
    QString const program = buildTree.filePath("src/application");
    {
        ResourcesVariable unset("");
        EXPECT_EQ(resourcesFor(program), std::string(PELORIN_INSTALLED_RESOURCES));
        EXPECT_EQ(resourcesFor(QString()), std::string(PELORIN_INSTALLED_RESOURCES));
    }
    ResourcesVariable chosen("/chosen/resources");
    EXPECT_EQ(resourcesFor(program), std::string("/chosen/resources"));
}

} // namespace
