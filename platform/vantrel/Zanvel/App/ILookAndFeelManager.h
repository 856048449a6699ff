#pragma once

#include <QString>

#include <string>
#include <vector>

namespace Zanvel {
namespace App {

// The interface language and the theme of the application.
class ILookAndFeelManager
{
public:
    // Folders below the application's resources folder: ROOT, then LOCALES or THEMES.
    static inline std::string const LOCALES = "locales";
    static inline std::string const THEMES = "themes";
    static inline std::string const ROOT = "resources";

    // Settings keys and values of the locale and the theme.
    static inline std::string const localeUnknown = "unknown";
    static inline std::string const locale = "locale";
    static inline std::string const localeDefault = "unknown";
    static inline std::string const theme = "theme";
    static inline std::string const themeDefault = "Dark";
    static inline std::string const themeLight = "Light";
    static inline std::string const themeDark = "Dark";

    static inline std::string const English = "en_US";
    static inline std::string const Russian = "ru_RU";
    static inline std::string const Japanese = "ja_JP";
    static inline std::string const Polish = "pl_PL";
    static inline std::string const Italian = "it_IT";
    static inline std::string const German = "de_DE";
    static inline std::string const Turkish = "tr_TR";
    static inline std::string const French = "fr_FR";
    static inline std::string const Spanish = "es_ES";
    static inline std::string const Dutch = "nl_NL";
    static inline std::string const Brazilian = "pt_BR";
    static inline std::string const Chinese = "zh_CN";
    static inline std::string const Korean = "ko_KR";

    virtual ~ILookAndFeelManager() = default;

    // Makes a locale and a theme current; localeUnknown stands for the system's locale.
    virtual void Apply(std::string const& localeName, std::string const& themeName) = 0;
    virtual std::string GetCurrentLocale() const = 0;
    // The interface languages the user may choose: English, in which the texts are written,
    // and every locale that a translation is installed for; sorted.
    virtual std::vector<std::string> GetAvailableLocales() const = 0;
    virtual QString GetStyleSheet() const = 0;
};

} // namespace App
} // namespace Zanvel
