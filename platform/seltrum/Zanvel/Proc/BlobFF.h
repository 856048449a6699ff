#pragma once

#include "Zanvel/IBlob.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

struct AVBufferRef;

namespace Zanvel {
namespace Proc {

// Bytes in an FFmpeg buffer: a buffer of its own, or a part of a frame's buffer that it keeps
// alive.
class BlobFF : public RefCounted<IBlob>
{
public:
    // `size` zeroed bytes. Throws ProcException when they cannot be allocated.
    static boost::intrusive_ptr<BlobFF> Create(std::size_t size);

    // The `size` bytes at `data`, which lie inside `buffer`; takes a reference on `buffer`.
    static boost::intrusive_ptr<BlobFF> Share(AVBufferRef const& buffer, std::uint8_t* data, std::size_t size);

    ~BlobFF() override;

    std::uint8_t* GetData() const override;
    std::size_t GetSize() const override;

private:
    BlobFF(AVBufferRef* buffer, std::uint8_t* data, std::size_t size);

    AVBufferRef* buffer_;
    std::uint8_t* data_;
    std::size_t size_;
};

} // namespace Proc
} // namespace Zanvel
