#pragma once

#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/TranscodingErrors.h"

#include <boost/exception_ptr.hpp>

#include <string>

namespace Zanvel {
namespace Proc {

struct TagErrorCode;
struct TagCodecId;
struct TagFFmpegError;
// What an encoding failure carries: the code of TranscodingErrors that the failing step
// stands for, the codec concerned, and the FFmpeg error number behind it, if any.
using ErrorCodeInfo = boost::error_info<TagErrorCode, int>;
using CodecIdInfo = boost::error_info<TagCodecId, std::string>;
using FFmpegErrorInfo = boost::error_info<TagFFmpegError, int>;

// A failure of an encoding chain step.
class TranscodingException : public virtual ProcException
{
};

// Throws TranscodingException with the step's code, the codec and FFmpeg's error number (0 for
// none) and its text.
[[noreturn]] void ThrowTranscodingError(int code, std::string const& codecId, int ffmpegError, std::string const& text);

// An encoding failure as the application sees it: an error code and the codec concerned.
class ProcessingError
{
public:
    ProcessingError() = default;
    ProcessingError(int code, std::string codecId);

    int GetErrorCode() const { return code_; }
    std::string const& GetCodecID() const { return codecId_; }

    // The code of any exception: an FFmpeg error number that the error table knows gives its
    // code (out of memory, output failures, ...); otherwise the code of the failing step; a
    // std::bad_alloc is out of memory, another ProcException a failing source, anything else
    // unknown.
    static ProcessingError MakeProcessingErrorFromException(boost::exception_ptr error);

private:
    int code_ = TranscodingErrors::UNKNOWN;
    std::string codecId_;
};

// The code that the error table gives an FFmpeg error number, or UNKNOWN when it gives none.
int CodeOfFFmpegError(int ffmpegError);

} // namespace Proc
} // namespace Zanvel
