#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace Zanvel {
namespace Util {

// The model keeps UTF-8 std::string; the UI keeps QString.
QString fromUtf8(std::string const& text);
std::string toUtf8(QString const& text);

QByteArray toByteArray(std::string const& bytes);
std::string fromByteArray(QByteArray const& bytes);

} // namespace Util
} // namespace Zanvel
