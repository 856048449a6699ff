#pragma once

#include <string>

namespace Zanvel::Proc {

// The text FFmpeg gives for one of its error codes.
std::string ErrorText(int error);

} // namespace Zanvel::Proc
