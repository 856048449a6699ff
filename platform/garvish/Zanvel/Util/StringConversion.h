#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace Zanvel {
namespace Util {

// The model keeps UTF-8 std::string; the UI keeps QString.
QString fromUtf8(std::string const& text);
std::string toUtf8(QString const& text);

// The same conversions under the names the window code calls them by.
inline QString Utf8ToQString(std::string const& text)
{
    return fromUtf8(text);
}

inline std::string QStringToUtf8(QString const& text)
{
    return toUtf8(text);
}

QByteArray toByteArray(std::string const& bytes);
std::string fromByteArray(QByteArray const& bytes);

} // namespace Util
} // namespace Zanvel
