/*
 * Copies all keys of one INI file into a hash in the constructor and answers later questions from
 * that hash, so an edit to the file shows only in a newly made object. The getters differ in the
 * key they hand to value(), which must match the section, slash and name exactly. The locale is
 * the one piece of state that changes after construction, and it affects
 * GetLocalizedApplicationName alone.
 */
#include "Zanvel/App/CustomizationManager.h"

#include "Zanvel/App/Resources.h"
#include "Zanvel/Util/StringConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <glog/logging.h>

namespace Zanvel {
namespace App {

namespace {

QString customizationFile(std::string const& fileName)
{
    QString const name = Util::fromUtf8(fileName);
    // An absolute path returns before the resources folder is asked for, so that folder plays no
    // part in it.
    if (QDir::isAbsolutePath(name))
        return name;
    return QDir(Util::fromUtf8(GetPathToResources().utf8string())).filePath(name);
}

// An unquoted INI value with commas reads as a list; the customization means the whole text.
QString textOf(QVariant const& value)
{
    // For example, the unquoted value Red, Green arrives as a list of two items and is joined back
    // into one text.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

QString localizedNameKey(std::string const& locale)
{
    return QStringLiteral("LocalizedApplicationName/") + Util::fromUtf8(locale);
}

} // namespace

CustomizationManager::CustomizationManager(std::string const& fileName)
{
    QString const path = customizationFile(fileName);
    // A directory at this path is refused as well. After the early return the hash stays empty,
    // and the object still answers.
    if (!QFileInfo(path).isFile()) {
        LOG(ERROR) << "The customization file " << Util::toUtf8(path) << " is missing";
        return;
    }
    QSettings file(path, QSettings::IniFormat);
    // The codec has to be set before the first key is read, or non-ASCII names would be decoded
    // wrongly.
    file.setIniCodec("UTF-8");
    for (QString const& key : file.allKeys())
        values_.insert(key, textOf(file.value(key)));
}

std::string CustomizationManager::GetCompanyName() const
{
    return value(QStringLiteral("Product/CompanyName"));
}

std::string CustomizationManager::GetSettingsNamePrefix() const
{
    return value(QStringLiteral("Settings/NamePrefix"));
}

std::string CustomizationManager::GetSettingsNameSuffix() const
{
    return value(QStringLiteral("Settings/NameSuffix"));
}

std::string CustomizationManager::GetApplicationName() const
{
    return value(QStringLiteral("Product/ApplicationName"));
}

std::string CustomizationManager::GetProductName() const
{
    return value(QStringLiteral("Product/ProductName"));
}

std::string CustomizationManager::GetProjectExtension() const
{
    return value(QStringLiteral("Product/ProjectExtension"));
}

std::string CustomizationManager::GetSharedSettingsName() const
{
    return value(QStringLiteral("Settings/SharedName"));
}

std::string CustomizationManager::GetLocalizedApplicationName() const
{
    QString const key = localizedNameKey(locale_);
    // The test is for the key's presence, so an entry with an empty value still wins over the
    // common name. The locale must match exactly: "de_AT" does not try "de" but goes straight to
    // the common name.
    return values_.contains(key) ? value(key) : GetApplicationName();
}

std::string CustomizationManager::GetSupportMailLink() const
{
    return value(QStringLiteral("Support/MailLink"));
}

std::string CustomizationManager::GetInstanceKey() const
{
    return value(QStringLiteral("Product/InstanceKey"));
}

std::string CustomizationManager::GetUrl(std::string const& keyName) const
{
    return value(QStringLiteral("Links/") + Util::fromUtf8(keyName));
}

void CustomizationManager::Apply(QWidget*) const
{
    // Pelorin's own customization changes no widget; branded builds adjust widgets here.
}

void CustomizationManager::SetLocale(std::string const& locale)
{
    locale_ = locale;
}

std::string CustomizationManager::value(QString const& key) const
{
    return Util::toUtf8(values_.value(key));
}

} // namespace App
} // namespace Zanvel
