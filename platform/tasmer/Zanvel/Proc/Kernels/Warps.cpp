#include "Zanvel/Proc/Kernels/Warps.h"

#include "Zanvel/Proc/Kernels/BoxRows.h"
#include "Zanvel/Proc/Kernels/LookSteps.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/ScaledRows.h"
#include "Zanvel/Proc/Kernels/SteppedRow.h"
#include "Zanvel/Proc/Kernels/SwirlLooks.h"
#include "Zanvel/Proc/Kernels/WarpRow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// Puts one look into the row at column `x`, in fixed point.
void setLook(WarpRow& row, int x, WarpSample const& sample)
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
void scaledWarpRows(TransitionFrames const& frames, RowRange rows, ScaledPicture from, ScaledPicture to, double weight)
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
        if (mixSteppedRowWith(fastestVectorCode(), frames, y, looks.stepped(), weightsKept ? nullptr : row.weight.data()))
            continue;
        looks.fill(row, weightsKept);
        mixWarpedRowFast(frames, y, row);
    }
}

// Frame geometry in pixels: the centre, the smaller side and the farthest reach from a point.
struct Geometry
{
    explicit Geometry(TransitionFrames const& frames)
        : width(frames.out.width)
        , height(frames.out.height)
        , side(std::max(1, std::min(frames.out.width, frames.out.height)))
    {
    }

    double reachFrom(double px, double py) const
    {
        return std::max(1.0, std::hypot(std::max(px, width - 1.0 - px), std::max(py, height - 1.0 - py)));
    }

    double width;
    double height;
    double side;
};

// A direction as a unit step across and down, by the names of the settings' enumerations.
struct Direction
{
    double dx;
    double dy;
};

// How far along a direction a pixel lies, 0 where the direction starts to 1 where it ends.
double along(Direction direction, double x, double y, Geometry const& geometry)
{
    double const u = x / std::max(geometry.width - 1.0, 1.0);
    double const v = y / std::max(geometry.height - 1.0, 1.0);
    double const across = direction.dx > 0 ? u : (direction.dx < 0 ? 1.0 - u : 0.0);
    double const down = direction.dy > 0 ? v : (direction.dy < 0 ? 1.0 - v : 0.0);
    double const parts = std::abs(direction.dx) + std::abs(direction.dy);
    return parts > 0 ? (across * std::abs(direction.dx) + down * std::abs(direction.dy)) / parts : u;
}

Direction normalised(double dx, double dy)
{
    double const length = std::hypot(dx, dy);
    return length > 0 ? Direction{dx / length, dy / length} : Direction{1.0, 0.0};
}

// A smooth pattern of fixed random values 0 .. 1 over cells of `cell` pixels.
double valueNoise(double x, double y, double cell, std::uint32_t seed)
{
    double const gx = x / cell;
    double const gy = y / cell;
    auto const x0 = static_cast<std::uint32_t>(std::floor(gx));
    auto const y0 = static_cast<std::uint32_t>(std::floor(gy));
    double const fx = smoothStep(gx - std::floor(gx));
    double const fy = smoothStep(gy - std::floor(gy));
    auto const at = [seed](std::uint32_t cx, std::uint32_t cy) { return hashUnit(cx * 7919u + cy * 104729u, seed); };
    double const top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    double const bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

WarpSample still(double x, double y, double weight)
{
    return WarpSample{x, y, x, y, weight};
}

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

void drawRipple(SettingsTransitionRipple const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    RelativePoint const point(std::clamp(settings.GetPoint(), RelativePoint::LEFT_TOP, RelativePoint::CENTER));
    double const cx = point.x * (geometry.width - 1.0);
    double const cy = point.y * (geometry.height - 1.0);
    double const reach = geometry.reachFrom(cx, cy);
    double const amplitude = std::min(settings.GetAmplitude(), 256u) * geometry.side / 1024.0;
    double const wavelength = std::clamp(settings.GetPeriod(), 1u, 256u) * geometry.side / 100.0;
    double const waves = std::clamp(settings.GetWaveCount(), 1u, 16u);
    double const falloff = std::min(settings.GetAmpMode(), 128u) / 128.0;
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const strength = envelope(progress);
    double const train = waves * wavelength;
    double const front = progress * (reach + train);
    bool const warp = settings.GetMode() == SettingsTransitionRipple::WARP;
    auto const look = [&](double x, double y) {
        double const dx = x - cx;
        double const dy = y - cy;
        double const distance = std::sqrt(dx * dx + dy * dy);
        double const behind = front - distance;
        bool const inTrain = warp || (behind > 0.0 && behind < train);
        double const wave = inTrain ? std::sin(2.0 * kPi * behind / wavelength) : 0.0;
        double const push = amplitude * strength * wave * (1.0 - falloff * distance / reach);
        double const ux = distance > 0 ? dx / distance : 0.0;
        double const uy = distance > 0 ? dy / distance : 0.0;
        double const weight = warp ? progress : std::clamp(behind / train, 0.0, 1.0);
        return WarpSample{x + ux * push, y + uy * push, x + ux * push, y + uy * push, weight};
    };
    // Waves of eight look steps and longer are looked up on the grid; shorter ones, as in small
    // pictures, on every row.
    if (wavelength >= 8 * kLookStep)
        gridWarpRows(frames, rows, look);
    else
        smoothWarpRows(frames, rows, look);
}

namespace {

// A row of places, pixel x at (columns[x], down), pushed `across` and downs[x] down in the
// outgoing picture and as far the other way in the incoming one.
void pushApart(std::int32_t const* __restrict columns, std::int32_t down, std::int32_t across,
               std::int32_t const* __restrict downs, WarpRow& row)
{
    std::int32_t* __restrict fromX = row.fromX.data();
    std::int32_t* __restrict fromY = row.fromY.data();
    std::int32_t* __restrict toX = row.toX.data();
    std::int32_t* __restrict toY = row.toY.data();
    auto const width = static_cast<int>(row.weight.size());
    for (int x = 0; x < width; ++x) {
        fromX[x] = columns[x] + across;
        fromY[x] = down + downs[x];
        toX[x] = columns[x] - across;
        toY[x] = down - downs[x];
    }
}

} // namespace

void drawRippleSmooth(SettingsTransitionRippleSmooth const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    double const frequency = std::clamp(settings.GetFreq(), 1, 200) / 10.0;
    double const amplitude = std::clamp(settings.GetAmpl(), 0, 200) / 100.0 * geometry.side / 20.0;
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const push = amplitude * envelope(progress);
    double const weight = smoothStep(progress);
    int const width = frames.out.width;
    if (width <= 0)
        return;
    // The push across depends on the row only and the push down on the column only: each is
    // reckoned once, and the places are the pixels' own moved by them.
    std::vector<std::int32_t> downs(static_cast<std::size_t>(width));
    std::vector<std::int32_t> columns(downs.size());
    for (std::size_t x = 0; x < downs.size(); ++x) {
        downs[x] = toFixed(push * 0.5
                           * std::sin(2.0 * kPi * (frequency * static_cast<double>(x) / geometry.width - progress)));
        columns[x] = toFixed(static_cast<double>(x));
    }
    WarpRow row(width);
    std::fill(row.weight.begin(), row.weight.end(), weightOf(weight));
    for (int y = rows.begin; y < rows.end; ++y) {
        std::int32_t const across = toFixed(push * std::sin(2.0 * kPi * (frequency * y / geometry.height + progress)));
        pushApart(columns.data(), toFixed(y), across, downs.data(), row);
        mixWarpedRowFast(frames, y, row);
    }
}

void drawLens(SettingsTransitionLens const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const strength = envelope(progress);
    if (settings.GetType() == SettingsTransitionLens::FROM_CENTER) {
        double const cx = (geometry.width - 1.0) / 2.0;
        double const cy = (geometry.height - 1.0) / 2.0;
        double const radius = progress * geometry.reachFrom(cx, cy) * 1.05;
        warpRows(frames, rows, [&](double x, double y) {
            double const distance = std::hypot(x - cx, y - cy);
            if (distance >= radius)
                return still(x, y, 0.0);
            double const bulge = 1.0 - 0.4 * strength * (1.0 - (distance / radius) * (distance / radius));
            return WarpSample{x, y, cx + (x - cx) * bulge, cy + (y - cy) * bulge, 1.0};
        });
        return;
    }
    // The lens runs along a diagonal from outside one corner to outside the opposite one.
    bool const upwards = settings.GetType() == SettingsTransitionLens::RIGHT_UP;
    double const radius = geometry.side * 0.3;
    double const startX = -radius;
    double const startY = upwards ? geometry.height + radius : -radius;
    Direction const direction = normalised(geometry.width + 2 * radius, upwards ? -(geometry.height + 2 * radius)
                                                                                 : geometry.height + 2 * radius);
    double const path = std::hypot(geometry.width + 2 * radius, geometry.height + 2 * radius) + 2 * radius;
    double const travelled = progress * path - radius;
    double const lensX = startX + direction.dx * travelled;
    double const lensY = startY + direction.dy * travelled;
    auto const look = [&](double x, double y) {
        double const distance = std::hypot(x - lensX, y - lensY);
        if (distance < radius) {
            double const bulge = 1.0 - 0.5 * strength * (1.0 - (distance / radius) * (distance / radius));
            return WarpSample{x, y, lensX + (x - lensX) * bulge, lensY + (y - lensY) * bulge, 1.0};
        }
        double const position = (x - startX) * direction.dx + (y - startY) * direction.dy;
        return still(x, y, position < travelled ? 1.0 : 0.0);
    };
    // Away from the lens the pictures stand still, and a pixel shows one or the other by its
    // place along the path: only the columns near the lens's circle need the full look.
    WarpRow row(frames.out.width);
    std::vector<std::int32_t> stillColumns(row.fromX.size());
    for (int x = 0; x < frames.out.width; ++x)
        stillColumns[static_cast<std::size_t>(x)] = toFixed(x);
    for (int y = rows.begin; y < rows.end; ++y) {
        double const dy = y - lensY;
        double const reach = radius * radius - dy * dy;
        int lensBegin = 0;
        int lensEnd = 0;
        // A margin of rows and of a pixel either side, so that rounding cannot leave one out.
        if (reach > -radius) {
            double const half = std::sqrt(std::max(reach, 0.0));
            lensBegin = std::clamp(static_cast<int>(std::floor(lensX - half)) - 1, 0, frames.out.width);
            lensEnd = std::clamp(static_cast<int>(std::ceil(lensX + half)) + 2, lensBegin, frames.out.width);
        }
        double const rowPosition = (y - startY) * direction.dy;
        row.fromX = stillColumns;
        row.toX = stillColumns;
        std::fill(row.fromY.begin(), row.fromY.end(), toFixed(y));
        std::fill(row.toY.begin(), row.toY.end(), toFixed(y));
        // The path runs rightwards (direction.dx > 0), so the pixels it has passed are the
        // row's first ones, found by halving.
        auto const passed = [&](int x) { return (x - startX) * direction.dx + rowPosition < travelled; };
        int passedEnd = 0;
        for (int notPassed = frames.out.width; passedEnd < notPassed;) {
            int const middle = passedEnd + (notPassed - passedEnd) / 2;
            if (passed(middle))
                passedEnd = middle + 1;
            else
                notPassed = middle;
        }
        std::fill(row.weight.begin(), row.weight.begin() + passedEnd, kWeightOne);
        std::fill(row.weight.begin() + passedEnd, row.weight.end(), 0);
        for (int x = lensBegin; x < lensEnd; ++x)
            setLook(row, x, look(static_cast<double>(x), static_cast<double>(y)));
        mixWarpedRowFast(frames, y, row);
    }
}

void drawSpiral(SettingsTransitionSpiral const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    SettingsTransitionSpiral::Type const type = settings.GetType();
    double const cx = type == SettingsTransitionSpiral::FROM_CENTER ? (geometry.width - 1.0) / 2.0
                      : type == SettingsTransitionSpiral::LEFT_UP   ? geometry.width - 1.0
                                                                    : 0.0;
    double const cy = type == SettingsTransitionSpiral::FROM_CENTER ? (geometry.height - 1.0) / 2.0
                      : type == SettingsTransitionSpiral::LEFT_UP   ? geometry.height - 1.0
                                                                    : 0.0;
    gridWarpRows(frames, rows, SpiralLook(cx, cy, geometry.reachFrom(cx, cy), frames.progress));
}

void drawTwist(SettingsTransitionTwist const& settings, TransitionFrames const& frames, RowRange rows)
{
    static Direction const directions[8] = {{0, 1}, {-1, 0}, {-1, 1}, {-1, -1}, {1, 0}, {1, 1}, {1, -1}, {0, -1}};
    Geometry const geometry(frames);
    Direction const direction = directions[std::clamp(static_cast<int>(settings.GetType()), 0, 7)];
    Direction const sideways = normalised(-direction.dy, direction.dx);
    double const softness = 0.3;
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const front = progress * (1.0 + softness);
    double const amplitude = geometry.side * 0.15 * envelope(progress);
    gridWarpRows(frames, rows, [&](double x, double y) {
        double const position = along(direction, x, y, geometry);
        double const inBand = std::clamp((front - position) / softness, 0.0, 1.0);
        double const push = amplitude * std::sin(kPi * inBand);
        return WarpSample{x + sideways.dx * push, y + sideways.dy * push, x - sideways.dx * push,
                          y - sideways.dy * push, smoothStep(inBand)};
    });
}

namespace {

// The pinwheel's settings in the units its drawing uses.
struct PinwheelShape
{
    PinwheelShape(SettingsTransitionPinwheel const& settings, int width, int height)
        : blades(std::clamp(settings.GetNum(), 1, 64))
        , spin(std::clamp(settings.GetFreq(), 0, 200) / 50.0)
        , swirl(std::clamp(settings.GetAmpl(), 0, 200) / 100.0)
        , softness(0.05 + std::clamp(settings.GetSmoothness(), 0, 200) / 1000.0)
        , cx((width - 1.0) / 2.0)
        , cy((height - 1.0) / 2.0)
        , reach(std::max(1.0, std::hypot(std::max(cx, width - 1.0 - cx), std::max(cy, height - 1.0 - cy))))
    {
    }

    double blades;
    double spin;
    double swirl;
    double softness;
    double cx;
    double cy;
    double reach;
};

} // namespace

void buildPinwheel(SettingsTransitionPinwheel const& settings, ThresholdMap& map)
{
    PinwheelShape const shape(settings, map.width, map.height);
    map.softness = shape.softness;
    // Each blade turns from its leading edge to its trailing one, the outer parts last.
    for (int y = 0; y < map.height; ++y) {
        std::uint16_t* row = map.row(y);
        double const dy = y - shape.cy;
        for (int x = 0; x < map.width; ++x) {
            double const dx = x - shape.cx;
            double const share = std::hypot(dx, dy) / shape.reach;
            double const blade = shape.blades * (std::atan2(dy, dx) + kPi) / (2.0 * kPi);
            row[x] = thresholdOf((blade - std::floor(blade)) * 0.7 + share * 0.3);
        }
    }
}

void drawPinwheel(SettingsTransitionPinwheel const& settings, TransitionFrames const& frames, ThresholdMap const& map,
                  RowRange rows)
{
    PinwheelShape const shape(settings, frames.out.width, frames.out.height);
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    // The outgoing picture swirls about the centre, the more the nearer it; the incoming one
    // stays still.
    double const turn = 0.5 * shape.spin * shape.swirl * envelope(progress);
    std::vector<std::uint16_t> weights;
    thresholdWeights(weights, progress, map.softness);
    // The outgoing picture's swirl changes smoothly; only the blades' edges, which the map
    // holds, are hard.
    gridWarpRows(
        frames, rows, PinwheelLook(shape.cx, shape.cy, shape.reach, turn),
        [&](int y, WarpRow& row) {
            weightsOfThresholds(weights, map.row(y), static_cast<int>(row.weight.size()), row.weight.data());
        });
}

void drawSmear(SettingsTransitionSmear const& settings, TransitionFrames const& frames, RowRange rows)
{
    static Direction const directions[8] = {{0, 1}, {-1, 0}, {-1, 1}, {1, 0}, {-1, -1}, {0, -1}, {1, 1}, {1, -1}};
    Geometry const geometry(frames);
    Direction const direction = directions[std::clamp(static_cast<int>(settings.GetDirection()), 0, 7)];
    Direction const step = normalised(direction.dx, direction.dy);
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const length = 0.6 * std::max(geometry.width, geometry.height);
    gridWarpRows(frames, rows, [&](double x, double y) {
        double const position = along(direction, x, y, geometry);
        double const fromPush = progress * length * (1.0 - position);
        double const toPush = (1.0 - progress) * length * position;
        return WarpSample{x - step.dx * fromPush, y - step.dy * fromPush, x + step.dx * toPush, y + step.dy * toPush,
                          frontWeight(progress, position, 0.4)};
    });
}

void drawWaterbrush(SettingsTransitionWaterbrush const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    double const angle = std::clamp(settings.GetAngle(), -360, 360) * kPi / 180.0;
    double const softness = std::clamp(settings.GetSize(), 1u, 200u) / 100.0;
    double const roughness = std::min(settings.GetRough(), 100u) / 100.0;
    bool const rough = settings.GetType() == SettingsTransitionWaterbrush::ROUGH;
    double const cell = geometry.side / (rough ? 40.0 : 12.0);
    // The brush strokes run along the angle; positions across them go from 0 to 1.
    double const nx = std::cos(angle);
    double const ny = std::sin(angle);
    double const low = std::min(0.0, nx * (geometry.width - 1)) + std::min(0.0, ny * (geometry.height - 1));
    double const high = std::max(0.0, nx * (geometry.width - 1)) + std::max(0.0, ny * (geometry.height - 1));
    double const span = std::max(high - low, 1.0);
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    double const wet = geometry.side * 0.01 * envelope(progress);
    gridWarpRows(frames, rows, [&](double x, double y) {
        double const noise = valueNoise(x, y, cell, 0xB45u) - 0.5;
        double const position = std::clamp((x * nx + y * ny - low) / span + noise * (0.1 + 0.4 * roughness), 0.0, 1.0);
        double const weight = frontWeight(progress, position, softness);
        double const drip = wet * std::sin(kPi * weight) * noise;
        return WarpSample{x + drip, y + drip, x, y, weight};
    });
}

void drawZoom(SettingsTransitionZoom const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    double const cx = (geometry.width - 1.0) / 2.0;
    double const cy = (geometry.height - 1.0) / 2.0;
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    SettingsTransitionZoom::Type const type = settings.GetType();
    // How much each picture is enlarged: the outgoing one leaves, the incoming one settles.
    double const fromScale = type == SettingsTransitionZoom::OUT ? 1.0 / (1.0 + progress) : 1.0 + progress;
    double const toScale = type == SettingsTransitionZoom::IN ? 1.0 + (1.0 - progress) : 1.0 / (1.0 + (1.0 - progress));
    scaledWarpRows(frames, rows, ScaledPicture{cx, cy, fromScale}, ScaledPicture{cx, cy, toScale}, smoothStep(progress));
}

void drawScale(SettingsTransitionScale const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    double const cx = geometry.width / 2.0;
    double const cy = geometry.height / 2.0;
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    bool const growing = settings.GetType() != SettingsTransitionScale::OUT;
    double const scale = growing ? progress : 1.0 - progress;
    int const width = frames.out.width;
    // One picture stands still; the other is scaled about the centre into a rectangle, where
    // only it shows. Whether a pixel lies inside it and where it looks across there depend on
    // its column only, and the same down on its row.
    auto const inside = [](double offset, double half) { return std::abs(offset) < half; };
    auto const scaledPlace = [scale](double offset, double centre) { return toFixed(centre + offset / scale - 0.5); };
    // The places across of the scaled picture: inside the rectangle's columns scaled, outside
    // them still; the rectangle's columns are one run.
    std::vector<std::int32_t> stillColumns(static_cast<std::size_t>(std::max(width, 0)));
    std::vector<std::int32_t> scaledColumns(stillColumns.size());
    int insideBegin = width;
    int insideEnd = 0;
    for (int x = 0; x < width; ++x) {
        auto const at = static_cast<std::size_t>(x);
        double const px = x + 0.5 - cx;
        stillColumns[at] = toFixed(x);
        scaledColumns[at] = stillColumns[at];
        if (inside(px, scale * cx)) {
            scaledColumns[at] = scaledPlace(px, cx);
            insideBegin = std::min(insideBegin, x);
            insideEnd = x + 1;
        }
    }
    int const insideWeight = growing ? kWeightOne : 0;
    WarpRow row(width);
    std::vector<std::int32_t>& scaledX = growing ? row.toX : row.fromX;
    std::vector<std::int32_t>& scaledY = growing ? row.toY : row.fromY;
    std::vector<std::int32_t>& stillX = growing ? row.fromX : row.toX;
    std::vector<std::int32_t>& stillY = growing ? row.fromY : row.toY;
    stillX = stillColumns;
    // Fills a row's values outside the rectangle with one value and inside it with another.
    auto const fillRow = [&](std::vector<std::int32_t>& values, std::int32_t outside, std::int32_t within,
                             bool insideRow) {
        std::fill(values.begin(), values.end(), outside);
        if (insideRow && insideBegin < insideEnd)
            std::fill(values.begin() + insideBegin, values.begin() + insideEnd, within);
    };
    for (int y = rows.begin; y < rows.end; ++y) {
        double const py = y + 0.5 - cy;
        bool const insideRow = inside(py, scale * cy);
        std::int32_t const stillPlace = toFixed(y);
        std::fill(stillY.begin(), stillY.end(), stillPlace);
        fillRow(scaledY, stillPlace, insideRow ? scaledPlace(py, cy) : stillPlace, insideRow);
        fillRow(row.weight, kWeightOne - insideWeight, insideWeight, insideRow);
        scaledX = insideRow ? scaledColumns : stillColumns;
        mixWarpedRowFast(frames, y, row);
    }
}

void drawKenBurns(SettingsTransitionKenBurns const& settings, TransitionFrames const& frames, RowRange rows)
{
    Geometry const geometry(frames);
    int const direction = std::clamp(static_cast<int>(settings.GetDirection()), 0, 8);
    double const px = (direction % 3) / 2.0 * (geometry.width - 1.0);
    double const py = (direction / 3) / 2.0 * (geometry.height - 1.0);
    double const progress = std::clamp(frames.progress, 0.0, 1.0);
    // A zoom of 25 doubles the outgoing picture by the end.
    double const zoom = 1.0 + std::min(settings.GetZoom(), 400u) / 25.0 * progress;
    double const fade = std::clamp(settings.GetFade(), 1u, 100u) / 100.0;
    double const weight = smoothStep((progress - (1.0 - fade) / 2.0) / fade);
    scaledWarpRows(frames, rows, ScaledPicture{px, py, zoom}, ScaledPicture{0.0, 0.0, 1.0}, weight);
}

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
