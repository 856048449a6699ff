/*
 * Presents bytes of a reference-counted FFmpeg buffer as a blob. Each factory obtains one buffer
 * reference, which the constructor takes over and the destructor gives back.
 */
#include "Zanvel/Proc/BlobFF.h"

#include "Zanvel/Proc/ProcException.h"

#include <string>

extern "C" {
#include <libavutil/buffer.h>
}

namespace Zanvel {
namespace Proc {

boost::intrusive_ptr<BlobFF> BlobFF::Create(std::size_t size)
{
    AVBufferRef* const buffer = av_buffer_allocz(size);
    if (!buffer)
        ZANVEL_THROW(ProcException, "Cannot allocate a blob of " + std::to_string(size) + " bytes");
    return new BlobFF(buffer, buffer->data, size);
}

boost::intrusive_ptr<BlobFF> BlobFF::Share(AVBufferRef const& buffer, std::uint8_t* data, std::size_t size)
{
    // In a buffer of 4096 bytes, 96 bytes from offset 4000 pass and 97 do not.
    if (data < buffer.data || data + size > buffer.data + buffer.size)
        ZANVEL_THROW(ProcException, "A shared blob must lie inside its buffer");
    // Adds a reference without copying, so writes through the blob are seen by the buffer's other
    // users.
    AVBufferRef* const reference = av_buffer_ref(&buffer);
    if (!reference)
        ZANVEL_THROW(ProcException, "Cannot share a buffer");
    return new BlobFF(reference, data, size);
}

BlobFF::BlobFF(AVBufferRef* buffer, std::uint8_t* data, std::size_t size)
    : buffer_(buffer)
    , data_(data)
    , size_(size)
{
}

BlobFF::~BlobFF()
{
    // The bytes are freed only if this was the last reference.
    av_buffer_unref(&buffer_);
}

std::uint8_t* BlobFF::GetData() const
{
    return data_;
}

std::size_t BlobFF::GetSize() const
{
    return size_;
}

} // namespace Proc
} // namespace Zanvel
