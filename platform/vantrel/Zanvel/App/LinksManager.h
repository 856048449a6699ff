#pragma once

#include "Zanvel/URLKeys.h"

#include <QString>

#include <functional>
#include <string>

namespace Zanvel {
namespace App {

// Opens the links of the application in the user's web browser. The address of a link comes
// from a look-up by the link key's name; only http and https addresses are opened.
class LinksManager
{
public:
    using AddressLookup = std::function<std::string(std::string const& keyName)>;

    explicit LinksManager(AddressLookup addressOf);

    // The UTF-8 address behind a link, empty when there is none.
    std::string GetUrl(URLKeys key) const;
    QString GetUrl(QString const& keyName) const;

    // True when the address was handed to the desktop.
    bool OpenLink(URLKeys key) const;
    bool OpenLink(QString const& keyName) const;

    // Hands an http or https address to the desktop; any other address, an empty one included,
    // is refused (and logged). True when the address was handed over.
    static bool OpenAddress(QString const& address);

private:
    AddressLookup addressOf_;
};

} // namespace App
} // namespace Zanvel
