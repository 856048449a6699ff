/*
 * Sets up the application services that Settings depends on: a mocked customization, a fake look
 * and feel and a store whose file lies in a temporary folder. SetUp puts them into the single
 * Application instance and TearDown takes them out, because that instance outlives the test. Tests
 * may install another store halfway through, and later Settings calls then use it. A derived
 * fixture with its own SetUp has to call this one before it touches any setting.
 */
#pragma once

#include "Zanvel/App/Application.h"
#include "Zanvel/App/SettingsManager.h"

#include <QTemporaryDir>

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Methods without a default set in the fixture return an empty string, as gmock does for
// std::string.
class MockCustomization : public Zanvel::App::ICustomizationManager
{
public:
    MOCK_METHOD(std::string, GetCompanyName, (), (const, override));
    MOCK_METHOD(std::string, GetSettingsNamePrefix, (), (const, override));
    MOCK_METHOD(std::string, GetSettingsNameSuffix, (), (const, override));
    MOCK_METHOD(std::string, GetApplicationName, (), (const, override));
    MOCK_METHOD(std::string, GetProductName, (), (const, override));
    MOCK_METHOD(std::string, GetProjectExtension, (), (const, override));
    MOCK_METHOD(std::string, GetSharedSettingsName, (), (const, override));
    MOCK_METHOD(std::string, GetLocalizedApplicationName, (), (const, override));
    MOCK_METHOD(std::string, GetSupportMailLink, (), (const, override));
    MOCK_METHOD(std::string, GetInstanceKey, (), (const, override));
    MOCK_METHOD(std::string, GetUrl, (std::string const&), (const, override));
    MOCK_METHOD(void, Apply, (QWidget*), (const, override));
    MOCK_METHOD(void, SetLocale, (std::string const&), (override));
};

// Remembers the locale given to Apply and ignores the theme, so tests need no style sheets or
// translations.
class FakeLookAndFeel : public Zanvel::App::ILookAndFeelManager
{
public:
    void Apply(std::string const& localeName, std::string const&) override { locale = localeName; }
    std::string GetCurrentLocale() const override { return locale; }
    std::vector<std::string> GetAvailableLocales() const override { return {English}; }
    QString GetStyleSheet() const override { return QString(); }

    std::string locale = English;
};

// Gives the application base fresh stores in a temporary configuration folder, a customization
// of company "Zanvel" and product "Pelorin", and no shared store.
class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configFolder.isValid());
        // Has to be set before makeStore, or the store would use the user's own configuration
        // folder.
        qputenv("XDG_CONFIG_HOME", configFolder.path().toUtf8());
        // These are defaults, not expectations: the methods may be called any number of times, and
        // a test can replace a value later with its own ON_CALL.
        ON_CALL(*customization, GetCompanyName()).WillByDefault(::testing::Return("Zanvel"));
        ON_CALL(*customization, GetProductName()).WillByDefault(::testing::Return("Pelorin"));
        ON_CALL(*customization, GetProjectExtension()).WillByDefault(::testing::Return("pelproj"));
        application().SetCustomizationManager(customization);
        application().SetLookAndFeelManager(lookAndFeel);
        primary = makeStore("Primary");
        application().SetSettingsManager(primary);
        // Without a shared store the shared settings go to the primary one. Tests of the shared
        // store install it themselves.
        application().SetSharedSettingsManager(nullptr);
    }

    void TearDown() override
    {
        application().SetCustomizationManager(nullptr);
        application().SetLookAndFeelManager(nullptr);
        application().SetSettingsManager(nullptr);
        application().SetSharedSettingsManager(nullptr);
        qunsetenv("XDG_CONFIG_HOME");
    }

    static Zanvel::App::Application& application() { return *Zanvel::App::Application::Instance(); }

    // The name selects the file: a second store of the same name reads what the first one wrote,
    // which is how tests imitate a restart, while another name starts empty.
    boost::shared_ptr<Zanvel::App::SettingsManager> makeStore(std::string const& name) const
    {
        return boost::make_shared<Zanvel::App::SettingsManager>(name, "Zanvel");
    }

    // Declared first and therefore destroyed last, after primary has let go of its store, so the
    // folder is still there if the store writes at its end.
    QTemporaryDir configFolder;
    // NiceMock keeps gmock from printing a warning for calls no test has set an expectation for.
    boost::shared_ptr<::testing::NiceMock<MockCustomization>> customization
        = boost::make_shared<::testing::NiceMock<MockCustomization>>();
    boost::shared_ptr<FakeLookAndFeel> lookAndFeel = boost::make_shared<FakeLookAndFeel>();
    boost::shared_ptr<Zanvel::App::SettingsManager> primary;
};
