#pragma once

#include <QByteArray>

#include <cstddef>

class QIODevice;

namespace Zanvel {

// The little-endian bytes of a number: byte i holds bits 8i to 8i+7.
template <class T>
QByteArray PackNumber(T const& value)
{
    QByteArray bytes(static_cast<int>(sizeof(T)), '\0');
    auto const bits = static_cast<unsigned long long>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[static_cast<int>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

// The CRC-16 frame check sequence of the bytes (qChecksum), as two little-endian bytes.
QByteArray CalcCRC(QByteArray const& data);

// Reads `size` bytes unless the device stays silent for `msecs` while more are awaited; the
// result holds what came, which may be fewer. The limit applies to each wait, not to the whole.
QByteArray ReadDataWithTimeout(QIODevice* device, long long size, int msecs);

} // namespace Zanvel
