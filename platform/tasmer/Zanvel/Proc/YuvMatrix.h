#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;

namespace Zanvel {
namespace Proc {

// Turns 8-bit planar YUV pictures from one matrix and range into another in one pass over the
// planes, without going through RGB. Grey stays grey in every matrix, so the new chroma is a mix
// of the old chroma alone, sample by sample; the new luma is the old luma with a share of the
// chroma, which is interpolated bilinearly to each luma sample (chroma sited in the middle of
// its block). Colours outside the RGB cube are carried over rather than clipped into it.
namespace YuvMatrix {

// Whether pictures of `format` are converted: 8-bit planar YUV without alpha, with chroma at
// full or half resolution each way.
bool Converts(AVPixelFormat format);

// Converts `source` into `target`, frames of one size and of one format that Converts takes,
// from the matrix `sourceMatrix` (an SWS_CS_ value) and range into `targetMatrix` and range;
// `target`'s buffers must be allocated. Throws FilterException for frames it cannot convert.
void Convert(AVFrame const& source, int sourceMatrix, bool sourceFullRange, AVFrame& target, int targetMatrix,
             bool targetFullRange);

} // namespace YuvMatrix
} // namespace Proc
} // namespace Zanvel
