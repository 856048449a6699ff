#include "Zanvel/ClientAPI/InputFile.h"

#include "Zanvel/ClientAPI/SourceError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace Zanvel {
namespace ClientAPI {

namespace {

int constexpr ioBufferSize = 64 * 1024;

// Demuxers that open further files or network resources named inside the file: playlists,
// concatenation lists, numbered image sequences, session descriptions, and subtitle indexes
// that read the picture file beside them (through a demuxer of their own, which the refusal
// of nested opens below does not reach).
char const* const refusedFormats[] = {"hls", "dash", "concat", "imf", "image2", "sdp", "rtp", "rtsp", "sap", "vobsub"};

// The image-sequence demuxer, which FFmpeg picks by the extension of any picture's name.
char const* const sequenceFormat = "image2";

bool isRefused(AVInputFormat const* format)
{
    if (format->flags & AVFMT_NOFILE)
        return true;
    return std::any_of(std::begin(refusedFormats), std::end(refusedFormats),
                       [format](char const* name) { return std::strcmp(format->name, name) == 0; });
}

// Every resource a demuxer would open besides the file itself is refused.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, char const*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

std::string ffmpegText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return text;
}

} // namespace

InputFile::InputFile(ioPath const& path) : name_(path.utf8string())
{
    try {
        openFile(path);
        openDemuxer(probeFormat());
    } catch (...) {
        close();
        throw;
    }
}

InputFile::~InputFile()
{
    close();
}

void InputFile::fail(std::string const& what, int error) const
{
    std::string text = "Cannot open media file \"" + name_ + "\": " + what;
    if (error < 0)
        text += " (" + ffmpegText(error) + ")";
    ZANVEL_THROW(SourceError, text);
}

void InputFile::openFile(ioPath const& path)
{
    if (path.empty())
        fail("no file name given", 0);
    // Not blocking, so that a FIFO is refused below instead of waiting for a writer.
    descriptor_ = ::open(path.native().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0)
        fail(std::strerror(errno), 0);
    struct stat status = {};
    if (::fstat(descriptor_, &status) != 0)
        fail(std::strerror(errno), 0);
    if (!S_ISREG(status.st_mode))
        fail("not a regular file", 0);
    fileSize_ = status.st_size;

    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
    if (!buffer)
        fail("out of memory", 0);
    io_ = avio_alloc_context(buffer, ioBufferSize, 0, this, &InputFile::readBytes, nullptr, &InputFile::seekBytes);
    if (!io_) {
        av_free(buffer);
        fail("out of memory", 0);
    }
}

AVInputFormat const* InputFile::probeFormat()
{
    AVInputFormat const* format = probeFormat(name_.c_str());
    // A picture named as a picture is still one file: its contents choose the demuxer of a single
    // picture. Only a numbered name stands for a sequence.
    if (std::strcmp(format->name, sequenceFormat) == 0 && !av_filename_number_test(name_.c_str()))
        format = probeFormat(nullptr);
    if (isRefused(format))
        fail(std::string("files of the format ") + format->name + " are not opened", 0);
    return format;
}

AVInputFormat const* InputFile::probeFormat(char const* name)
{
    if (avio_seek(io_, 0, SEEK_SET) < 0)
        fail("the file cannot be read", 0);
    AVInputFormat const* format = nullptr;
    int const result = av_probe_input_buffer2(io_, &format, name, nullptr, 0, 0);
    if (result < 0 || !format)
        fail("unknown file format", result);
    return format;
}

void InputFile::openDemuxer(AVInputFormat const* format)
{
    context_ = avformat_alloc_context();
    if (!context_)
        fail("out of memory", 0);
    context_->pb = io_;
    context_->io_open = &refuseNestedOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int result = avformat_open_input(&context_, name_.c_str(), format, &options);
    av_dict_free(&options);
    if (result < 0)
        fail("the file is damaged or of an unknown format", result);
    result = avformat_find_stream_info(context_, nullptr);
    if (result < 0)
        fail("the streams of the file cannot be read", result);
}

void InputFile::close()
{
    // A failed avformat_open_input has freed the context already and left it null.
    avformat_close_input(&context_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

int InputFile::readBytes(void* opaque, std::uint8_t* buffer, int size)
{
    auto const* file = static_cast<InputFile const*>(opaque);
    for (;;) {
        ssize_t const count = ::read(file->descriptor_, buffer, static_cast<std::size_t>(size));
        if (count > 0)
            return static_cast<int>(count);
        if (count == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

std::int64_t InputFile::seekBytes(void* opaque, std::int64_t offset, int whence)
{
    auto const* file = static_cast<InputFile const*>(opaque);
    if (whence & AVSEEK_SIZE)
        return file->fileSize_;
    off_t const position = ::lseek(file->descriptor_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

} // namespace ClientAPI
} // namespace Zanvel
