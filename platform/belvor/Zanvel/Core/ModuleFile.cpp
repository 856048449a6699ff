#include "Zanvel/Core/ModuleFile.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace Zanvel {
namespace Core {

namespace {

// The folders, relative to the binary's own and separated by colons, where the build tree and
// the installed program keep the modules.
char const moduleFolders[] = PELORIN_MODULE_FOLDERS;

// The folder of the binary that holds this code. The loader names the program by the name it
// was started with, which need not say where it is: the program's own file is asked of the
// system.
std::filesystem::path binaryFolder()
{
    Dl_info binary{};
    link_map* object = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&binaryFolder), &binary, reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP) == 0
        || object == nullptr)
        return {};
    std::error_code error;
    bool const isProgram = object->l_name == nullptr || object->l_name[0] == '\0';
    std::filesystem::path const file
        = isProgram ? std::filesystem::read_symlink("/proc/self/exe", error) : std::filesystem::path(object->l_name);
    return error ? std::filesystem::path() : std::filesystem::absolute(file, error).parent_path();
}

} // namespace

std::string moduleFile(char const* name)
{
    std::filesystem::path const binary = binaryFolder();
    // Never a path relative to the working folder.
    if (binary.empty())
        return {};
    std::string first;
    std::string_view folders(moduleFolders);
    while (!folders.empty())
    {
        std::size_t const end = std::min(folders.find(':'), folders.size());
        std::filesystem::path const file = (binary / folders.substr(0, end) / name).lexically_normal();
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            return file.string();
        if (first.empty())
            first = file.string();
        folders.remove_prefix(std::min(end + 1, folders.size()));
    }
    return first;
}

} // namespace Core
} // namespace Zanvel
