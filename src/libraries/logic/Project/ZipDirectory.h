#pragma once

#include <QString>

class QIODevice;

// A structural check of a ZIP file's central directory, made before the ZIP layer reads it.
// That layer trusts the lengths in the directory: a forged extra-field length makes it loop
// tens of thousands of times per entry reading past the end of the file, so a few hundred
// bytes can cost seconds. A directory passes only when its every entry, with its name, extra
// field and comment, lies inside the directory, and the directory is of a bundle's size.
class ZipDirectory
{
public:
    // A bundle holds a few entries per image; this allows tens of thousands of them.
    static int const maxDirectorySize = 4 * 1024 * 1024;

    // True when the device (open for reading, random access) holds a plausible directory;
    // otherwise false with the reason in `error`.
    static bool check(QIODevice& file, QString* error);
};
