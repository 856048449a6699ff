#include "Zanvel/Core/LocalizationManager.h"

#include <QCoreApplication>

#include <algorithm>

namespace Zanvel {
namespace Core {

void LocalizationManager::AddDomain(std::string const& domain)
{
    std::lock_guard<std::mutex> const lock(mutex_);
    if (std::find(domains_.begin(), domains_.end(), domain) == domains_.end())
        domains_.push_back(domain);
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

bool LocalizationManager::hasDomain(std::string const& domain) const
{
    std::lock_guard<std::mutex> const lock(mutex_);
    return std::find(domains_.begin(), domains_.end(), domain) != domains_.end();
}

LocalizationManager& GetLocalizationManager()
{
    static LocalizationManager manager;
    return manager;
}

Localizer GetLocalizationManagerForDomain(std::string const& domain)
{
    return Localizer { &GetLocalizationManager(), domain };
}

} // namespace Core
} // namespace Zanvel
