#include "Application.h"

#include "Zanvel/App/CustomizationManager.h"
#include "Zanvel/App/Resources.h"
#include "Zanvel/App/SettingsManager.h"
#include "Zanvel/Core/LocalizationManager.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace {

std::string const customizationFileName = "FramewellCustom.ini";
std::string const settingsOrganisation = "Zanvel";
std::string const themeSettingName = "ThemeName";
std::string const appliedTheme = "Default";

std::string const localeKey = "locale";
std::string const themeKey = "theme";
std::string const unknownLocale = "unknown";

std::vector<std::string> const localizationDomains = { "languages", "editorPresets", "editorModel" };

// Qt's own texts, those of the libraries with user texts, then the program's own module.
std::vector<std::string> const translationModules
    = { "qt", "vantrel", "dormek", "fendral", "garvish", "estrill", "Framewell", "wexmor", "farnow" };

} // namespace

Application::Application(int& argc, char** argv)
    : Zanvel::App::Application(argc, argv)
{
    configure(argc, argv);
}

void Application::configure(int&, char**)
{
    auto const customization = boost::make_shared<Zanvel::App::CustomizationManager>(customizationFileName);
    SetCustomizationManager(customization);

    SetSettingsManager(boost::make_shared<Zanvel::App::SettingsManager>(
        customization->GetSettingsNamePrefix() + customization->GetSettingsNameSuffix(), settingsOrganisation));
    std::string const sharedName = customization->GetSharedSettingsName();
    if (!sharedName.empty())
        SetSharedSettingsManager(boost::make_shared<Zanvel::App::SettingsManager>(sharedName, settingsOrganisation));

    Zanvel::Core::LocalizationManager& localization = Zanvel::Core::GetLocalizationManager();
    for (std::string const& domain : localizationDomains)
        localization.AddDomain(domain);

    lookAndFeelManager_ = boost::make_shared<Zanvel::App::LookAndFeelManager>(
        Zanvel::App::GetPathToResources(), themeSettingName, translationModules);
    boost::shared_ptr<Zanvel::App::ISettingsManager> const store = lookAndFeelStore();
    lookAndFeelManager_->Apply(store->GetString(localeKey, unknownLocale), appliedTheme);
    SetLookAndFeelManager(lookAndFeelManager_);

    std::string const currentLocale = lookAndFeelManager_->GetCurrentLocale();
    customization->SetLocale(currentLocale);
    store->SetString(themeKey, appliedTheme);
    store->SetString(localeKey, currentLocale);

    setStyleSheet(lookAndFeelManager_->GetStyleSheet());
}

boost::shared_ptr<Zanvel::App::ISettingsManager> Application::lookAndFeelStore() const
{
    boost::shared_ptr<Zanvel::App::ISettingsManager> shared = GetSharedSettingsManager();
    return shared ? shared : GetSettingsManager();
}
