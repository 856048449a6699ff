#pragma once

#include "Zanvel/App/ICustomizationManager.h"

#include <QHash>
#include <QString>

#include <string>

namespace Zanvel {
namespace App {

// The customization read once from an INI file, by default from the application's resources
// folder. Sections and keys:
//   [Product]  CompanyName, ProductName, ApplicationName, ProjectExtension, InstanceKey
//   [Settings] NamePrefix, NameSuffix, SharedName
//   [Support]  MailLink
//   [LocalizedApplicationName]  one application name per locale identifier
//   [Links]    one address per link key name
// A missing file or key gives empty values.
class CustomizationManager : public ICustomizationManager
{
public:
    // `fileName` is an absolute path, or a name inside the resources folder.
    explicit CustomizationManager(std::string const& fileName);

    std::string GetCompanyName() const override;
    std::string GetSettingsNamePrefix() const override;
    std::string GetSettingsNameSuffix() const override;
    std::string GetApplicationName() const override;
    std::string GetProductName() const override;
    std::string GetProjectExtension() const override;
    std::string GetSharedSettingsName() const override;
    std::string GetLocalizedApplicationName() const override;
    std::string GetSupportMailLink() const override;
    std::string GetInstanceKey() const override;
    std::string GetUrl(std::string const& keyName) const override;

    void Apply(QWidget* widget) const override;

    void SetLocale(std::string const& locale) override;

private:
    std::string value(QString const& key) const;

    QHash<QString, QString> values_;
    std::string locale_;
};

} // namespace App
} // namespace Zanvel
