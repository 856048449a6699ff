#pragma once

#include "Zanvel/App/ISettingsManager.h"

#include <QSettings>

#include <mutex>

namespace Zanvel {
namespace App {

// A settings store kept as an INI file "<organisation>/<name>.ini" in the user's configuration
// folder. Calls may come from any thread.
class SettingsManager : public ISettingsManager
{
public:
    SettingsManager(std::string const& name, std::string const& organisation);

    // The file that holds the store.
    QString FileName() const;

    void SetBool(std::string const& key, bool value) override;
    bool GetBool(std::string const& key, bool defaultValue) const override;

    void SetInt(std::string const& key, int value) override;
    int GetInt(std::string const& key, int defaultValue) const override;
    bool HasInt(std::string const& key) const override;

    void SetString(std::string const& key, std::string const& value) override;
    std::string GetString(std::string const& key, std::string const& defaultValue) const override;

    void SetBinary(std::string const& key, std::vector<unsigned char> const& value) override;
    std::vector<unsigned char> GetBinary(
        std::string const& key, std::vector<unsigned char> const& defaultValue) const override;

private:
    void setValue(std::string const& key, QVariant const& value);
    QVariant value(std::string const& key) const;

    mutable std::mutex mutex_;
    QSettings settings_;
};

} // namespace App
} // namespace Zanvel
