#pragma once

#include "Zanvel/Core/LateLibrary.h"

#include <string>

namespace Zanvel {
namespace Core {

// Where one of our modules is: a library of the project's own that is opened when it is first
// needed (LateLibrary), so that the program starts without the system libraries it links. The
// modules are looked up only from the folder of the binary that holds this code, the program or
// its library, in the build tree and where the program is installed; never from the working
// folder or the environment. The first folder that has the file gives its path; when none has
// it, the path in the first folder, so that opening it fails naming where it was looked for; empty
// when the binary's own folder cannot be told.
std::string moduleFile(char const* name);

// The table of one of our modules' functions, found as `moduleFile(name)` says and filled as
// `lateTable` fills a system library's.
template <class Table, class FindAll>
Table const* moduleTable(char const* name, char const* what, FindAll findAll)
{
    static std::string const file = moduleFile(name);
    return lateTable<Table>(file.c_str(), what, findAll);
}

} // namespace Core
} // namespace Zanvel
