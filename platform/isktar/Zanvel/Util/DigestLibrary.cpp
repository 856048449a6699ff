/*
 * Looks up libcrypto's digest functions by name in the shared library whose version suffix comes
 * from the OpenSSL headers: with a shared library version of 3 the file is "libcrypto.so.3".
 */
#include "Zanvel/Util/DigestLibrary.h"

#include "Zanvel/Core/LateLibrary.h"

#include <openssl/macros.h>
#include <openssl/opensslv.h>

namespace Zanvel {
namespace Util {

namespace {

// The library of the version the headers describe.
char const* const libraryFile = "libcrypto.so." OPENSSL_MSTR(OPENSSL_SHLIB_VERSION);

} // namespace

DigestLibrary const* DigestLibrary::get()
{
    // The chain stops at the first name that is not found and yields false, so true means that all
    // six pointers were found.
    auto const findAll = [](Core::LateLibrary const& library, DigestLibrary& functions) {
        return library.find("EVP_MD_CTX_new", functions.newContext)
               && library.find("EVP_MD_CTX_free", functions.freeContext)
               && library.find("EVP_sha256", functions.sha256)
               && library.find("EVP_DigestInit_ex", functions.init)
               && library.find("EVP_DigestUpdate", functions.update)
               && library.find("EVP_DigestFinal_ex", functions.finish);
    };
    return Core::lateTable<DigestLibrary>(libraryFile, "The digest library", findAll);
}

} // namespace Util
} // namespace Zanvel
