#pragma once

// FFmpeg's libraries, with the two hundred they bring along, are loaded when the program first
// calls one of their functions, not when the program starts: the window comes up without them.
// The program's libraries link this library in their place; its functions of the same names
// load the libraries on their first call and forward to them.

#include <string>
#include <vector>

namespace MediaLibraries {

// One library to load: its file name, the name of its version function and the version the
// program was built against.
struct Library
{
    std::string file;
    std::string versionFunction;
    unsigned built = 0;
};

// Opens the libraries in their order into `handles`. The error names the first that cannot be
// opened or that is older than the one the program was built against; empty when all opened.
std::string open(std::vector<Library> const& libraries, std::vector<void*>& handles);

// FFmpeg's libraries as the program was built against them, in their load order.
std::vector<Library> const& ffmpeg();

// Loads FFmpeg's libraries on the first call from any thread; later calls return at once with
// the outcome of the first. Empty when they are loaded, otherwise what went wrong.
std::string const& load();

// Whether the libraries have been loaded, without loading them.
bool loaded();

} // namespace MediaLibraries
