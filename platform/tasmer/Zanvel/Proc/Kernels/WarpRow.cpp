#include "Zanvel/Proc/Kernels/WarpRow.h"

#include "Zanvel/Proc/Kernels/BilinearAvx2.h"
#include "Zanvel/Proc/Kernels/FaceSampler.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/PixelOpsSse2.h"
#include "Zanvel/Proc/Kernels/WeightedRows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace Zanvel {
namespace Proc {
namespace Kernels {

WarpRow::WarpRow(int width)
    : fromX(static_cast<std::size_t>(width))
    , fromY(fromX.size())
    , toX(fromX.size())
    , toY(fromX.size())
    , weight(fromX.size())
{
}

void mixWarpedRow(TransitionFrames const& frames, int y, WarpRow const& row)
{
    auto const width = static_cast<int>(row.weight.size());
    mixPlacesPlain(frames.from, Places{row.fromX.data(), row.fromY.data(), width}, frames.to,
                   Places{row.toX.data(), row.toY.data(), width}, row.weight.data(), frames.out.row(y));
}

#if defined(__SSE2__)

namespace {

// Whether a pixel of a weight shows the outgoing, or the incoming picture (types, so that the
// pixel loops inline them).
struct ShowsFrom
{
    bool operator()(int weight) const { return weight < kWeightOne; }
    // ...four pixels at once, a lane of ones for each that shows it.
    __m128i operator()(__m128i weights) const { return _mm_cmplt_epi32(weights, _mm_set1_epi32(kWeightOne)); }
};

struct ShowsTo
{
    bool operator()(int weight) const { return weight > 0; }
    __m128i operator()(__m128i weights) const { return _mm_cmpgt_epi32(weights, _mm_setzero_si128()); }
};

// Whether any of the four pixels from `x` on shows the picture.
template <class Shows>
bool anyShown(std::int32_t const* weights, int x, Shows const& shows)
{
    return _mm_movemask_epi8(shows(_mm_loadu_si128(reinterpret_cast<__m128i const*>(weights + x)))) != 0;
}

// The first pixel of the row that shows the picture, `width` where none does; four at a time
// as far as they reach.
template <class Shows>
int firstShown(std::int32_t const* weights, int width, Shows const& shows)
{
    int x = 0;
    while (x + 4 <= width && !anyShown(weights, x, shows))
        x += 4;
    while (x < width && !shows(weights[x]))
        ++x;
    return x;
}

// The last pixel of a row that shows the picture somewhere.
template <class Shows>
int lastShown(std::int32_t const* weights, int width, Shows const& shows)
{
    int end = width;
    while (end >= 4 && !anyShown(weights, end - 4, shows))
        end -= 4;
    while (!shows(weights[end - 1]))
        --end;
    return end - 1;
}

// How the pixels of a row that show one picture look at it.
struct PictureLooks
{
    bool shown = false;
    // Every pixel that shows the picture looks at one place down, `level`...
    bool level = true;
    std::int32_t levelY = 0;
    // ...and at its own column (known for a level row only).
    bool straight = true;
    // The columns from the first to the last pixel that shows it.
    int begin = 0;
    int end = 0;
};

template <class Shows>
PictureLooks looksOf(std::int32_t const* xs, std::int32_t const* ys, std::int32_t const* weights, int width,
                     Shows const& shows)
{
    PictureLooks looks;
    int const first = firstShown(weights, width, shows);
    if (first == width)
        return looks;
    int const last = lastShown(weights, width, shows);
    looks.shown = true;
    looks.begin = first;
    looks.end = last + 1;
    looks.levelY = ys[first];
    // Flags over chunks rather than early exits, so that the loop vectorises; a row found not
    // level is left there.
    int constexpr kChunk = 64;
    int otherY = 0;
    int otherX = 0;
    for (int chunk = first; chunk <= last && otherY == 0; chunk += kChunk) {
        int const end = std::min(chunk + kChunk, last + 1);
        for (int x = chunk; x < end; ++x) {
            int const shown = shows(weights[x]) ? 1 : 0;
            otherY |= shown & (ys[x] != looks.levelY ? 1 : 0);
            otherX |= shown & (xs[x] != fixedOf(x) ? 1 : 0);
        }
    }
    looks.level = otherY == 0;
    looks.straight = otherX == 0;
    return looks;
}

// Scratch rows of the calling thread, kept from row to row so that no row allocates.
struct RowScratch
{
    std::vector<std::uint8_t> from;
    std::vector<std::uint8_t> to;
    // Two source rows mixed down, four 16-bit channels a pixel and the last pixel once more.
    std::vector<std::uint16_t> down;
};

// Scratch for rows of `width` pixels sampled from pictures `sourceWidth` pixels wide.
RowScratch& scratchFor(int width, int sourceWidth)
{
    // Each thread has its own.
    thread_local RowScratch scratch;
    auto const bytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    if (scratch.from.size() < bytes) {
        scratch.from.assign(bytes, 0);
        scratch.to.assign(bytes, 0);
    }
    auto const downSize = (static_cast<std::size_t>(sourceWidth) + 1) * kBytesPerPixel;
    if (scratch.down.size() < downSize)
        scratch.down.assign(downSize, 0);
    return scratch;
}

// Whether a place has a right and a lower neighbour in the picture, as most have: sampled
// without holding it to the picture.
struct Interior
{
    explicit Interior(FrameView const& frame)
        : x(static_cast<std::uint32_t>(frame.width - 1) << kFixedShift)
        , y(static_cast<std::uint32_t>(frame.height - 1) << kFixedShift)
    {
    }

    bool operator()(std::int32_t fx, std::int32_t fy) const
    {
        return static_cast<std::uint32_t>(fx) < x && static_cast<std::uint32_t>(fy) < y;
    }

    std::uint32_t x;
    std::uint32_t y;
};

// The next row's pixels mostly look one row further down than an interior place, at places
// scattered over many rows that no streaming fetch foresees: they are asked for now.
void fetchNextRowOf(FrameView const& frame, std::int32_t fx, std::int32_t fy)
{
    int const nextRow = std::min((fy >> kFixedShift) + 2, frame.height - 1);
    _mm_prefetch(reinterpret_cast<char const*>(frame.row(nextRow) + (fx >> kFixedShift) * kBytesPerPixel),
                 _MM_HINT_T0);
}

// One place sampled with SSE2.
void sampleOneSse2(FrameView const& frame, bool interior, std::int32_t fx, std::int32_t fy, std::uint8_t* out)
{
    if (interior)
        fetchNextRowOf(frame, fx, fy);
    __m128i const pixel = interior ? sampleInteriorSse2(frame, fx, fy) : sampleBilinearPairsSse2(frame, fx, fy);
    storePixelSse2(pixel, out);
}

// The picture sampled at each showing pixel's place, one pixel at a time.
template <class Shows>
void sampleEach(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, std::int32_t const* weights,
                int width, Shows const& shows, std::uint8_t* out)
{
    Interior const interior(frame);
    for (int x = 0; x < width; ++x) {
        if (shows(weights[x]))
            sampleOneSse2(frame, interior(xs[x], ys[x]), xs[x], ys[x], out + x * kBytesPerPixel);
    }
}

// The scattered places sampled by `code` where the processor runs it and the picture suits it,
// by sampleEach otherwise. The AVX2 and AVX-512 samplers take every place of the run, shown or
// not, several at a time: the few that are not shown cost less than picking out those that are.
template <class Shows>
void sampleScattered(VectorCode code, FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys,
                     std::int32_t const* weights, int width, Shows const& shows, std::uint8_t* out)
{
#if defined(__x86_64__)
    if (includesAvx2(code) && vectorCodeRuns(code) && fitsAvx2(frame)) {
        auto const sample = code == VectorCode::Avx512 ? &samplePlacesAvx512 : &samplePlacesAvx2;
        sample(frame, kWeightOne, Places{xs, ys, width}, out);
        return;
    }
#endif
    if (code != VectorCode::Plain && fitsSse2(frame)) {
        samplePlacesHeldSse2(frame, kWeightOne, Places{xs, ys, width}, out);
        return;
    }
    sampleEach(frame, xs, ys, weights, width, shows, out);
}

// The two source rows about fixed-point place `fy` mixed down by its fraction, in whole numbers
// (at most 255 * 256 a channel), with the last pixel repeated as its own right neighbour.
void mixDown(FrameView const& frame, std::int32_t fy, std::uint16_t* __restrict down)
{
    fy = std::clamp(fy, 0, (frame.height - 1) << kFixedShift);
    int const y0 = fy >> kFixedShift;
    int const wy = (fy & (kFixedOne - 1)) >> (kFixedShift - kWeightShift);
    std::uint8_t const* __restrict top = frame.row(y0);
    std::uint8_t const* __restrict bottom = y0 + 1 < frame.height ? top + frame.stride : top;
    int const bytes = frame.width * kBytesPerPixel;
    int const body = vectorBody(bytes);
    auto const mix = [top, bottom, down, wy](int index) {
        down[index] = static_cast<std::uint16_t>(top[index] * (kWeightOne - wy) + bottom[index] * wy);
    };
    for (int index = 0; index < body; ++index)
        mix(index);
    for (int index = body; index < bytes; ++index)
        mix(index);
    std::memcpy(down + bytes, down + bytes - kBytesPerPixel, kBytesPerPixel * sizeof(std::uint16_t));
}

// (kWeightOne - w) in the four low 16-bit lanes and w in the four high ones, for every w.
struct AcrossWeights
{
    AcrossWeights()
    {
        for (int weight = 0; weight < kWeightOne; ++weight) {
            auto const left = static_cast<std::int16_t>(kWeightOne - weight);
            auto const right = static_cast<std::int16_t>(weight);
            pairs[weight] = _mm_set_epi16(right, right, right, right, left, left, left, left);
        }
    }

    __m128i pairs[kWeightOne];
};

AcrossWeights const& acrossWeights()
{
    static AcrossWeights const across;
    return across;
}

// Where a place lies in the mixed-down rows, held to the picture: the first of its two pixels'
// channels and its weight towards the second.
struct AcrossPlace
{
    AcrossPlace(std::int32_t x, std::int32_t maxX)
    {
        std::int32_t const fx = std::clamp(x, 0, maxX);
        channel = (fx >> kFixedShift) * kBytesPerPixel;
        weight = (fx & (kFixedOne - 1)) >> (kFixedShift - kWeightShift);
    }

    int channel;
    int weight;
};

// The mixed-down rows mixed across at each pixel's place: the bilinear mix, the rows first.
void sampleAcross(FrameView const& frame, std::uint16_t const* down, std::int32_t const* xs, int width,
                  std::uint8_t* out)
{
    AcrossWeights const& across = acrossWeights();
    std::int32_t const maxX = (frame.width - 1) << kFixedShift;
    __m128i const rounding = _mm_set1_epi32(1 << (2 * kWeightShift - 1));
    for (int x = 0; x < width; ++x) {
        AcrossPlace const place(xs[x], maxX);
        __m128i const pair = _mm_loadu_si128(reinterpret_cast<__m128i const*>(down + place.channel));
        __m128i const weights = across.pairs[place.weight];
        __m128i const low = _mm_mullo_epi16(pair, weights);
        __m128i const high = _mm_mulhi_epu16(pair, weights);
        __m128i const sum = _mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high));
        storePixelSse2(_mm_srli_epi32(_mm_add_epi32(sum, rounding), 2 * kWeightShift), out + x * kBytesPerPixel);
    }
}

#if defined(__x86_64__)
// Two places' pixel pairs of the mixed-down rows, each in a half, multiplied by their weights
// and summed into the 32-bit channels of the two pixels, the rounding added.
__attribute__((target("avx2"))) inline __m256i acrossTwoAvx2(std::uint16_t const* down, AcrossPlace first,
                                                             AcrossPlace second, AcrossWeights const& across)
{
    __m256i const pairs = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<__m128i const*>(down + first.channel))),
        _mm_loadu_si128(reinterpret_cast<__m128i const*>(down + second.channel)), 1);
    __m256i const weights =
        _mm256_inserti128_si256(_mm256_castsi128_si256(across.pairs[first.weight]), across.pairs[second.weight], 1);
    __m256i const low = _mm256_mullo_epi16(pairs, weights);
    __m256i const high = _mm256_mulhi_epu16(pairs, weights);
    __m256i const sum = _mm256_add_epi32(_mm256_unpacklo_epi16(low, high), _mm256_unpackhi_epi16(low, high));
    return _mm256_add_epi32(sum, _mm256_set1_epi32(1 << (2 * kWeightShift - 1)));
}

// sampleAcross four pixels at a time: the same sums, packed together.
__attribute__((target("avx2"))) void sampleAcrossAvx2(FrameView const& frame, std::uint16_t const* down,
                                                      std::int32_t const* xs, int width, std::uint8_t* out)
{
    AcrossWeights const& across = acrossWeights();
    std::int32_t const maxX = (frame.width - 1) << kFixedShift;
    // The packs leave the pixels 0 2 0 2 | 1 3 1 3.
    __m256i const order = _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        __m256i const firstTwo =
            acrossTwoAvx2(down, AcrossPlace(xs[x], maxX), AcrossPlace(xs[x + 1], maxX), across);
        __m256i const lastTwo =
            acrossTwoAvx2(down, AcrossPlace(xs[x + 2], maxX), AcrossPlace(xs[x + 3], maxX), across);
        __m256i const words = _mm256_packus_epi32(_mm256_srli_epi32(firstTwo, 2 * kWeightShift),
                                                  _mm256_srli_epi32(lastTwo, 2 * kWeightShift));
        __m256i const bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * kBytesPerPixel), _mm256_castsi256_si128(bytes));
    }
    sampleAcross(frame, down, xs + x, width - x, out + x * kBytesPerPixel);
}
#endif

// sampleAcross with `code` where the processor runs it.
void sampleAcrossWith(VectorCode code, FrameView const& frame, std::uint16_t const* down, std::int32_t const* xs,
                      int width, std::uint8_t* out)
{
#if defined(__x86_64__)
    if (includesAvx2(code) && vectorCodeRuns(code)) {
        sampleAcrossAvx2(frame, down, xs, width, out);
        return;
    }
#endif
    sampleAcross(frame, down, xs, width, out);
}

// The pixels [begin, end) of the two source rows about fixed-point place `fy` mixed down by its
// fraction: the bilinear mix of pixels that look at their own columns.
void sampleDown(FrameView const& frame, std::int32_t fy, int begin, int end, std::uint8_t* out)
{
    fy = std::clamp(fy, 0, (frame.height - 1) << kFixedShift);
    int const y0 = fy >> kFixedShift;
    int const wy = (fy & (kFixedOne - 1)) >> (kFixedShift - kWeightShift);
    std::uint8_t const* top = frame.row(y0) + begin * kBytesPerPixel;
    std::uint8_t const* bottom = y0 + 1 < frame.height ? top + frame.stride : top;
    mixRowUniformFastest(top, bottom, out + begin * kBytesPerPixel, end - begin, wy);
}

// A source row that the bilinear mix at fixed-point place `fy` gives as it is, or null where the
// place lies between rows.
std::uint8_t const* wholeRowAt(FrameView const& frame, std::int32_t fy)
{
    fy = std::clamp(fy, 0, (frame.height - 1) << kFixedShift);
    bool const between = ((fy & (kFixedOne - 1)) >> (kFixedShift - kWeightShift)) != 0;
    return between ? nullptr : frame.row(fy >> kFixedShift);
}

// One picture sampled for the row, by the cheapest way its looks allow: into `out`, or the
// picture's own row where the pixels look at their own places on it.
template <class Shows>
std::uint8_t const* samplePicture(VectorCode code, FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys,
                                  PictureLooks const& looks, WarpRow const& row, Shows const& shows,
                                  std::uint16_t* down, std::uint8_t* out)
{
    auto const width = static_cast<int>(row.weight.size());
    if (!looks.shown)
        return out;
    // Only the columns from the first to the last pixel that shows the picture.
    int const count = looks.end - looks.begin;
    std::uint8_t* const target = out + looks.begin * kBytesPerPixel;
    if (!looks.level) {
        sampleScattered(code, frame, xs + looks.begin, ys + looks.begin, row.weight.data() + looks.begin, count, shows,
                        target);
        return out;
    }
    if (looks.straight && width <= frame.width) {
        std::uint8_t const* const whole = wholeRowAt(frame, looks.levelY);
        if (whole != nullptr)
            return whole;
        sampleDown(frame, looks.levelY, looks.begin, looks.end, out);
        return out;
    }
    mixDown(frame, looks.levelY, down);
    sampleAcrossWith(code, frame, down, xs + looks.begin, count, target);
    return out;
}

// A row whose every pixel shows the one picture sampled into `out`: what mixByte gives at the
// weights 0 and kWeightOne, the pixel of its own picture.
template <class Shows>
void sampleWholeRow(VectorCode code, FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys,
                    PictureLooks const& looks, WarpRow const& row, Shows const& shows, RowScratch& scratch,
                    std::uint8_t* out)
{
    std::uint8_t const* const sampled = samplePicture(code, frame, xs, ys, looks, row, shows, scratch.down.data(), out);
    if (sampled != out)
        copyRow(sampled, out, static_cast<int>(row.weight.size()));
}

#if defined(__x86_64__)
// A row that shows both pictures, one at scattered places and the other along one of its rows,
// mixed by `code`, AVX2 or AVX-512: the other's row of samples first, then the scattered places
// sampled and mixed with it eight or sixteen at a time. False, and nothing drawn, for a row of
// any other kind.
bool mixedOneScattered(VectorCode code, TransitionFrames const& frames, PictureLooks const& fromLooks,
                       PictureLooks const& toLooks, WarpRow const& row, RowScratch& scratch, std::uint8_t* out)
{
    if (!fromLooks.shown || !toLooks.shown)
        return false;
    auto const width = static_cast<int>(row.weight.size());
    auto const mixPlacesWithRow = code == VectorCode::Avx512 ? &mixPlacesWithRowAvx512 : &mixPlacesWithRowAvx2;
    if (!fromLooks.level && toLooks.level && fitsAvx2(frames.from)) {
        std::uint8_t const* const to = samplePicture(code, frames.to, row.toX.data(), row.toY.data(), toLooks, row,
                                                     ShowsTo(), scratch.down.data(), scratch.to.data());
        mixPlacesWithRow(frames.from, Places{row.fromX.data(), row.fromY.data(), width}, true, to, row.weight.data(),
                         out);
        return true;
    }
    if (!toLooks.level && fromLooks.level && fitsAvx2(frames.to)) {
        std::uint8_t const* const from = samplePicture(code, frames.from, row.fromX.data(), row.fromY.data(),
                                                       fromLooks, row, ShowsFrom(), scratch.down.data(),
                                                       scratch.from.data());
        mixPlacesWithRow(frames.to, Places{row.toX.data(), row.toY.data(), width}, false, from, row.weight.data(),
                         out);
        return true;
    }
    return false;
}
#endif

} // namespace

void mixWarpedRowFast(TransitionFrames const& frames, int y, WarpRow const& row)
{
    mixWarpedRowWith(fastestVectorCode(), frames, y, row);
}

void mixWarpedRowWith(VectorCode code, TransitionFrames const& frames, int y, WarpRow const& row)
{
    auto const width = static_cast<int>(row.weight.size());
    if (width <= 0)
        return;
    PictureLooks const fromLooks = looksOf(row.fromX.data(), row.fromY.data(), row.weight.data(), width, ShowsFrom());
    PictureLooks const toLooks = looksOf(row.toX.data(), row.toY.data(), row.weight.data(), width, ShowsTo());
    // Both pictures scattered: sampled and mixed four, eight or sixteen pixels at a time.
    bool const scattered = fromLooks.shown && !fromLooks.level && toLooks.shown && !toLooks.level;
    Places const fromPlaces{row.fromX.data(), row.fromY.data(), width};
    Places const toPlaces{row.toX.data(), row.toY.data(), width};
#if defined(__x86_64__)
    bool const vectorised = includesAvx2(code) && vectorCodeRuns(code);
    if (scattered && vectorised && fitsAvx2(frames.from) && fitsAvx2(frames.to)) {
        auto const mix = code == VectorCode::Avx512 ? &mixPlacesAvx512 : &mixPlacesAvx2;
        mix(frames.from, fromPlaces, frames.to, toPlaces, row.weight.data(), frames.out.row(y));
        return;
    }
#endif
    if (scattered && code != VectorCode::Plain && fitsSse2(frames.from) && fitsSse2(frames.to)) {
        mixPlacesSse2(frames.from, fromPlaces, frames.to, toPlaces, row.weight.data(), frames.out.row(y));
        return;
    }
    RowScratch& scratch = scratchFor(width, std::max(frames.from.width, frames.to.width));
    std::uint8_t* const out = frames.out.row(y);
#if defined(__x86_64__)
    if (vectorised && mixedOneScattered(code, frames, fromLooks, toLooks, row, scratch, out))
        return;
#endif
    // A row that shows one picture only is that picture's samples.
    if (!toLooks.shown) {
        sampleWholeRow(code, frames.from, row.fromX.data(), row.fromY.data(), fromLooks, row, ShowsFrom(), scratch, out);
        return;
    }
    if (!fromLooks.shown) {
        sampleWholeRow(code, frames.to, row.toX.data(), row.toY.data(), toLooks, row, ShowsTo(), scratch, out);
        return;
    }
    // A pixel that does not show a picture keeps whatever its scratch holds: its weight
    // leaves it out of the mix.
    std::uint8_t const* const from = samplePicture(code, frames.from, row.fromX.data(), row.fromY.data(), fromLooks, row,
                                                   ShowsFrom(), scratch.down.data(), scratch.from.data());
    std::uint8_t const* const to = samplePicture(code, frames.to, row.toX.data(), row.toY.data(), toLooks, row,
                                                 ShowsTo(), scratch.down.data(), scratch.to.data());
    mixRowsWeightedWith(code, from, to, row.weight.data(), width, out);
}

#else

void mixWarpedRowFast(TransitionFrames const& frames, int y, WarpRow const& row)
{
    mixWarpedRow(frames, y, row);
}

void mixWarpedRowWith(VectorCode, TransitionFrames const& frames, int y, WarpRow const& row)
{
    mixWarpedRow(frames, y, row);
}

#endif

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
