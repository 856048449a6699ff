/*
 * Checks a 16-byte header and copies the pixels after it into a QImage. The header is peeked at
 * the device's current position, so options are to be asked for before read, which moves past it.
 * A handler reads its picture once.
 */
#include "Theme/ThemePixelsHandler.h"

#include <QIODevice>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

char const magic[] = {'T', 'P', 'I', 'X'};
constexpr int headerLength = 16;
// The longest side taken: far beyond any picture of the theme, and a picture of it stays well
// inside what a QImage holds.
constexpr int longestSide = 8192;
constexpr std::array<QImage::Format, 2> formats{{QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}};

quint32 numberAt(QByteArray const& data, int at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// Compared while still unsigned, so that 0xFFFFFFFF is refused here and does not become -1 as an
// int.
bool isSide(quint32 length)
{
    return length > 0 && length <= quint32(longestSide);
}

} // namespace

bool ThemePixelsHandler::canRead() const
{
    return !isRead && header().size.isValid();
}

bool ThemePixelsHandler::read(QImage* image)
{
    // A default header has an invalid size, so a second read ends at the same check as a bad
    // header.
    Header const stated = isRead ? Header() : header();
    if (!stated.size.isValid() || device()->skip(headerLength) != headerLength)
        return false;
    // From here the device no longer stands at the header, so even a failed read cannot be
    // repeated.
    isRead = true;
    QImage pixels(stated.size, stated.format);
    if (pixels.isNull())
        return false;
    // Rows of 32-bit pixels have no padding: the pixels read in one piece.
    qint64 const length = qint64(pixels.sizeInBytes());
    // A short read fails before the caller's image is touched. A 2 by 3 picture needs 24 bytes,
    // which are 6 numbers below.
    if (device()->read(reinterpret_cast<char*>(pixels.bits()), length) != length)
        return false;
    // Converts in place; on a little-endian machine the values stay as they are.
    qFromLittleEndian<quint32>(pixels.bits(), qsizetype(length / 4), pixels.bits());
    *image = pixels;
    return true;
}

QVariant ThemePixelsHandler::option(ImageOption option) const
{
    switch (option)
    {
    case Size:
        return header().size;
    case ImageFormat:
        return header().format;
    default:
        return QVariant();
    }
}

bool ThemePixelsHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ImageFormat;
}

ThemePixelsHandler::Header ThemePixelsHandler::header() const
{
    QByteArray const head = device() != nullptr ? device()->peek(headerLength) : QByteArray();
    // The full length is required first, so the numbers at 4, 8 and 12 lie within the bytes read.
    if (head.size() != headerLength || std::memcmp(head.constData(), magic, sizeof magic) != 0)
        return Header();
    quint32 const width = numberAt(head, 4);
    quint32 const height = numberAt(head, 8);
    quint32 const format = numberAt(head, 12);
    bool const isFormat = std::any_of(formats.begin(), formats.end(), [format](QImage::Format taken) {
        return quint32(taken) == format;
    });
    if (!isSide(width) || !isSide(height) || !isFormat)
        return Header();
    return Header{QSize(int(width), int(height)), QImage::Format(format)};
}
