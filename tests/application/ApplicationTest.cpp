/*
 * Inspects what the application's start left behind: the customization, the two settings stores,
 * the locale and theme, the style sheet, the localization domains and the links. The tests reach
 * the object that main constructed through Zanvel's own Instance(), so it must exist before any of
 * them runs. Most only read; the one on shared settings also writes values, which stay in the
 * stores.
 */
#include "Application.h"

#include "Settings/Customization.h"
#include "Settings/Settings.h"

#include "Zanvel/App/SettingsManager.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Core/LocalizationManager.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

Zanvel::App::Application& application()
{
    return *Zanvel::App::Application::Instance();
}

// For example, "Shared.ini" becomes Zanvel/Shared.ini below the folder in XDG_CONFIG_HOME.
QString configFile(QString const& name)
{
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Zanvel/" + name);
}

// The file name belongs to the concrete SettingsManager, hence the cast. A null store or one of
// another type gives an empty string, so the comparison fails instead of the test crashing.
QString fileOf(boost::shared_ptr<Zanvel::App::ISettingsManager> const& store)
{
    auto const* settingsManager = dynamic_cast<Zanvel::App::SettingsManager const*>(store.get());
    return settingsManager ? settingsManager->FileName() : QString();
}

TEST(ApplicationTest, CustomizationComesFromTheDeliveredFile)
{
    ASSERT_TRUE(application().GetCustomizationManager());
    EXPECT_EQ(application().ApplicationName(), "Pelorin");
    EXPECT_EQ(Settings::productName(), "Zanvel Pelorin");
    EXPECT_EQ(Settings::projectFileExtension(), "pelproj");
    EXPECT_EQ(Customization::applicationName(), "Pelorin");
    EXPECT_EQ(Customization::supportMail(), "");
}

TEST(ApplicationTest, StoresAreNamedByTheCustomization)
{
    EXPECT_EQ(fileOf(application().GetSettingsManager()), configFile("PelorinEditor.ini"));
    EXPECT_EQ(fileOf(application().GetSharedSettingsManager()), configFile("Shared.ini"));
}

TEST(ApplicationTest, SharedSettingsGoToTheSharedStore)
{
    Settings::setSendStatistics(false);
    Settings::setLastUsedVideoWidth(640);

    // The fallbacks differ from the expected values: true can only turn into false if the setting
    // was stored, and "absent" comes back only if the other store lacks it.
    EXPECT_FALSE(application().GetSharedSettingsManager()->GetBool("sendStatistics", true));
    EXPECT_EQ(application().GetSettingsManager()->GetString("sendStatistics", "absent"), "absent");
    EXPECT_EQ(application().GetSettingsManager()->GetInt("lastUsedVideoWidth", 0), 640);
}

TEST(ApplicationTest, StoredLocaleIsAppliedAndWrittenBackWithTheTheme)
{
    ASSERT_TRUE(application().GetLookAndFeelManager());
    // main wrote de_DE to the shared store before it made the application. It stored no theme, so
    // the "Default" below comes from the start itself.
    EXPECT_EQ(application().GetLookAndFeelManager()->GetCurrentLocale(), "de_DE");

    auto const shared = application().GetSharedSettingsManager();
    EXPECT_EQ(shared->GetString("locale", ""), "de_DE");
    EXPECT_EQ(shared->GetString("theme", ""), "Default");
    EXPECT_EQ(application().GetSettingsManager()->GetString("locale", "absent"), "absent");
    EXPECT_EQ(application().property("ThemeName").toString(), "Default");
}

TEST(ApplicationTest, StyleSheetIsTheDefaultTheme)
{
    QFile theme(QStringLiteral(":/themes/Default/Default.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(application().styleSheet(), QString::fromUtf8(theme.readAll()));
}

TEST(ApplicationTest, LocalizationDomainsAreAdded)
{
    std::vector<std::string> const expected
        = { Zanvel::Core::CoreManager::MESSAGE_DOMAIN, "languages", "editorPresets", "editorModel" };
    // Whole lists are compared, so the order in which the domains are added counts too.
    EXPECT_EQ(Zanvel::Core::GetLocalizationManager().Domains(), expected);
    EXPECT_EQ(Zanvel::Core::GetLocalizationManager().Translate("Video Files", "editorModel"), "Video Files");
}

TEST(ApplicationTest, DeliveredLinksHaveNoAddressAndOpenNothing)
{
    auto const links = application().GetLinksManager();
    // Walks the map itself, so a key added to it later is checked without a change here.
    for (auto const& [key, name] : Zanvel::g_UrlKeysMap) {
        EXPECT_EQ(application().GetUrl(key), "") << name;
        EXPECT_FALSE(links->OpenLink(key)) << name;
    }
}

} // namespace
