#include "Zanvel/Util/DigestLibrary.h"

#include "Zanvel/Core/LateLibrary.h"

#include <openssl/macros.h>
#include <openssl/opensslv.h>

#include <optional>

namespace Zanvel {
namespace Util {

namespace {

// The library of the version the headers describe.
char const* const libraryFile = "libcrypto.so." OPENSSL_MSTR(OPENSSL_SHLIB_VERSION);

std::optional<DigestLibrary> load()
{
    Core::LateLibrary const library(libraryFile, "The digest library");
    if (!library.isOpen())
        return std::nullopt;
    DigestLibrary functions;
    bool const found = library.find("EVP_MD_CTX_new", functions.newContext)
                    && library.find("EVP_MD_CTX_free", functions.freeContext)
                    && library.find("EVP_sha256", functions.sha256)
                    && library.find("EVP_DigestInit_ex", functions.init)
                    && library.find("EVP_DigestUpdate", functions.update)
                    && library.find("EVP_DigestFinal_ex", functions.finish);
    if (!found)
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
