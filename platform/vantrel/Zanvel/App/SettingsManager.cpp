#include "Zanvel/App/SettingsManager.h"

#include "Zanvel/Util/StringConversion.h"

#include <QDir>
#include <QStandardPaths>

#include <optional>

namespace Zanvel {
namespace App {

namespace {

QString storeFileName(std::string const& name, std::string const& organisation)
{
    QString const folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(
        Util::fromUtf8(organisation) + QLatin1Char('/') + Util::fromUtf8(name) + QStringLiteral(".ini"));
}

QString keyOf(std::string const& key)
{
    return Util::fromUtf8(key);
}

// An INI file keeps every value as text, so values are read back from their text whatever
// kind they were written as; text that is not a value of the asked kind reads as nothing.
std::optional<int> intOf(QVariant const& value)
{
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    int const number = value.toString().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<bool> boolOf(QVariant const& value)
{
    if (!value.isValid())
        return std::nullopt;
    QString const text = value.toString();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

} // namespace

SettingsManager::SettingsManager(std::string const& name, std::string const& organisation)
    : settings_(storeFileName(name, organisation), QSettings::IniFormat)
{
    settings_.setIniCodec("UTF-8");
}

QString SettingsManager::FileName() const
{
    return settings_.fileName();
}

void SettingsManager::SetBool(std::string const& key, bool value)
{
    setValue(key, value);
}

bool SettingsManager::GetBool(std::string const& key, bool defaultValue) const
{
    return boolOf(value(key)).value_or(defaultValue);
}

void SettingsManager::SetInt(std::string const& key, int value)
{
    setValue(key, value);
}

int SettingsManager::GetInt(std::string const& key, int defaultValue) const
{
    return intOf(value(key)).value_or(defaultValue);
}

bool SettingsManager::HasInt(std::string const& key) const
{
    return intOf(value(key)).has_value();
}

void SettingsManager::SetString(std::string const& key, std::string const& value)
{
    setValue(key, Util::fromUtf8(value));
}

std::string SettingsManager::GetString(std::string const& key, std::string const& defaultValue) const
{
    QVariant const stored = value(key);
    if (!stored.isValid())
        return defaultValue;
    return Util::toUtf8(stored.toString());
}

void SettingsManager::SetBinary(std::string const& key, std::vector<unsigned char> const& value)
{
    setValue(key, QByteArray(reinterpret_cast<char const*>(value.data()), static_cast<int>(value.size())));
}

std::vector<unsigned char> SettingsManager::GetBinary(
    std::string const& key, std::vector<unsigned char> const& defaultValue) const
{
    QVariant const stored = value(key);
    if (!stored.isValid())
        return defaultValue;
    QByteArray const bytes = stored.toByteArray();
    return std::vector<unsigned char>(bytes.constBegin(), bytes.constEnd());
}

// A value the store holds already is not written again: each write rewrites the whole file,
// with a lock and two flushes to the disk, at the next turn of the event loop.
void SettingsManager::setValue(std::string const& key, QVariant const& value)
{
    std::lock_guard<std::mutex> const lock(mutex_);
    QString const name = keyOf(key);
    QVariant const stored = settings_.value(name);
    if (stored.isValid() && stored == value)
        return;
    settings_.setValue(name, value);
}

QVariant SettingsManager::value(std::string const& key) const
{
    std::lock_guard<std::mutex> const lock(mutex_);
    return settings_.value(keyOf(key));
}

} // namespace App
} // namespace Zanvel
