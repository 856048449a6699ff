/*
 * Brings the shared application object into a known state for each test and creates files in a
 * scratch folder. The constructor installs the settings and customization managers, and the
 * destructor takes them out again because the application object outlives the fixture. Both bodies
 * run while store_ and scratch_ exist.
 */
#include "TestApplicationSetup.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/SettingsManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <boost/make_shared.hpp>

namespace {

class TestCustomization : public Zanvel::App::ICustomizationManager
{
public:
    std::string GetCompanyName() const override { return "Testers"; }
    std::string GetSettingsNamePrefix() const override { return "Dialogs"; }
    std::string GetSettingsNameSuffix() const override { return "Test"; }
    std::string GetApplicationName() const override { return "Pelorin"; }
    std::string GetProductName() const override { return "Pelorin"; }
    // Uses the fixture's constant, so the tests and the code under test see the same extension in
    // texts such as "New Project.zvp".
    std::string GetProjectExtension() const override { return TestApplicationSetup::projectExtension.toStdString(); }
    std::string GetSharedSettingsName() const override { return std::string(); }
    std::string GetLocalizedApplicationName() const override { return "Pelorin"; }
    std::string GetSupportMailLink() const override { return "mailto:support@example.org"; }
    std::string GetInstanceKey() const override { return "DialogsTest"; }
    std::string GetUrl(std::string const&) const override { return std::string(); }
    void Apply(QWidget*) const override {}
    void SetLocale(std::string const&) override {}
};

} // namespace

QString const TestApplicationSetup::projectExtension = QStringLiteral("zvp");

TestApplicationSetup::TestApplicationSetup()
{
    Zanvel::App::Application* application = Zanvel::App::Application::Instance();
    application->SetSettingsManager(store_.manager);
    application->SetCustomizationManager(boost::make_shared<TestCustomization>());
}

TestApplicationSetup::~TestApplicationSetup()
{
    Zanvel::App::Application* application = Zanvel::App::Application::Instance();
    // Must happen here, before store_ is destroyed, so that the application is not left with the
    // settings of a finished test.
    application->SetSettingsManager(nullptr);
    application->SetCustomizationManager(nullptr);
}

QString TestApplicationSetup::path(QString const& relative) const
{
    // Only joins the names; nothing is created or checked, so tests can also use it for paths that
    // must be missing.
    return scratch_.filePath(relative);
}

QString TestApplicationSetup::makeFile(QString const& relative) const
{
    QString const file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Leaves an empty file: opening for writing creates or truncates it, and the temporary QFile
    // closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    return file;
}

QString TestApplicationSetup::makeFolder(QString const& relative) const
{
    QString const folder = path(relative);
    QDir().mkpath(folder);
    return folder;
}
