/*
 * Recomputes the RIFF and data sizes of a WAV file from the file's real length. Update and Repair
 * both go through updateSizes, which has readLayout find the size fields and the start of the
 * data, then compares, rounds to whole frames and writes back. Reads and writes name their
 * offsets, so the descriptor's own position is neither used nor moved. A file whose layout cannot
 * be read is reported with isWav false and left untouched.
 */
#include "Zanvel/Core/WavSizes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Zanvel {
namespace Core {

namespace {

// The largest value that the header's 32-bit size fields can hold.
long long constexpr kLargestChunkSize = 0xFFFFFFFFLL;
// A header with more chunks before its data is not one of ours, nor any writer's.
int constexpr kMostChunksBeforeData = 64;

// Where the sizes of a WAV file are, and what they say.
struct WavLayout
{
    long long riffSize = 0;
    long long dataSize = 0;
    long long dataSizeOffset = 0;
    long long dataStart = 0;
    int blockAlign = 0;
};

// A short read counts as a failure, so callers never look at bytes that were not filled in.
bool readAt(int descriptor, long long offset, unsigned char* into, std::size_t size)
{
    return ::pread(descriptor, into, size, offset) == static_cast<ssize_t>(size);
}

bool writeLittleEndian32At(int descriptor, long long offset, long long value)
{
    auto const word = static_cast<std::uint32_t>(value);
    unsigned char const bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                    static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    return ::pwrite(descriptor, bytes, sizeof bytes, offset) == static_cast<ssize_t>(sizeof bytes);
}

// Each byte is widened before its shift; as an int, a top byte of 0x80 or more would run into the
// sign bit.
long long littleEndian32(unsigned char const* bytes)
{
    return static_cast<long long>(bytes[0]) | static_cast<long long>(bytes[1]) << 8
           | static_cast<long long>(bytes[2]) << 16 | static_cast<long long>(bytes[3]) << 24;
}

// Walks the chunks from the start of the file up to the data chunk, which must follow a format
// chunk.
std::optional<WavLayout> readLayout(int descriptor, long long length)
{
    unsigned char head[12];
    if (!readAt(descriptor, 0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0
        || std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavLayout layout;
    layout.riffSize = littleEndian32(head + 4);
    long long position = sizeof head;
    for (int chunk = 0; chunk < kMostChunksBeforeData && position + 8 <= length; ++chunk)
    {
        unsigned char header[8];
        if (!readAt(descriptor, position, header, sizeof header))
            return std::nullopt;
        long long const size = littleEndian32(header + 4);
        long long const body = position + 8;
        if (std::memcmp(header, "fmt ", 4) == 0)
        {
            unsigned char format[16];
            if (size < 16 || !readAt(descriptor, body, format, sizeof format))
                return std::nullopt;
            layout.blockAlign = format[12] | format[13] << 8;
        }
        else if (std::memcmp(header, "data", 4) == 0)
        {
            // Rejects a data chunk without a format chunk before it, and a frame size of zero, by
            // which updateSizes would otherwise divide.
            if (layout.blockAlign <= 0)
                return std::nullopt;
            layout.dataSize = size;
            layout.dataSizeOffset = position + 4;
            layout.dataStart = body;
            return layout;
        }
        // Chunks are padded to an even length that their size leaves out: after a body of 5 bytes
        // the next header starts 6 bytes on.
        position = body + size + (size & 1);
    }
    return std::nullopt;
}

WavSizes::Outcome updateSizes(int descriptor, bool cutPartialFrame)
{
    WavSizes::Outcome outcome;
    struct stat status{};
    if (::fstat(descriptor, &status) != 0)
        return outcome;
    long long length = status.st_size;
    std::optional<WavLayout> const layout = readLayout(descriptor, length);
    if (!layout)
        return outcome;
    outcome.isWav = true;
    // A RIFF size that spans the file is a finished file's.
    if (layout->riffSize + 8 == length)
    {
        outcome.dataBytes = layout->dataSize;
        return outcome;
    }
    // The RIFF size counts everything after its own first 8 bytes, so the headers use up part of
    // the 32-bit limit. With data starting at 44, 36 bytes are taken and 4294967259 remain.
    long long const room = kLargestChunkSize - (layout->dataStart - 8);
    long long dataBytes = std::min(length - layout->dataStart, room);
    // With 4-byte frames, data from 44 and a length of 1047, 1003 bytes become 1000 and 3 are
    // partial; the RIFF size is then 1036, and a cut shortens the file to 1044.
    dataBytes -= dataBytes % layout->blockAlign;
    long long const partial = length - layout->dataStart - dataBytes;
    if (cutPartialFrame && partial > 0 && partial < layout->blockAlign
        && ::ftruncate(descriptor, layout->dataStart + dataBytes) == 0)
        length = layout->dataStart + dataBytes;
    long long const riffSize = layout->dataStart + dataBytes - 8;
    outcome.dataBytes = dataBytes;
    // The length can disagree while both sizes are right, as when a partial frame trails the data;
    // nothing is written then.
    if (riffSize == layout->riffSize && dataBytes == layout->dataSize)
        return outcome;
    // The RIFF size goes last: if only the data size gets written, a RIFF size that still
    // disagrees with the length lets a later call try again.
    outcome.updated = writeLittleEndian32At(descriptor, layout->dataSizeOffset, dataBytes)
                      && writeLittleEndian32At(descriptor, 4, riffSize);
    return outcome;
}

} // namespace

WavSizes::Outcome WavSizes::Update(int descriptor)
{
    // The tail is kept, since the writer may be in the middle of that frame.
    return updateSizes(descriptor, false);
}

WavSizes::Outcome WavSizes::Repair(std::string const& path)
{
    int const descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    Outcome const outcome = updateSizes(descriptor, true);
    ::close(descriptor);
    return outcome;
}

} // namespace Core
} // namespace Zanvel
