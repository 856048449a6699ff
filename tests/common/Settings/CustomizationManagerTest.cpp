/*
 * Checks how CustomizationManager reads its INI file: which section each value comes from, how
 * quotes, commas and equals signs are treated, and what is returned when a key or the whole file
 * is absent. Each test writes its text to Custom.ini in a temporary folder through writeFile() and
 * builds a manager from the returned path. The last test passes a bare name instead and relies on
 * an environment variable to locate the folder.
 */
#include "Zanvel/App/CustomizationManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CustomizationManagerTest : public ::testing::Test
{
protected:
    // Returns the full path of the written file. The QFile is closed, and its buffer flushed, when
    // this function returns, so the manager built from the path reads the complete text.
    std::string writeFile(QByteArray const& text)
    {
        EXPECT_TRUE(folder.isValid());
        QString const path = folder.filePath("Custom.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path.toStdString();
    }

    QTemporaryDir folder;
};

TEST_F(CustomizationManagerTest, ValuesComeFromTheirSections)
{
    Zanvel::App::CustomizationManager const manager(writeFile(
        "[Product]\n"
        "CompanyName=\"Zanvel, Inc.\"\n"
        "ProductName=Pelorin\n"
        "ApplicationName=Pelorin\n"
        "ProjectExtension=pelproj\n"
        "InstanceKey=key-1\n"
        "[Settings]\n"
        "NamePrefix=Pelorin\n"
        "NameSuffix=Editor\n"
        "SharedName=Shared\n"
        "[Support]\n"
        "MailLink=mailto:help@example.org\n"
        "[Links]\n"
        "HELP_URL_menu=https://help.example.org/a?b=c\n"
        "FAQ_URL_menu=\n"));

    EXPECT_EQ(manager.GetCompanyName(), "Zanvel, Inc.");
    EXPECT_EQ(manager.GetProductName(), "Pelorin");
    EXPECT_EQ(manager.GetApplicationName(), "Pelorin");
    EXPECT_EQ(manager.GetProjectExtension(), "pelproj");
    EXPECT_EQ(manager.GetInstanceKey(), "key-1");
    EXPECT_EQ(manager.GetSettingsNamePrefix(), "Pelorin");
    EXPECT_EQ(manager.GetSettingsNameSuffix(), "Editor");
    EXPECT_EQ(manager.GetSharedSettingsName(), "Shared");
    EXPECT_EQ(manager.GetSupportMailLink(), "mailto:help@example.org");
    // The value itself contains an equals sign, so only the first one on the line may separate key
    // from value.
    EXPECT_EQ(manager.GetUrl("HELP_URL_menu"), "https://help.example.org/a?b=c");
    // A key with an empty value and a key that is absent, as in the next check, both give an empty
    // string, so callers cannot tell them apart.
    EXPECT_EQ(manager.GetUrl("FAQ_URL_menu"), "");
    EXPECT_EQ(manager.GetUrl("FORUM_URL_menu"), "");
}

TEST_F(CustomizationManagerTest, UnquotedCommasKeepTheWholeText)
{
    // An INI reader such as QSettings takes an unquoted comma as a list separator, which would
    // turn this name into two entries. The text has to come back whole, just as in the quoted
    // form.
    Zanvel::App::CustomizationManager const manager(writeFile("[Product]\nCompanyName=Zanvel, Inc.\n"));
    EXPECT_EQ(manager.GetCompanyName(), "Zanvel, Inc.");
}

TEST_F(CustomizationManagerTest, LocalizedNameFollowsTheLocaleAndFallsBackToTheApplicationName)
{
    Zanvel::App::CustomizationManager manager(writeFile(
        "[Product]\nApplicationName=Pelorin\n[LocalizedApplicationName]\nru_RU=\xd0\x9f\xd0\xb5\xd0\xbb\xd0\xbe\xd1\x80\xd0\xb8\xd0\xbd\n"));

    // No locale has been set yet, so the plain application name is used, as it is below for de_DE,
    // which has no entry.
    EXPECT_EQ(manager.GetLocalizedApplicationName(), "Pelorin");
    manager.SetLocale("ru_RU");
    EXPECT_EQ(manager.GetLocalizedApplicationName(), "\xd0\x9f\xd0\xb5\xd0\xbb\xd0\xbe\xd1\x80\xd0\xb8\xd0\xbd");
    manager.SetLocale("de_DE");
    EXPECT_EQ(manager.GetLocalizedApplicationName(), "Pelorin");
}

TEST_F(CustomizationManagerTest, MissingFileGivesEmptyValues)
{
    // The temporary folder exists but the file was not written, so construction must succeed and
    // leave the values empty.
    Zanvel::App::CustomizationManager const manager(folder.filePath("Absent.ini").toStdString());
    EXPECT_EQ(manager.GetProductName(), "");
    EXPECT_EQ(manager.GetSharedSettingsName(), "");
    EXPECT_EQ(manager.GetLocalizedApplicationName(), "");
}

TEST_F(CustomizationManagerTest, BareNameIsLookedForInTheResourcesFolder)
{
    writeFile("[Product]\nProductName=From resources\n");
    // The variable belongs to the whole process, so it is removed at the end to keep it from
    // steering managers in later tests.
    qputenv("PELORIN_RESOURCES", folder.path().toUtf8());

    Zanvel::App::CustomizationManager const manager("Custom.ini");
    EXPECT_EQ(manager.GetProductName(), "From resources");

    qunsetenv("PELORIN_RESOURCES");
}

} // namespace
