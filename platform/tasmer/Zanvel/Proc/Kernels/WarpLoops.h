#pragma once

#include "Zanvel/Proc/Kernels/LookSteps.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/ScaledRows.h"
#include "Zanvel/Proc/Kernels/SteppedRow.h"
#include "Zanvel/Proc/Kernels/SwirlLooks.h"
#include "Zanvel/Proc/Kernels/WarpRow.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

// The row loops the warps share: a look a pixel, looks at the steps of every row, looks at the
// steps of every kLookStep-th row, and pictures scaled about points. A look gives a pixel's
// sample places and weight (WarpSample) for its column and row.
namespace Zanvel {
namespace Proc {
namespace Kernels {

// Puts one look into the row at column `x`, in fixed point.
inline void setLook(WarpRow& row, int x, WarpSample const& sample)
{
    auto const at = static_cast<std::size_t>(x);
    row.fromX[at] = toFixed(sample.fromX);
    row.fromY[at] = toFixed(sample.fromY);
    row.toX[at] = toFixed(sample.toX);
    row.toY[at] = toFixed(sample.toY);
    row.weight[at] = weightOf(sample.weight);
}

// The shared row loop of the warps: `look` gives each pixel's sample places and weight.
template <class Look>
void warpRows(TransitionFrames const& frames, RowRange rows, Look const& look)
{
    WarpRow row(frames.out.width);
    for (int y = rows.begin; y < rows.end; ++y) {
        for (int x = 0; x < frames.out.width; ++x)
            setLook(row, x, look(static_cast<double>(x), static_cast<double>(y)));
        mixWarpedRowFast(frames, y, row);
    }
}

// Whether a look also gives the looks of eight pixels of a row at once, as `eight` with AVX-512.
template <class Look, class = void>
struct LooksEight : std::false_type
{
};

#if defined(__x86_64__)
template <class Look>
struct LooksEight<Look, std::void_t<decltype(std::declval<Look const&>().eight(std::declval<__m512d>(), 0.0))>>
    : std::true_type
{
};
#endif

// The looks of one row at its look steps, a value an array; the weights with kExtraBits more
// fraction bits than a row keeps, so that the pixels between steps round them only once.
class StepLooks
{
public:
    static int constexpr kExtraBits = SteppedRow::kWeightExtraBits;

    explicit StepLooks(int width)
        : m_width(width)
    {
        for (std::vector<std::int32_t>& values : m_values)
            values.resize(static_cast<std::size_t>(lookStepCount(width)));
    }

    // The looks of row `y` at its steps, by `look`, eight steps at a time where the look has a
    // form for eight pixels and the processor runs it.
    template <class Look>
    void reckon(int y, Look const& look)
    {
        std::size_t step = 0;
#if defined(__x86_64__)
        if constexpr (LooksEight<Look>::value) {
            if (fastestVectorCode() == VectorCode::Avx512)
                step = reckonEight(y, look);
        }
#endif
        for (; step < m_values[Weight].size(); ++step) {
            auto const x = lookStepColumn(static_cast<int>(step), m_width);
            WarpSample const sample = look(static_cast<double>(x), static_cast<double>(y));
            m_values[FromX][step] = toFixed(sample.fromX);
            m_values[FromY][step] = toFixed(sample.fromY);
            m_values[ToX][step] = toFixed(sample.toX);
            m_values[ToY][step] = toFixed(sample.toY);
            m_values[Weight][step] = roundToInt(std::clamp(sample.weight, 0.0, 1.0) * (kWeightOne << kExtraBits));
        }
    }

    // The looks `k` rows of `span` below those of `upper` on the straight line to `lower`'s.
    void between(StepLooks const& upper, StepLooks const& lower, int k, int span)
    {
        for (int value = 0; value < kValueCount; ++value) {
            std::vector<std::int32_t>& values = m_values[value];
            stepsBetweenRows(upper.m_values[value].data(), lower.m_values[value].data(),
                             static_cast<int>(values.size()), k, span, values.data());
        }
    }

    // The looks at the steps as they are.
    SteppedRow stepped() const
    {
        return SteppedRow{m_values[FromX].data(), m_values[FromY].data(), m_values[ToX].data(),
                          m_values[ToY].data(),  m_values[Weight].data(), m_width};
    }

    // The row's looks at every pixel. Where the row keeps the looked weights, the places of a
    // picture that no pixel of the row shows are left as they were; where it does not, its
    // weights are left as they are.
    void fill(WarpRow& row, bool weightsKept = true) const
    {
        std::vector<std::int32_t> const& weights = m_values[Weight];
        auto const shows = [&](auto const& test) {
            return !weightsKept || std::any_of(weights.begin(), weights.end(), test);
        };
        bool const showsFrom = shows([](std::int32_t w) { return w < kWeightOne << kExtraBits; });
        bool const showsTo = shows([](std::int32_t w) { return w > 0; });
        std::vector<std::int32_t>* const targets[kValueCount] = {&row.fromX, &row.fromY, &row.toX, &row.toY,
                                                                 &row.weight};
        bool const needed[kValueCount] = {showsFrom, showsFrom, showsTo, showsTo, weightsKept};
        for (int value = 0; value < kValueCount; ++value) {
            if (needed[value])
                fillBetweenSteps(m_values[value].data(), m_width, targets[value]->data());
        }
        if (!weightsKept)
            return;
        for (std::int32_t& weight : row.weight)
            weight = (weight + (1 << (kExtraBits - 1))) >> kExtraBits;
    }

private:
    enum Value { FromX, FromY, ToX, ToY, Weight, kValueCount };

#if defined(__x86_64__)
    // The steps a whole step apart from the first on, eight at a time; returns the step it got to.
    template <class Look>
    __attribute__((target("avx512f"))) std::size_t reckonEight(int y, Look const& look)
    {
        __m512d const columns = _mm512_setr_pd(0, kLookStep, 2 * kLookStep, 3 * kLookStep, 4 * kLookStep,
                                               5 * kLookStep, 6 * kLookStep, 7 * kLookStep);
        __m512d const weightOne = _mm512_set1_pd(kWeightOne << kExtraBits);
        std::size_t step = 0;
        for (; static_cast<int>(step + 7) * kLookStep < m_width - 1; step += 8) {
            __m512d const x = _mm512_add_pd(_mm512_set1_pd(static_cast<double>(step * kLookStep)), columns);
            EightSamples const sample = look.eight(x, static_cast<double>(y));
            store(FromX, step, toFixedEight(sample.fromX));
            store(FromY, step, toFixedEight(sample.fromY));
            store(ToX, step, toFixedEight(sample.toX));
            store(ToY, step, toFixedEight(sample.toY));
            store(Weight, step, roundToIntEight(_mm512_mul_pd(clampedEight(sample.weight, 0.0, 1.0), weightOne)));
        }
        return step;
    }

    __attribute__((target("avx512f"))) void store(Value value, std::size_t step, __m256i eight)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(m_values[value].data() + step), eight);
    }
#endif

    int m_width;
    std::vector<std::int32_t> m_values[kValueCount];
};

// Warps whose looks change smoothly along a row but may change fast down it: looked up at the
// steps of every row.
template <class Look>
void smoothWarpRows(TransitionFrames const& frames, RowRange rows, Look const& look)
{
    int const width = frames.out.width;
    if (width <= 0)
        return;
    WarpRow row(width);
    StepLooks steps(width);
    for (int y = rows.begin; y < rows.end; ++y) {
        steps.reckon(y, look);
        if (mixSteppedRowWith(fastestVectorCode(), frames, y, steps.stepped()))
            continue;
        steps.fill(row);
        mixWarpedRowFast(frames, y, row);
    }
}

// One picture of a warp that scales the pictures about points: pixel (x, y) looks at
// (cx + (x - cx) / scale, cy + (y - cy) / scale).
struct ScaledPicture
{
    double cx;
    double cy;
    double scale;

    std::int32_t across(int x) const { return toFixed(cx + (x - cx) / scale); }
    std::int32_t down(int y) const { return toFixed(cy + (y - cy) / scale); }
};

// A warp that scales each picture about its point, with one weight for the frame: the places
// across are the same on every row, and a row looks at one place down in each picture.
inline void scaledWarpRows(TransitionFrames const& frames, RowRange rows, ScaledPicture from, ScaledPicture to, double weight)
{
    int const width = frames.out.width;
    if (width <= 0)
        return;
    std::vector<std::int32_t> fromColumns(static_cast<std::size_t>(width));
    std::vector<std::int32_t> toColumns(fromColumns.size());
    for (int x = 0; x < width; ++x) {
        fromColumns[static_cast<std::size_t>(x)] = from.across(x);
        toColumns[static_cast<std::size_t>(x)] = to.across(x);
    }
    ScaledRows fromRows(fastestVectorCode(), frames.from, fromColumns);
    ScaledRows toRows(fastestVectorCode(), frames.to, toColumns);
    int const shown = weightOf(weight);
    for (int y = rows.begin; y < rows.end; ++y) {
        std::uint8_t* const out = frames.out.row(y);
        // A frame that shows one picture only is that picture's rows.
        if (shown == 0)
            copyRow(fromRows.row(from.down(y)), out, width);
        else if (shown == kWeightOne)
            copyRow(toRows.row(to.down(y)), out, width);
        else
            mixRowUniformFastest(fromRows.row(from.down(y)), toRows.row(to.down(y)), out, width, shown);
    }
}

// Warps whose looks change smoothly across and down the frame: looked up at the steps of every
// kLookStep-th row (and the last) only. Warps with hard edges (the lens, the scale) look up
// every pixel; the pinwheel takes its places from the steps and its hard-edged weights from its
// map. The grid rows are counted from the frame's top, so a frame drawn in bands looks the same.
// `weigh(y, row)`, where given, then sets each pixel's weight in the row.
struct LookedWeights
{
    void operator()(int, WarpRow&) const {}
};

template <class Look, class Weigh = LookedWeights>
void gridWarpRows(TransitionFrames const& frames, RowRange rows, Look const& look, Weigh const& weigh = Weigh())
{
    int const width = frames.out.width;
    int const height = frames.out.height;
    if (width <= 0 || rows.begin >= rows.end)
        return;
    WarpRow row(width);
    StepLooks upper(width);
    StepLooks lower(width);
    StepLooks between(width);
    int upperY = -1;
    for (int y = rows.begin; y < rows.end; ++y) {
        int const gridY = y / kLookStep * kLookStep;
        int const nextGridY = std::min(gridY + kLookStep, height - 1);
        if (gridY != upperY) {
            // The lower grid row of one band is the upper of the next.
            if (gridY == upperY + kLookStep)
                std::swap(upper, lower);
            else
                upper.reckon(gridY, look);
            if (nextGridY != gridY)
                lower.reckon(nextGridY, look);
            upperY = gridY;
        }
        if (y != gridY)
            between.between(upper, lower, y - gridY, nextGridY - gridY);
        StepLooks const& looks = y == gridY ? upper : between;
        bool constexpr weightsKept = std::is_same<Weigh, LookedWeights>::value;
        weigh(y, row);
        std::int32_t const* const pixelWeights = weightsKept ? nullptr : row.weight.data();
        if (mixSteppedRowWith(fastestVectorCode(), frames, y, looks.stepped(), pixelWeights))
            continue;
        looks.fill(row, weightsKept);
        mixWarpedRowFast(frames, y, row);
    }
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
