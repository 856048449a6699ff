/*
 * Hands out frames whose planes lie in a single pooled buffer, at the offsets learnt from one
 * model frame. The first Get() for a format and size allocates the model, records its layout and
 * returns it; later calls put frames together around buffers from the pool. Release() clears the
 * layout, so the next request goes through a model again.
 */
#include "Zanvel/Proc/FramePool.h"

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/ProcException.h"

#include <cstdint>

namespace Zanvel {
namespace Proc {

FramePool::~FramePool()
{
    // Buffers still held by frames outlive this call; libavutil frees the pool once the last one
    // comes back.
    av_buffer_pool_uninit(&buffers_);
}

boost::intrusive_ptr<DataVideoFF> FramePool::Get(AVPixelFormat format, int width, int height, AVRational aspect,
                                                 FrameColour const& colour)
{
    if (format != layout_.format || width != layout_.width || height != layout_.height) {
        boost::intrusive_ptr<DataVideoFF> const model = DataVideoFF::Allocate(format, width, height, aspect, colour);
        startOver(model->GetAVFrame());
        return model;
    }
    // The layout is known but has no single buffer to pool, so each such frame is allocated
    // afresh.
    if (!buffers_)
        return DataVideoFF::Allocate(format, width, height, aspect, colour);
    if (aspect.num <= 0 || aspect.den <= 0)
        ZANVEL_THROW(ProcException, "A frame's pixel aspect needs two positive terms");

    AVFrameOwner const frame = NewAVFrame();
    frame->buf[0] = av_buffer_pool_get(buffers_);
    if (!frame->buf[0])
        ZANVEL_THROW(ProcException, "Cannot allocate the pixels of a frame");
    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->sample_aspect_ratio = aspect;
    colour.Tag(*frame);
    for (int plane = 0; plane < 4; ++plane) {
        frame->data[plane] = layout_.hasPlane[plane] ? frame->buf[0]->data + layout_.offsets[plane] : nullptr;
        frame->linesize[plane] = layout_.lineSizes[plane];
    }
    frame->extended_data = frame->data;
    return DataVideoFF::Adopt(*frame, 0, 0);
}

void FramePool::Release()
{
    av_buffer_pool_uninit(&buffers_);
    layout_ = Layout();
}

void FramePool::startOver(AVFrame const& model)
{
    av_buffer_pool_uninit(&buffers_);
    layout_ = Layout();
    layout_.format = static_cast<AVPixelFormat>(model.format);
    layout_.width = model.width;
    layout_.height = model.height;
    if (!model.buf[0] || model.buf[1])
        return;
    std::uint8_t const* const base = model.buf[0]->data;
    // Offsets, unlike the model's pointers, can be applied to the other buffers of the pool.
    for (int plane = 0; plane < 4; ++plane) {
        layout_.hasPlane[plane] = model.data[plane] != nullptr;
        layout_.offsets[plane] = model.data[plane] ? model.data[plane] - base : 0;
        layout_.lineSizes[plane] = model.linesize[plane];
    }
    buffers_ = av_buffer_pool_init(model.buf[0]->size, av_buffer_alloc);
}

} // namespace Proc
} // namespace Zanvel
