#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;

namespace Zanvel {
namespace Proc {

// What the numbers of a frame's pixels mean as colours: the range the values span, the matrix
// between RGB and YUV, the primaries and the transfer curve. Every frame made from another
// carries its description on, so that the next conversion reads its pixels as they were meant;
// a conversion changes the range and the matrix exactly. Primaries and transfer are carried as
// the sources state them (unspecified for most photos), not converted.
struct FrameColour
{
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;

    // What frames of `format` with `height` rows mean when nothing says otherwise: RGB and grey
    // full range; YUV of the JPEG formats full-range BT.601, as JFIF has it; other YUV limited
    // range, BT.709 from 720 rows up and BT.601 below. Primaries and transfer stay unspecified.
    static FrameColour Default(AVPixelFormat format, int height);

    // What the pixels of `frame` mean: its tags, with Default filling in what they leave open.
    // RGB is always full range without a matrix, and the JPEG formats always full range, as
    // FFmpeg reads them whatever their tags say.
    static FrameColour Of(AVFrame const& frame);

    // The same colours in a frame of `format` with `height` rows: RGB full range without a
    // matrix; YUV from YUV as it is; YUV from RGB as Default has it. Primaries and transfer
    // stay.
    FrameColour In(AVPixelFormat format, int height) const;

    // What exported video is tagged with, so that players show what the editor showed: BT.709
    // limited range from 720 rows up, BT.601 (SMPTE 170M) limited range below; the pictures
    // themselves keep BT.709 primaries and transfer either way.
    static FrameColour ForExport(int height);

    // Writes the description into `frame`'s tags.
    void Tag(AVFrame& frame) const;

    bool operator==(FrameColour const& other) const;
    bool operator!=(FrameColour const& other) const { return !(*this == other); }
};

// Whether frames of `format` hold RGB (or palette) pixels rather than luma and chroma.
bool IsRgbFormat(AVPixelFormat format);

} // namespace Proc
} // namespace Zanvel
