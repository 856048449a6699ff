#pragma once

#include <QByteArray>
#include <QUrl>
#include <QVariant>

namespace Zanvel {
namespace Util {

// One GET of the downloads over Qt's network library, which only the network module
// (NetworkModule.cpp) links: the program loads it with the first download (NetworkLibrary).
class NetworkTransfer
{
public:
    // A transfer still running is aborted; nothing is reported after.
    virtual ~NetworkTransfer() = default;

    virtual QByteArray readAll() = 0;
    virtual qint64 bytesAvailable() const = 0;
    // Whether the transfer ended in an error of the network or of the server.
    virtual bool failed() const = 0;
    // The address that answered, after the redirects.
    virtual QUrl url() const = 0;
    // The HTTP status code; invalid when there is none, as for a file.
    virtual QVariant httpStatus() const = 0;
};

} // namespace Util
} // namespace Zanvel
