/*
 * Declares a stateless implementation of the customization interface, which tests can create
 * without arguments and pass wherever that interface is expected.
 */
#pragma once

#include "Zanvel/App/ICustomizationManager.h"

#include <string>

namespace StateTest {

// A customization with the project extension "pelproj" and nothing else.
class ProjectCustomization : public Zanvel::App::ICustomizationManager
{
public:
    // Strings are returned by value, so a result stays valid after the object is gone.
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
    std::string GetUrl(std::string const&) const override;
    void Apply(QWidget*) const override;
    // Not const, unlike the others, though it changes nothing here either.
    void SetLocale(std::string const&) override;
};

} // namespace StateTest
