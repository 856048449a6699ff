#pragma once

#include <openssl/evp.h>

namespace Zanvel {
namespace Util {

// libcrypto's digest functions, looked up when they are first asked for: the program does not
// load libcrypto, and all it brings, before its first download.
struct DigestLibrary
{
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) finish = nullptr;

    // The functions, looked up once, by the first caller of any thread; nullptr when libcrypto or
    // one of them cannot be found.
    static DigestLibrary const* get();
};

} // namespace Util
} // namespace Zanvel
