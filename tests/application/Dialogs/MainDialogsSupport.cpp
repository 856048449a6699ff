/*
 * Gives the dialog tests their common ground: an application whose customization answers a link
 * key with a predictable address, the Default theme as style sheet, and one owner for a project's
 * format records. DialogTest's constructor runs after its base's, replaces the customization and
 * then sees to the theme, so both are ready before a derived fixture builds a dialog. The theme is
 * applied once per process, the customization set anew for each test.
 */
#include "MainDialogsSupport.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/ICustomizationManager.h"
#include "Zanvel/App/LookAndFeelManager.h"

#include <QApplication>
#include <QTemporaryDir>

#include <boost/make_shared.hpp>

#include <sstream>

namespace MainDialogs {

namespace {

class LinkedCustomization : public Zanvel::App::ICustomizationManager
{
public:
    std::string GetCompanyName() const override { return "Testers"; }
    std::string GetSettingsNamePrefix() const override { return "MainDialogs"; }
    std::string GetSettingsNameSuffix() const override { return "Test"; }
    std::string GetApplicationName() const override { return "Pelorin"; }
    std::string GetProductName() const override { return "Pelorin"; }
    std::string GetProjectExtension() const override { return "pelproj"; }
    std::string GetSharedSettingsName() const override { return std::string(); }
    std::string GetLocalizedApplicationName() const override { return "Pelorin"; }
    std::string GetSupportMailLink() const override { return "mailto:support@example.org"; }
    std::string GetInstanceKey() const override { return "MainDialogsTest"; }
    std::string GetUrl(std::string const& keyName) const override { return linkAddress(keyName).toStdString(); }
    void Apply(QWidget*) const override {}
    void SetLocale(std::string const&) override {}
};

} // namespace

QString linkAddress(std::string const& keyName)
{
    return QStringLiteral("https://links.example/%1").arg(QString::fromStdString(keyName));
}

void installDefaultTheme()
{
    // A function-local static runs its initializer on the first call only, so later tests skip the
    // theme work. qApp must exist by then. The temporary folder lives until the lambda returns,
    // which covers both Apply and GetStyleSheet.
    static bool const installed = [] {
        // An empty resources folder: the theme comes from the compiled-in resources.
        QTemporaryDir resources;
        Zanvel::App::LookAndFeelManager manager(resources.path().toStdString(), "ThemeName", {});
        manager.Apply("en_US", "Default");
        qApp->setStyleSheet(manager.GetStyleSheet());
        return true;
    }();
    (void)installed;
}

// The base's customization gives way to one that knows the links.
DialogTest::DialogTest()
{
    Zanvel::App::Application::Instance()->SetCustomizationManager(boost::make_shared<LinkedCustomization>());
    installDefaultTheme();
}

ProjectFormat::ProjectFormat()
    : Message::Details::Agent("ProjectFormat")
{
    // The addresses are passed in the body because video and audio are constructed only after the
    // base classes.
    Media::View<Media::Video>::SetterChain(*this, &video, true);
    Media::View<Media::Audio>::SetterChain(*this, &audio, true);
}

std::string ProjectFormat::described() const
{
    std::ostringstream text;
    text << video.width << "x" << video.height << " resize " << video.resizeMode << " at " << video.frameRateN << "/"
         << video.frameRateD << ", " << audio.sampleRate << " Hz in " << audio.channelLayout << " channels";
    return text.str();
}

} // namespace MainDialogs
