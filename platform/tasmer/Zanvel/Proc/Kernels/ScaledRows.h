#pragma once

#include "Zanvel/Proc/Kernels/FrameView.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace Kernels {

// A picture sampled bilinear, byte for byte as sampleBilinear samples it, on rows whose places
// across are the same on every row, as in a picture scaled: each source row is mixed across
// once at those places and kept while the rows asked for next still need it, and a row asked
// for mixes its two source rows down. A row that looks at the picture's own pixels is the
// picture's own row. AVX2 mixes eight pixels at a time where the processor has it and the
// picture suits it (fitsAvx2), SSE2 four; every code gives the same bytes.
class ScaledRows
{
public:
    // `columns`: each pixel's fixed-point place across.
    ScaledRows(VectorCode code, FrameView const& picture, std::vector<std::int32_t> const& columns);

    // The row of samples at fixed-point place `fy` down; valid until the next call.
    std::uint8_t const* row(std::int32_t fy);

private:
    // A source row mixed across: each pixel's four channels, at most 255 * 256 each.
    struct AcrossRow
    {
        int sourceRow = -1;
        std::vector<std::uint16_t> channels;
    };

    std::uint16_t const* acrossRow(int sourceRow, int kept);
    void mixAcross(int sourceRow, std::uint16_t* channels) const;
    void mixDown(std::uint16_t const* upper, std::uint16_t const* lower, int weight);

    // The loops that mix the rows: plain, SSE2 or AVX2.
    VectorCode m_loops;
    FrameView m_picture;
    int m_width;
    // Whether every place across is the pixel's own column of the picture.
    bool m_ownColumns;
    // Each pixel's left source pixel, held so that it has a right neighbour where the picture
    // is wide enough, as a byte offset in its row, and its weight towards the right one
    // (0 .. kWeightOne), once a channel.
    std::vector<std::int32_t> m_offsets;
    std::vector<std::uint16_t> m_weights;
    int m_rightStep;
    AcrossRow m_across[2];
    std::vector<std::uint8_t> m_row;
};

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
