#pragma once

#include <dlfcn.h>
#include <glog/logging.h>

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

} // namespace Core
} // namespace Zanvel
