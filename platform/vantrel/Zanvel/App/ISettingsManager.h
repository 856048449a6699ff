#pragma once

#include <string>
#include <vector>

namespace Zanvel {
namespace App {

// A named, persistent store of settings. It keeps four kinds of value, each under a text key;
// a get of a key that holds no readable value of the asked kind returns the given default.
class ISettingsManager
{
public:
    static inline std::string const KEY_AUTOUPDATE = "autoUpdate";
    static inline std::string const KEY_STATISTICS = "sendStatistics";
    static inline std::string const KEY_PREFERRED_BROWSER = "PreferredBrowser";
    static inline bool const DEFAULT_AUTOUPDATE = true;
    static inline bool const DEFAULT_STATISTICS = true;

    virtual ~ISettingsManager() = default;

    virtual void SetBool(std::string const& key, bool value) = 0;
    virtual bool GetBool(std::string const& key, bool defaultValue) const = 0;

    virtual void SetInt(std::string const& key, int value) = 0;
    virtual int GetInt(std::string const& key, int defaultValue) const = 0;
    // True when the key holds a value that reads as an int.
    virtual bool HasInt(std::string const& key) const = 0;

    // Texts are UTF-8.
    virtual void SetString(std::string const& key, std::string const& value) = 0;
    virtual std::string GetString(std::string const& key, std::string const& defaultValue) const = 0;

    virtual void SetBinary(std::string const& key, std::vector<unsigned char> const& value) = 0;
    virtual std::vector<unsigned char> GetBinary(
        std::string const& key, std::vector<unsigned char> const& defaultValue) const = 0;
};

} // namespace App
} // namespace Zanvel
