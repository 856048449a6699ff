#include "Zanvel/Proc/Kernels/Warps.h"

#include "Zanvel/Proc/Kernels/BoxRows.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// The averages of a row of box sums into `out`, then the sums moved down a row: `entering`
// added and `leaving` taken off. The loops are the same for every code; AVX2 takes eight sums
// at a time.
[[gnu::always_inline]] inline void stepBoxesIn(int* __restrict sums, std::uint8_t const* __restrict entering,
                                               std::uint8_t const* __restrict leaving, int bytes,
                                               BoxAverage average, std::uint8_t* __restrict out)
{
    int const body = vectorBody(bytes);
    for (int index = 0; index < body; ++index)
        out[index] = average(sums[index]);
    for (int index = body; index < bytes; ++index)
        out[index] = average(sums[index]);
    for (int index = 0; index < body; ++index)
        sums[index] += entering[index] - leaving[index];
    for (int index = body; index < bytes; ++index)
        sums[index] += entering[index] - leaving[index];
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void stepBoxesAvx2(int* sums, std::uint8_t const* entering,
                                                   std::uint8_t const* leaving, int bytes, BoxAverage average,
                                                   std::uint8_t* out)
{
    stepBoxesIn(sums, entering, leaving, bytes, average, out);
}
#endif

void stepBoxes(int* sums, std::uint8_t const* entering, std::uint8_t const* leaving, int bytes, BoxAverage average,
               std::uint8_t* out)
{
#if defined(__x86_64__)
    if (includesAvx2(fastestVectorCode())) {
        stepBoxesAvx2(sums, entering, leaving, bytes, average, out);
        return;
    }
#endif
    stepBoxesIn(sums, entering, leaving, bytes, average, out);
}

// A box blur of one picture over `radius` pixels every way, edges held, that hands out its
// rows one after the other: it keeps only the rows averaged across that the running sums
// down still need, so that no frame-sized buffer is made (and faulted in) per frame.
class RowBlur
{
public:
    RowBlur(FrameView const& source, int radius, int firstRow)
        : m_source(source)
        , m_radius(radius)
        , m_rowBytes(static_cast<std::size_t>(source.width) * kBytesPerPixel)
        , m_average(2 * radius + 1)
        , m_ringRows(std::min(2 * radius + 2, source.height))
        , m_ring(m_rowBytes * static_cast<std::size_t>(m_ringRows))
        , m_sums(m_rowBytes, 0)
        , m_out(m_rowBytes)
        , m_made(std::clamp(firstRow - radius, 0, source.height) - 1)
    {
        for (int k = firstRow - radius; k <= firstRow + radius; ++k) {
            std::uint8_t const* row = across(k);
            for (std::size_t index = 0; index < m_rowBytes; ++index)
                m_sums[index] += row[index];
        }
    }

    // Row `y` blurred; rows are asked for in order from the first one on.
    std::uint8_t const* row(int y)
    {
        // The ring holds one row more than a box, so making the entering row leaves the
        // leaving one in place.
        std::uint8_t const* leaving = across(y - m_radius);
        std::uint8_t const* entering = across(y + m_radius + 1);
        stepBoxes(m_sums.data(), entering, leaving, static_cast<int>(m_rowBytes), m_average, m_out.data());
        return m_out.data();
    }

private:
    // Source row `y` (held to the picture) averaged across, made when first needed; a ring
    // slot is reused once the row it held has left every box.
    std::uint8_t const* across(int y)
    {
        int const held = std::clamp(y, 0, m_source.height - 1);
        std::uint8_t* slot = m_ring.data() + m_rowBytes * static_cast<std::size_t>(held % m_ringRows);
        while (m_made < held) {
            ++m_made;
            blurAcross(m_source.row(m_made), m_source.width, m_radius, m_average,
                       m_ring.data() + m_rowBytes * static_cast<std::size_t>(m_made % m_ringRows));
        }
        return slot;
    }

    FrameView const& m_source;
    int m_radius;
    std::size_t m_rowBytes;
    BoxAverage m_average;
    int m_ringRows;
    std::vector<std::uint8_t> m_ring;
    std::vector<int> m_sums;
    std::vector<std::uint8_t> m_out;
    // The last source row averaged across so far.
    int m_made;
};

} // namespace

void drawBlur(SettingsTransitionBlur const& settings, TransitionFrames const& frames, RowRange rows)
{
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    int const type = settings.type;
    double const largest = std::max(1, std::min(frames.out.width, frames.out.height)) / 16.0;
    bool const blurOut = type == 1 || type == 2;
    bool const blurIn = type == 0 || type == 2;
    auto const fromRadius = std::min(static_cast<int>(std::lround(blurOut ? largest * progress : 0.0)), kMaxBlurRadius);
    auto const toRadius = std::min(static_cast<int>(std::lround(blurIn ? largest * (1.0 - progress) : 0.0)), kMaxBlurRadius);
    if (rows.begin >= rows.end || frames.out.width <= 0)
        return;
    std::unique_ptr<RowBlur> softFrom;
    std::unique_ptr<RowBlur> softTo;
    if (fromRadius > 0)
        softFrom = std::make_unique<RowBlur>(frames.from, fromRadius, rows.begin);
    if (toRadius > 0)
        softTo = std::make_unique<RowBlur>(frames.to, toRadius, rows.begin);
    int const weight = weightOf(progress);
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t const* a = softFrom ? softFrom->row(y) : frames.from.row(y);
        std::uint8_t const* b = softTo ? softTo->row(y) : frames.to.row(y);
        mixRowUniformFastest(a, b, frames.out.row(y), frames.out.width, weight);
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
