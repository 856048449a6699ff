#pragma once

#include "Zanvel/App/ILookAndFeelManager.h"
#include "Zanvel/ioPath.h"

#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

namespace Zanvel {
namespace App {

// Installs the translations of the interface language and reads the theme's style sheet.
// A module's translations are the file "<module>_<locale>.qm": Qt's own module "qt" among Qt's
// translations, every other module in the resources folder's locales folder. A theme's style
// sheet is the file "<theme>.qss" in the themes folder, or else the one compiled in as the Qt
// resource ":/themes/<theme>/<theme>.qss". Missing files leave the source texts and an empty
// style sheet.
class LookAndFeelManager : public ILookAndFeelManager
{
public:
    // `themeSettingName` names the application property that tells widgets the current theme.
    LookAndFeelManager(ioPath const& resources, std::string themeSettingName, std::vector<std::string> modules);

    void Apply(std::string const& localeName, std::string const& themeName) override;
    std::string GetCurrentLocale() const override;
    // English, and each locale with a translation file of a module other than "qt".
    std::vector<std::string> GetAvailableLocales() const override;
    QString GetStyleSheet() const override;

private:
    void installTranslations();
    QString readStyleSheet(std::string const& themeName) const;

    ioPath const resources_;
    std::string const themeSettingName_;
    std::vector<std::string> const modules_;
    std::string currentLocale_ = localeUnknown;
    QString styleSheet_;
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

} // namespace App
} // namespace Zanvel
