#pragma once

#include <string>

class QWidget;

namespace Zanvel {
namespace App {

// The product-specific configuration of the application: its names, the names of its settings
// stores, its project file extension, its support link and the addresses of its links. Every
// text is UTF-8; a value the customization does not give is empty.
class ICustomizationManager
{
public:
    virtual ~ICustomizationManager() = default;

    virtual std::string GetCompanyName() const = 0;
    // The primary settings store is named by the prefix followed directly by the suffix.
    virtual std::string GetSettingsNamePrefix() const = 0;
    virtual std::string GetSettingsNameSuffix() const = 0;
    virtual std::string GetApplicationName() const = 0;
    virtual std::string GetProductName() const = 0;
    // Without the dot.
    virtual std::string GetProjectExtension() const = 0;
    // Empty when the product has no shared settings store.
    virtual std::string GetSharedSettingsName() const = 0;
    // The application name in the language last given to SetLocale.
    virtual std::string GetLocalizedApplicationName() const = 0;
    // A "mailto:" link.
    virtual std::string GetSupportMailLink() const = 0;
    virtual std::string GetInstanceKey() const = 0;
    // The address behind a link key name (see Zanvel::g_UrlKeysMap).
    virtual std::string GetUrl(std::string const& keyName) const = 0;

    // Gives a widget the product's adjustments.
    virtual void Apply(QWidget* widget) const = 0;

    // The interface language, as a locale identifier such as "de_DE".
    virtual void SetLocale(std::string const& locale) = 0;
};

} // namespace App
} // namespace Zanvel
