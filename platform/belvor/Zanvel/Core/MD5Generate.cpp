/*
 * Feeds the salt and then the input through one MD5 hash, block by block, so the input need not
 * fit in memory.
 */
#include "Zanvel/Core/MD5Generate.h"

#include <QCryptographicHash>

namespace Zanvel {
namespace Core {

std::string MD5Generate(IDataInput& input, std::string const& salt)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(salt.data(), static_cast<int>(salt.size()));
    char block[16384];
    // Only a read of 0 ends the loop; a partly filled block does not.
    while (std::size_t const read = input.Read(block, sizeof block))
        hash.addData(block, static_cast<int>(read));
    QByteArray const digest = hash.result();
    return std::string(digest.constData(), static_cast<std::size_t>(digest.size()));
}

} // namespace Core
} // namespace Zanvel
