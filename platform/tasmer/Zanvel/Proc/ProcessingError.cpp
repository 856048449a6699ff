/*
 * Carries the cause of an encoding failure from the failing step to the application.
 * ThrowTranscodingError attaches the step's code, the codec and the FFmpeg number to the
 * exception, and MakeProcessingErrorFromException reads them back to settle on one code. An FFmpeg
 * number found in the table wins over the step's own code.
 */
#include "Zanvel/Proc/ProcessingError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <new>
#include <utility>
#include <vector>

namespace Zanvel {
namespace Proc {

namespace {

struct FFmpegErrorRow
{
    int ffmpegError;
    int code;
};

// FFmpeg failures that mean the same whichever step hit them.
std::vector<FFmpegErrorRow> const& ffmpegErrorRows()
{
    using namespace TranscodingErrors;
    // Numbers without a row come out as UNKNOWN, which leaves the decision to the code of the
    // failing step.
    static std::vector<FFmpegErrorRow> const rows = {
        {AVERROR(ENOMEM), OUT_OF_MEMORY},
        {AVERROR_ENCODER_NOT_FOUND, ENCODER_NOT_FOUND},
        {AVERROR_MUXER_NOT_FOUND, INVALID_PRESET},
        {AVERROR_EXIT, CANCELLED},
        {AVERROR(EIO), OUTPUT_FAILED},
        {AVERROR(ENOSPC), OUTPUT_FAILED},
        {AVERROR(EDQUOT), OUTPUT_FAILED},
        {AVERROR(EFBIG), OUTPUT_FAILED},
        {AVERROR(EACCES), OUTPUT_FAILED},
        {AVERROR(EPERM), OUTPUT_FAILED},
        {AVERROR(EROFS), OUTPUT_FAILED},
    };
    return rows;
}

} // namespace

void ThrowTranscodingError(int code, std::string const& codecId, int ffmpegError, std::string const& text)
{
    std::string description = text;
    if (ffmpegError != 0)
    {
        char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(ffmpegError, buffer, sizeof buffer);
        description += std::string(": ") + buffer;
    }
    // The FFmpeg number is attached even when it is 0; no row matches 0, so the step's code is
    // then used.
    BOOST_THROW_EXCEPTION(AddStack(TranscodingException() << Description(description) << ErrorCodeInfo(code)
                                                          << CodecIdInfo(codecId) << FFmpegErrorInfo(ffmpegError)));
}

ProcessingError::ProcessingError(int code, std::string codecId)
    : code_(code)
    , codecId_(std::move(codecId))
{
}

int CodeOfFFmpegError(int ffmpegError)
{
    for (FFmpegErrorRow const& row : ffmpegErrorRows())
    {
        if (row.ffmpegError == ffmpegError)
            return row.code;
    }
    return TranscodingErrors::UNKNOWN;
}

ProcessingError ProcessingError::MakeProcessingErrorFromException(boost::exception_ptr error)
{
    if (!error)
        return {};
    try
    {
        // Rethrowing is how the handlers below get at the type of the stored exception.
        boost::rethrow_exception(error);
    }
    catch (boost::exception const& failure)
    {
        std::string codecId;
        if (std::string const* id = boost::get_error_info<CodecIdInfo>(failure))
            codecId = *id;
        if (int const* ffmpegError = boost::get_error_info<FFmpegErrorInfo>(failure))
        {
            // A step that fails with AVERROR(ENOSPC) is thus reported as OUTPUT_FAILED, whatever
            // code it was thrown with.
            if (int const code = CodeOfFFmpegError(*ffmpegError); code != TranscodingErrors::UNKNOWN)
                return {code, codecId};
        }
        if (int const* code = boost::get_error_info<ErrorCodeInfo>(failure))
            return {*code, codecId};
        // Must stay after the ErrorCodeInfo check: TranscodingException is a ProcException too,
        // and would otherwise be reported as a failing source.
        if (dynamic_cast<ProcException const*>(&failure))
            return {TranscodingErrors::SOURCE_FAILED, codecId};
        if (dynamic_cast<std::bad_alloc const*>(&failure))
            return {TranscodingErrors::OUT_OF_MEMORY, codecId};
        return {TranscodingErrors::UNKNOWN, codecId};
    }
    catch (std::bad_alloc const&)
    {
        return {TranscodingErrors::OUT_OF_MEMORY, {}};
    }
    catch (...)
    {
        return {};
    }
}

} // namespace Proc
} // namespace Zanvel
