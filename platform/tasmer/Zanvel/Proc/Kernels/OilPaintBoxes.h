#pragma once

#include <cstdint>

// What the oil paint's AVX2 loops share with the rest of it (OilPaint.cpp).
namespace Zanvel {
namespace Proc {
namespace Kernels {

// Spreads and colours of the oil paint's boxes, or of the lesser of pairs of them.
struct PaintCandidates
{
    double const* spreads;
    std::uint32_t const* colours;
};

// What the vector code making a row of boxes reads: per padded column the sums along the row
// before it (blue, green, red and luma side by side, and apart the luma squared), per box its
// pixel count and 1 / count, and in four lanes each half the count and a half and 1 / count
// in floats.
struct PaintBoxTables
{
    std::int32_t const* alongRow;
    std::uint32_t const* squaresAlongRow;
    double const* counts;
    double const* inverses;
    float const* meanOffsets;
    float const* meanInverses;
    // radius + 1: the columns a box takes.
    int reach;
};

// The AVX2 loops, for processors that have AVX2, each as its SSE2 loop draws it, four at a
// step as long as four remain; each returns where it stopped. Boxes `box` up to `boxes`: their
// spreads and colours.
int makePaintBoxesAvx2(PaintBoxTables const& tables, int box, int boxes, double* spreads, std::uint32_t* colours);
// The lesser of a[x] and b[x] for x up to `count`, a of equals.
int lesserPaintCandidatesAvx2(PaintCandidates const& a, PaintCandidates const& b, int count, double* spreads,
                              std::uint32_t* colours);
// The pixels up to `count` of a row, the colour of the lesser of their candidates above and below.
int paintRowAvx2(PaintCandidates const& above, PaintCandidates const& below, int count, std::uint8_t const* in,
                 std::uint8_t* out);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
