#include "Zanvel/Util/DigestLibrary.h"

#include <openssl/macros.h>
#include <openssl/opensslv.h>

#include <dlfcn.h>
#include <glog/logging.h>

#include <optional>

namespace Zanvel {
namespace Util {

namespace {

// The library of the version the headers describe.
char const* const libraryFile = "libcrypto.so." OPENSSL_MSTR(OPENSSL_SHLIB_VERSION);

template <class Function>
bool find(void* library, char const* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr)
        LOG(ERROR) << libraryFile << " has no " << name;
    return function != nullptr;
}

std::optional<DigestLibrary> load()
{
    // Never closed: the functions stay in use until the program ends.
    void* const library = dlopen(libraryFile, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        char const* const reason = dlerror();
        LOG(ERROR) << "The digest library cannot be loaded: " << (reason ? reason : libraryFile);
        return std::nullopt;
    }
    DigestLibrary functions;
    if (!find(library, "EVP_MD_CTX_new", functions.newContext) || !find(library, "EVP_MD_CTX_free", functions.freeContext)
        || !find(library, "EVP_sha256", functions.sha256) || !find(library, "EVP_DigestInit_ex", functions.init)
        || !find(library, "EVP_DigestUpdate", functions.update)
        || !find(library, "EVP_DigestFinal_ex", functions.finish))
        return std::nullopt;
    return functions;
}

} // namespace

DigestLibrary const* DigestLibrary::get()
{
    // Built by the first caller while callers on other threads wait for it; only read afterwards.
    static std::optional<DigestLibrary> const functions = load();
    return functions ? &*functions : nullptr;
}

} // namespace Util
} // namespace Zanvel
