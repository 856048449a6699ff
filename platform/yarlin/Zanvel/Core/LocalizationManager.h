#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zanvel {
namespace Core {

class CatalogueTranslator;

// Translates UTF-8 texts of named domains. A domain is a translation context of the installed
// Qt translators; a text without a translation, or of a domain that was never added, comes
// back unchanged. A domain with a built-in catalogue (the resource
// ":/localization/<domain>.txt") has it installed as a translator of its own, behind the
// translators installed later.
class LocalizationManager
{
public:
    LocalizationManager();
    ~LocalizationManager();

    // GUI thread, once the application object exists, for a domain with a catalogue.
    void AddDomain(std::string const& domain);
    // The added domains, in the order they were added.
    std::vector<std::string> Domains() const;

    std::string Translate(std::string const& text, std::string const& domain) const;

private:
    bool hasDomain(std::string const& domain) const;
    void installCatalogue(std::string const& domain);

    mutable std::mutex mutex_;
    // Guarded by mutex_.
    std::vector<std::string> domains_;
    // The built-in catalogues by domain; GUI thread.
    std::map<std::string, std::unique_ptr<CatalogueTranslator>> catalogues_;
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
