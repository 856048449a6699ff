/*
 * Turns an FFmpeg error code into text; unknown codes get a generic message.
 */
#include "Zanvel/Proc/ErrorText.h"

extern "C" {
#include <libavutil/error.h>
}

namespace Zanvel::Proc {

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

} // namespace Zanvel::Proc
