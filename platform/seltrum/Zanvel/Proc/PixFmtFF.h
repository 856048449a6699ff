#pragma once

#include "Zanvel/PixFmt.h"

#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace Zanvel {
namespace Proc {

// The FFmpeg format of one of our pixel formats; AV_PIX_FMT_NONE for PIX_FMT_NONE.
AVPixelFormat ToAVPixelFormat(PixFmt format);

// Our pixel format for an FFmpeg one; PIX_FMT_NONE when we have no name for it.
PixFmt FromAVPixelFormat(AVPixelFormat format);

// FFmpeg's name of our format ("bgra"), or "none".
std::string PixFmtName(PixFmt format);

} // namespace Proc
} // namespace Zanvel
