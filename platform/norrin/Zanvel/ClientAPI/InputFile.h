#pragma once

#include "Zanvel/ioPath.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

namespace Zanvel {
namespace ClientAPI {

// A media file opened for FFmpeg's demuxers and confined to that one file: the file is opened
// here and handed to FFmpeg as a stream of bytes, demuxers that read other files or resources
// are refused, and any attempt of a demuxer to open something further fails.
class InputFile
{
public:
    // Opens the file and reads its header and stream parameters; throws SourceError.
    explicit InputFile(ioPath const& path);
    ~InputFile();

    InputFile(InputFile const&) = delete;
    InputFile& operator=(InputFile const&) = delete;

    AVFormatContext* context() const { return context_; }
    long long fileSize() const { return fileSize_; }
    // The path in UTF-8, for messages.
    std::string const& name() const { return name_; }

    // Throws SourceError with `what` and FFmpeg's text for `error`.
    [[noreturn]] void fail(std::string const& what, int error) const;

private:
    void openFile(ioPath const& path);
    AVInputFormat const* probeFormat();
    // The demuxer FFmpeg finds for the contents, and for the name unless it is null.
    AVInputFormat const* probeFormat(char const* name);
    void openDemuxer(AVInputFormat const* format);
    void close();

    static int readBytes(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence);

    std::string name_;
    int descriptor_ = -1;
    long long fileSize_ = 0;
    AVIOContext* io_ = nullptr;
    AVFormatContext* context_ = nullptr;
};

} // namespace ClientAPI
} // namespace Zanvel
