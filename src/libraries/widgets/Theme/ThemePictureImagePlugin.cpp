/*
 * Finds the handler for a format name in one table, which both the capability check and the
 * creation consult, so that they cannot disagree. Only the name decides: the device is not looked
 * at here, and an unknown or empty name gets no capability and a null handler.
 */
#include "Theme/ThemePictureImagePlugin.h"

#include "Theme/ThemePictureHandler.h"
#include "Theme/ThemePixelsHandler.h"

#include <algorithm>
#include <array>

namespace {

struct Reader
{
    QByteArray format;
    QImageIOHandler* (*make)();
};

std::array<Reader, 2> const readers{{
    {QByteArrayLiteral("tsvg"), []() -> QImageIOHandler* { return new ThemePictureHandler; }},
    {QByteArrayLiteral("tpix"), []() -> QImageIOHandler* { return new ThemePixelsHandler; }},
}};

Reader const* readerOf(QByteArray const& format)
{
    auto const found = std::find_if(readers.begin(), readers.end(), [&format](Reader const& reader) {
        return reader.format == format;
    });
    // Points into the constant table, so it stays valid after the search.
    return found != readers.end() ? &*found : nullptr;
}

} // namespace

QImageIOPlugin::Capabilities ThemePictureImagePlugin::capabilities(QIODevice*, QByteArray const& named) const
{
    return readerOf(named) != nullptr ? CanRead : Capabilities();
}

QImageIOHandler* ThemePictureImagePlugin::create(QIODevice* device, QByteArray const& named) const
{
    Reader const* const reader = readerOf(named);
    if (reader == nullptr)
        return nullptr;
    QImageIOHandler* const handler = reader->make();
    handler->setDevice(device);
    handler->setFormat(reader->format);
    return handler;
}
