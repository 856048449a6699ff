/*
 * Turns a link key into its name, the name into an address through the injected look-up, and hands
 * the address to the desktop. Both OpenLink overloads end in OpenAddress, so its scheme check
 * covers each link opened here.
 */
#include "Zanvel/App/LinksManager.h"

#include "Zanvel/Util/StringConversion.h"

#include <QDesktopServices>
#include <QUrl>

#include <glog/logging.h>

#include <utility>

namespace Zanvel {
namespace App {

namespace {

std::string nameOf(URLKeys key)
{
    // Throws std::out_of_range for a key that has no entry in the map.
    return g_UrlKeysMap.at(key);
}

bool isWebAddress(QUrl const& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

LinksManager::LinksManager(AddressLookup addressOf)
    : addressOf_(std::move(addressOf))
{
}

std::string LinksManager::GetUrl(URLKeys key) const
{
    return addressOf_(nameOf(key));
}

QString LinksManager::GetUrl(QString const& keyName) const
{
    return Util::fromUtf8(addressOf_(Util::toUtf8(keyName)));
}

bool LinksManager::OpenLink(URLKeys key) const
{
    return OpenLink(Util::fromUtf8(nameOf(key)));
}

bool LinksManager::OpenLink(QString const& keyName) const
{
    QString const address = GetUrl(keyName);
    if (address.isEmpty()) {
        LOG(WARNING) << "No address for the link " << Util::toUtf8(keyName);
        return false;
    }
    return OpenAddress(address);
}

bool LinksManager::OpenAddress(QString const& address)
{
    // Strict mode makes a malformed address invalid, where the default mode would try to repair
    // it.
    QUrl const url(address, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        LOG(ERROR) << "Not opening \"" << Util::toUtf8(address) << "\": it is not an http or https address";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace App
} // namespace Zanvel
