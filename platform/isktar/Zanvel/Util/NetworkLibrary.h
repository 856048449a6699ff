#pragma once

#include "Zanvel/Util/NetworkTransfer.h"

#include <QObject>
#include <QUrl>

#include <functional>

namespace Zanvel {
namespace Util {

// The network module's functions, looked up when a download first asks for them: the program
// does not load Qt's network library, and the libraries it brings, before its first download.
struct NetworkLibrary
{
    // Starts a GET through the network manager of `owner`, made with the first, and returns the
    // transfer, owned by the caller: at most `maximumRedirects` redirects, none to a less safe
    // scheme, and a failure after `transferTimeout` ms without data (0: none). `receive` is
    // called as data comes and `finish` once it ends, on `owner`'s thread; either may destroy
    // the transfer.
    using Start = NetworkTransfer* (*)(QObject* owner, QUrl const& url, int maximumRedirects, int transferTimeout,
                                       std::function<void()> const& receive, std::function<void()> const& finish);

    Start start = nullptr;

    // The functions, looked up once, by the first caller of any thread; nullptr, and logged,
    // when the module or one of them cannot be found.
    static NetworkLibrary const* get();
};

} // namespace Util
} // namespace Zanvel
