#pragma once

#include "Media/File.h"
#include "Types/String.h"

#include <QFileInfo>

namespace Slideshow {
namespace Details {

// A file record for the media controller to open: it points to the path, which the
// controller copies when it takes the record.
inline Media::File* newFileToOpen(Types::String const* path)
{
    auto* const file = new Media::File;
    file->path = path;
    file->isOpening = path != nullptr;
    return file;
}

// The file name of the path without its folders; empty without a path.
inline Types::String fileNameOf(Types::String const* path)
{
    return Types::String(path ? QFileInfo(*path).fileName() : QString());
}

// Copies the text the pointer refers to into the holder and points it there; null stays null.
inline void fixHolder(Types::String& holder, Types::String const*& pointer)
{
    holder = Types::String(pointer ? QString(*pointer) : QString());
    if (pointer)
        pointer = &holder;
}

} // namespace Details
} // namespace Slideshow
