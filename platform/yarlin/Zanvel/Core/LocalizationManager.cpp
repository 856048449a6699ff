/*
 * Keeps a list of domains and routes each translation through Qt, with the domain as the context.
 * AddDomain records the name under the mutex and then, with the mutex released, installs the
 * domain's catalogue if a resource for it exists. Translate checks the list first and runs Qt's
 * lookup without the lock.
 */
#include "Zanvel/Core/LocalizationManager.h"

#include "Zanvel/Core/CatalogueTranslator.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace Zanvel {
namespace Core {

// Both are defined here because the map of unique pointers needs the complete CatalogueTranslator,
// which the header only declares.
LocalizationManager::LocalizationManager() = default;
LocalizationManager::~LocalizationManager() = default;

void LocalizationManager::AddDomain(std::string const& domain)
{
    {
        std::lock_guard<std::mutex> const lock(mutex_);
        if (std::find(domains_.begin(), domains_.end(), domain) == domains_.end())
            domains_.push_back(domain);
    }
    // Outside the lock: installing tells the application the language changed, and what
    // answers that may translate.
    installCatalogue(domain);
}

std::vector<std::string> LocalizationManager::Domains() const
{
    std::lock_guard<std::mutex> const lock(mutex_);
    return domains_;
}

std::string LocalizationManager::Translate(std::string const& text, std::string const& domain) const
{
    if (!hasDomain(domain))
        return text;
    return QCoreApplication::translate(domain.c_str(), text.c_str()).toUtf8().toStdString();
}

void LocalizationManager::installCatalogue(std::string const& domain)
{
    // Nothing is remembered on this path, so adding the same domain again once the application
    // object exists still installs its catalogue.
    if (QCoreApplication::instance() == nullptr)
        return;
    auto found = catalogues_.find(domain);
    if (found == catalogues_.end()) {
        QString const name = QString::fromStdString(domain);
        QString const path = QStringLiteral(":/localization/%1.txt").arg(name);
        // A domain without a resource is stored as null, which spares a second look for the file.
        found = catalogues_.emplace(domain, QFile::exists(path) ? std::make_unique<CatalogueTranslator>(name, path)
                                                                : nullptr).first;
    }
    if (found->second != nullptr)
        found->second->install();
}

bool LocalizationManager::hasDomain(std::string const& domain) const
{
    // Takes the non-recursive mutex, so callers must not hold it already.
    std::lock_guard<std::mutex> const lock(mutex_);
    return std::find(domains_.begin(), domains_.end(), domain) != domains_.end();
}

LocalizationManager& GetLocalizationManager()
{
    static LocalizationManager manager;
    return manager;
}

// Does not add the domain: until AddDomain has run for it, texts translated through the result
// come back unchanged. The pointer refers to the static manager and is not owned.
Localizer GetLocalizationManagerForDomain(std::string const& domain)
{
    return Localizer { &GetLocalizationManager(), domain };
}

} // namespace Core
} // namespace Zanvel
