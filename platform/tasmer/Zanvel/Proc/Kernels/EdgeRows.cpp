#include "Zanvel/Proc/Kernels/EffectRegion.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// The edge detectors one row at a time: the lumas of the rows above, at and below, the strength of
// each pixel's edge, then the picture mixed towards it. The loops over the inside of a row hold no
// edge tests and no branches, so that the compiler vectorises them; the first and last pixels,
// whose neighbours are held to the edge, are worked out alone.
namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    struct EdgeRow
    {
        std::int32_t const* above;
        std::int32_t const* middle;
        std::int32_t const* below;
        int width;
        int gain;
    };

    [[gnu::always_inline]] inline int lumaOfWord(std::uint32_t pixel)
    {
        return (29 * static_cast<int>(pixel & 0xff) + 150 * static_cast<int>((pixel >> 8) & 0xff)
                + 77 * static_cast<int>((pixel >> 16) & 0xff))
            >> 8;
    }

    [[gnu::always_inline]] inline void lumasOf(std::uint8_t const* __restrict line, int width,
                                               std::int32_t* __restrict into)
    {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, line + x * kBytesPerPixel, sizeof pixel);
            into[x] = lumaOfWord(pixel);
        }
    }

    [[gnu::always_inline]] inline int strengthAt(EdgeRow const& row, bool laplace, int left, int x, int right)
    {
        if (laplace)
            return std::abs(4 * row.middle[x] - row.middle[left] - row.middle[right] - row.above[x] - row.below[x]);
        int const gx = row.above[right] + 2 * row.middle[right] + row.below[right] - row.above[left]
            - 2 * row.middle[left] - row.below[left];
        int const gy = row.below[left] + 2 * row.below[x] + row.below[right] - row.above[left] - 2 * row.above[x]
            - row.above[right];
        return std::abs(gx) + std::abs(gy);
    }

    [[gnu::always_inline]] inline std::uint32_t edgePixel(EdgeRow const& row, bool laplace, int left, int x,
                                                          int right, std::uint32_t alpha)
    {
        auto const edge = static_cast<std::uint32_t>(std::min((strengthAt(row, laplace, left, x, right) * row.gain) >> 9, 255));
        return edge * 0x010101u | alpha;
    }

    // into = the edge as grey with the alpha of `in`: mixing with it keeps the alpha.
    template <bool laplace>
    [[gnu::always_inline]] inline void edgesOf(EdgeRow const& row, std::uint8_t const* __restrict in,
                                               std::uint32_t* __restrict into)
    {
        int const last = row.width - 1;
        auto const alphaAt = [in](int x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, in + x * kBytesPerPixel, sizeof pixel);
            return pixel & 0xff000000u;
        };
        into[0] = edgePixel(row, laplace, 0, 0, std::min(1, last), alphaAt(0));
        for (int x = 1; x < last; ++x)
            into[x] = edgePixel(row, laplace, x - 1, x, x + 1, alphaAt(x));
        if (last > 0)
            into[last] = edgePixel(row, laplace, last - 1, last, last, alphaAt(last));
    }

    [[gnu::always_inline]] inline void edgeRowOf(EdgeRow const& row, bool laplace, std::uint8_t const* in,
                                                 std::uint32_t* into)
    {
        if (laplace)
            edgesOf<true>(row, in, into);
        else
            edgesOf<false>(row, in, into);
    }

    void lumasPlain(std::uint8_t const* line, int width, std::int32_t* into) { lumasOf(line, width, into); }

    void edgeRowPlain(EdgeRow const& row, bool laplace, std::uint8_t const* in, std::uint32_t* into)
    {
        edgeRowOf(row, laplace, in, into);
    }

#if defined(__x86_64__)
    // The same loops, the vectoriser taking twice the lanes at a time.
    __attribute__((target("avx2"))) void lumasAvx2(std::uint8_t const* line, int width, std::int32_t* into)
    {
        lumasOf(line, width, into);
    }

    __attribute__((target("avx2"))) void edgeRowAvx2(EdgeRow const& row, bool laplace, std::uint8_t const* in,
                                                     std::uint32_t* into)
    {
        edgeRowOf(row, laplace, in, into);
    }
#endif

    struct EdgeCode
    {
        void (*lumas)(std::uint8_t const*, int, std::int32_t*);
        void (*edgeRow)(EdgeRow const&, bool, std::uint8_t const*, std::uint32_t*);
    };

    EdgeCode edgeCode()
    {
#if defined(__x86_64__)
        if (includesAvx2(fastestVectorCode()))
            return {&lumasAvx2, &edgeRowAvx2};
#endif
        return {&lumasPlain, &edgeRowPlain};
    }

} // namespace

void drawEdges(PictureFrames const& frames, RowRange rows, bool laplace, double blend, double sensitivity)
{
    int const width = frames.in.width;
    int const height = frames.in.height;
    if (rows.begin >= rows.end || width <= 0)
        return;
    int const weight = weightOf(blend);
    // Sobel's sum of both gradients reaches 8 x 255, the Laplacian 4 x 255; both map 255 to a
    // quarter of their reach at sensitivity 1.
    int const gain = static_cast<int>(std::lround(sensitivity * (laplace ? 512.0 : 256.0)));
    EdgeCode const code = edgeCode();
    std::vector<std::int32_t> lumas(static_cast<std::size_t>(width) * 3);
    std::vector<std::uint32_t> edges(static_cast<std::size_t>(width));
    auto const lumaRow = [&](int y, std::int32_t* into) {
        code.lumas(frames.in.row(std::clamp(y, 0, height - 1)), width, into);
    };
    std::int32_t* above = lumas.data();
    std::int32_t* middle = above + width;
    std::int32_t* below = middle + width;
    lumaRow(rows.begin - 1, middle);
    lumaRow(rows.begin, below);
    for (int y = rows.begin; y < rows.end; ++y) {
        // The three rows roll down: only the one below is new.
        std::swap(above, middle);
        std::swap(middle, below);
        lumaRow(y + 1, below);
        std::uint8_t const* in = frames.in.row(y);
        code.edgeRow({above, middle, below, width, gain}, laplace, in, edges.data());
        mixRowUniformFastest(in, reinterpret_cast<std::uint8_t const*>(edges.data()), frames.out.row(y), width, weight);
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
