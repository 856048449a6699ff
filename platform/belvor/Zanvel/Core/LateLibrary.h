#pragma once

#include <dlfcn.h>
#include <glog/logging.h>

#include <optional>

namespace Zanvel {
namespace Core {

// A system library opened when it is first needed rather than linked, so that the program starts
// without it and the libraries it brings. It is never closed: its functions stay in use until
// the program ends. What cannot be found is logged by name.
class LateLibrary
{
public:
    // `what` names the library in the log, as in "SDL cannot be loaded".
    LateLibrary(char const* file, char const* what)
        : file_(file)
        , handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle_ != nullptr)
            return;
        char const* const reason = dlerror();
        LOG(ERROR) << what << " cannot be loaded: " << (reason ? reason : file);
    }

    bool isOpen() const { return handle_ != nullptr; }

    // Looks the function up by name; false, and logged, when the library has no such function.
    template <class Function>
    bool find(char const* name, Function& function) const
    {
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        if (function == nullptr)
            LOG(ERROR) << file_ << " has no " << name;
        return function != nullptr;
    }

private:
    char const* file_;
    void* handle_;
};

// The table of a late library's functions that `findAll(library, table)` fills, filled by the
// first caller while callers on other threads wait for it, and only read afterwards; nullptr
// when the library or one of the functions cannot be found. Each caller's `findAll` is a table
// of its own.
template <class Table, class FindAll>
Table const* lateTable(char const* file, char const* what, FindAll findAll)
{
    static std::optional<Table> const table = [&]() -> std::optional<Table> {
        LateLibrary const library(file, what);
        Table functions;
        if (!library.isOpen() || !findAll(library, functions))
            return std::nullopt;
        return functions;
    }();
    return table ? &*table : nullptr;
}

} // namespace Core
} // namespace Zanvel
