#pragma once

#include <string>

namespace Zanvel {

// The calling thread's stack as text, one frame a line, innermost first.
std::string GetCallStack();

} // namespace Zanvel
