#pragma once

#include "Zanvel/Core/IDataInput.h"

#include <string>

namespace Zanvel {
namespace Core {

// The 16 bytes of the MD5 digest of `salt` followed by every byte `input` gives, read to its
// end.
std::string MD5Generate(IDataInput& input, std::string const& salt);

} // namespace Core
} // namespace Zanvel
