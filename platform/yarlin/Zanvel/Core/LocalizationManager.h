#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace Zanvel {
namespace Core {

// Translates UTF-8 texts of named domains. A domain is a translation context of the installed
// Qt translators; a text without a translation, or of a domain that was never added, comes
// back unchanged.
class LocalizationManager
{
public:
    void AddDomain(std::string const& domain);
    // The added domains, in the order they were added.
    std::vector<std::string> Domains() const;

    std::string Translate(std::string const& text, std::string const& domain) const;

private:
    bool hasDomain(std::string const& domain) const;

    mutable std::mutex mutex_;
    std::vector<std::string> domains_;
};

// The manager of one domain, and that domain's name to translate with.
struct Localizer
{
    LocalizationManager* manager;
    std::string domain;
};

// The process's localization manager.
LocalizationManager& GetLocalizationManager();
Localizer GetLocalizationManagerForDomain(std::string const& domain);

} // namespace Core
} // namespace Zanvel
