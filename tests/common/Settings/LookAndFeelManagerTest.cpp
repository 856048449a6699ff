/*
 * Checks how LookAndFeelManager picks the locale, the style sheet and the list of languages from a
 * resources folder. The fixture writes one theme sheet into a temporary folder before each test,
 * and translation files are added only where they matter. The theme name is read back from a
 * property of the application object, which outlives a test, so it is read only after the test's
 * own Apply.
 */
#include "Zanvel/App/LookAndFeelManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LookAndFeelManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.isValid());
        ASSERT_TRUE(QDir(resources.path()).mkpath("resources/themes"));
        QFile sheet(resources.filePath("resources/themes/Dark.qss"));
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
        sheet.write("QWidget { color: white; }");
    }

    QTemporaryDir resources;
    // Declared after resources because members are initialised in order of declaration and this
    // one needs the folder's path.
    Zanvel::App::LookAndFeelManager manager { resources.path().toStdString(), "ThemeName", { "qt", "Framewell" } };
};

TEST_F(LookAndFeelManagerTest, UnknownLocaleIsTheSystemLocale)
{
    manager.Apply("unknown", "Dark");
    EXPECT_EQ(QString::fromStdString(manager.GetCurrentLocale()), QLocale::system().name());

    manager.Apply("de_DE", "Dark");
    EXPECT_EQ(manager.GetCurrentLocale(), "de_DE");
}

TEST_F(LookAndFeelManagerTest, ThemeGivesItsStyleSheetAndItsName)
{
    manager.Apply("en_US", "Dark");
    EXPECT_EQ(manager.GetStyleSheet(), "QWidget { color: white; }");
    EXPECT_EQ(QCoreApplication::instance()->property("ThemeName").toString(), "Dark");

    // A theme with a sheet neither on disk nor compiled in.
    manager.Apply("en_US", "Light");
    EXPECT_EQ(manager.GetStyleSheet(), "");
    // A missing sheet does not stop the theme from taking effect: the name changes although the
    // sheet is empty.
    EXPECT_EQ(QCoreApplication::instance()->property("ThemeName").toString(), "Light");
}

// English is the language of the texts themselves; Qt's own translations make no language of
// the program's.
TEST_F(LookAndFeelManagerTest, AvailableLocalesAreEnglishAndTheTranslatedOnes)
{
    // The locales folder does not exist yet, which counts as having no translations.
    EXPECT_EQ(manager.GetAvailableLocales(), (std::vector<std::string>{"en_US"}));

    ASSERT_TRUE(QDir(resources.path()).mkpath("resources/locales"));
    for (char const* name : {"Framewell_fr_FR.qm", "Framewell_de_DE.qm", "qt_ja_JP.qm", "Framewell_notes.txt"})
        QFile(resources.filePath(QStringLiteral("resources/locales/") + name)).open(QIODevice::WriteOnly);
    // The files are empty, so their names alone decide. The "qt" file and the one that is not a
    // .qm add nothing, and the result is sorted although fr_FR was created first.
    EXPECT_EQ(manager.GetAvailableLocales(), (std::vector<std::string>{"de_DE", "en_US", "fr_FR"}));
}

} // namespace
