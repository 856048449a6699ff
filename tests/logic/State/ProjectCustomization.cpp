/*
 * Answers with constants for the names and the project extension and with empty strings for the
 * rest, while the two void methods do nothing, so no call affects a later one.
 */
#include "ProjectCustomization.h"

namespace StateTest {

std::string ProjectCustomization::GetCompanyName() const { return "Zanvel"; }
std::string ProjectCustomization::GetSettingsNamePrefix() const { return std::string(); }
std::string ProjectCustomization::GetSettingsNameSuffix() const { return std::string(); }
std::string ProjectCustomization::GetApplicationName() const { return "Pelorin"; }
std::string ProjectCustomization::GetProductName() const { return "Pelorin"; }
// Given without a leading dot.
std::string ProjectCustomization::GetProjectExtension() const { return "pelproj"; }
std::string ProjectCustomization::GetSharedSettingsName() const { return std::string(); }
std::string ProjectCustomization::GetLocalizedApplicationName() const { return "Pelorin"; }
std::string ProjectCustomization::GetSupportMailLink() const { return std::string(); }
std::string ProjectCustomization::GetInstanceKey() const { return std::string(); }
// The argument is ignored, so every request gets the same empty string.
std::string ProjectCustomization::GetUrl(std::string const&) const { return std::string(); }
// The widget is never touched, so a null pointer is fine here.
void ProjectCustomization::Apply(QWidget*) const {}
void ProjectCustomization::SetLocale(std::string const&) {}

} // namespace StateTest
