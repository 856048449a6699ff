/*
 * Converts between std::string and Qt's strings and byte arrays. Sizes are passed along, so null
 * characters inside the data survive, and the byte array functions copy bytes without any change
 * of encoding.
 */
#include "Zanvel/Util/StringConversion.h"

namespace Zanvel {
namespace Util {

QString fromUtf8(std::string const& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string toUtf8(QString const& text)
{
    QByteArray const bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray toByteArray(std::string const& bytes)
{
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

std::string fromByteArray(QByteArray const& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace Util
} // namespace Zanvel
