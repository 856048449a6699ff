#include "Zanvel/Proc/Kernels/Resampler.h"

#include "Zanvel/Proc/Kernels/PixelOpsSse2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

    // Weights sum to this; across, the sums keep kAcrossBits of fraction in 16 bits.
    int constexpr kWeightBits = 14;
    int constexpr kAcrossBits = 8;
    // Bounds the taps, and with them the work, of a picture shrunk many times.
    int constexpr kMostTaps = 64;

    // The tent of half-width `radius` over the source places of each target place, its weights
    // rounded so that every place's sum is exactly one.
    Resampler::Taps tapsFor(int sourceLength, int targetLength)
    {
        Resampler::Taps taps;
        taps.sourceLength = sourceLength;
        taps.targetLength = targetLength;
        double const scale = static_cast<double>(sourceLength) / targetLength;
        double const radius = std::max(scale, 1.0);
        taps.count = std::min({static_cast<int>(std::ceil(radius)) * 2 + 1, sourceLength, kMostTaps});
        // A window cut short by kMostTaps narrows the tent to fit it.
        double const reach = taps.count == kMostTaps ? std::min(radius, (taps.count - 1) / 2.0) : radius;
        taps.first.resize(static_cast<std::size_t>(targetLength));
        taps.weights.assign(static_cast<std::size_t>(targetLength) * taps.count, 0);
        std::vector<double> tent(static_cast<std::size_t>(taps.count));
        for (int place = 0; place < targetLength; ++place) {
            double const centre = (place + 0.5) * scale - 0.5;
            int const first = std::clamp(static_cast<int>(std::floor(centre - reach)) + 1, 0, sourceLength - taps.count);
            double sum = 0.0;
            for (int tap = 0; tap < taps.count; ++tap) {
                // Near an edge the window stays inside the picture: the places beyond it are left
                // out and the others weigh the more.
                double const distance = std::abs(first + tap - centre);
                tent[static_cast<std::size_t>(tap)] = std::max(0.0, 1.0 - distance / reach);
                sum += tent[static_cast<std::size_t>(tap)];
            }
            std::int16_t* weights = &taps.weights[static_cast<std::size_t>(place) * taps.count];
            int given = 0;
            int heaviest = 0;
            for (int tap = 0; tap < taps.count; ++tap) {
                double const share = sum > 0.0 ? tent[static_cast<std::size_t>(tap)] / sum : (tap == 0 ? 1.0 : 0.0);
                weights[tap] = static_cast<std::int16_t>(std::lround(share * (1 << kWeightBits)));
                given += weights[tap];
                heaviest = weights[tap] > weights[heaviest] ? tap : heaviest;
            }
            weights[heaviest] = static_cast<std::int16_t>(weights[heaviest] + (1 << kWeightBits) - given);
            taps.first[static_cast<std::size_t>(place)] = first;
        }
        return taps;
    }

    // The weights of each place two taps to a 32-bit word, as the SSE2 loops multiply them.
    void pairTaps(Resampler::Taps& taps)
    {
        int const pairCount = (taps.count + 1) / 2;
        taps.pairs.assign(static_cast<std::size_t>(taps.targetLength) * pairCount, 0);
        for (int place = 0; place < taps.targetLength; ++place) {
            std::int16_t const* weights = &taps.weights[static_cast<std::size_t>(place) * taps.count];
            std::int32_t* pairs = &taps.pairs[static_cast<std::size_t>(place) * pairCount];
            for (int tap = 0; tap < taps.count; ++tap) {
                auto const weight = static_cast<std::uint32_t>(static_cast<std::uint16_t>(weights[tap]));
                pairs[tap / 2] = static_cast<std::int32_t>(static_cast<std::uint32_t>(pairs[tap / 2]) | weight << (16 * (tap % 2)));
            }
        }
    }

    int constexpr kAcrossShift = kWeightBits - kAcrossBits;
    int constexpr kDownShift = kWeightBits + kAcrossBits;

    // One target pixel of a source row scaled across: its four channels, 255 << kAcrossBits at most.
    [[gnu::always_inline]] inline void acrossPlace(Resampler::Taps const& taps, std::uint8_t const* __restrict in,
                                                   int place, std::uint16_t* __restrict out)
    {
        int const count = taps.count;
        std::uint8_t const* source = in + taps.first[static_cast<std::size_t>(place)] * kBytesPerPixel;
        std::int16_t const* weights = &taps.weights[static_cast<std::size_t>(place) * count];
        std::int32_t sums[kBytesPerPixel] = {};
        for (int tap = 0; tap < count; ++tap) {
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                sums[channel] += source[tap * kBytesPerPixel + channel] * weights[tap];
        }
        for (int channel = 0; channel < kBytesPerPixel; ++channel)
            out[place * kBytesPerPixel + channel] = static_cast<std::uint16_t>((sums[channel] + (1 << (kAcrossShift - 1))) >> kAcrossShift);
    }

    // The values of one target row from `count` rows scaled across, mixed down by `weights`,
    // from value `begin` on.
    [[gnu::always_inline]] inline void downValues(std::uint16_t const* const* rows, std::int16_t const* weights,
                                                  int count, int begin, int values, std::int32_t* __restrict sums,
                                                  std::uint8_t* __restrict out)
    {
        std::fill(sums + begin, sums + values, 0);
        for (int tap = 0; tap < count; ++tap) {
            std::uint16_t const* __restrict row = rows[tap];
            std::int32_t const weight = weights[tap];
            for (int index = begin; index < values; ++index)
                sums[index] += row[index] * weight;
        }
        for (int index = begin; index < values; ++index)
            out[index] = static_cast<std::uint8_t>(std::min((sums[index] + (1 << (kDownShift - 1))) >> kDownShift, 255));
    }

    struct ResampleJob
    {
        Resampler::Taps const& across;
        Resampler::Taps const& down;
        FrameView in;
        PixelRect from;
        MutableFrameView out;
        PixelRect to;
        std::uint16_t* ring;
        std::int32_t* sums;
    };

    // The rows of one code: one source row scaled across, and one target row mixed down from the
    // rows of `rows`.
    struct RowLoops
    {
        void (*across)(Resampler::Taps const& taps, std::uint8_t const* in, std::uint16_t* out);
        void (*down)(ResampleJob const& job, std::uint16_t const* const* rows, std::int16_t const* weights,
                     std::int32_t const* pairs, std::uint8_t* out);
    };

    template <RowLoops const& kLoops>
    [[gnu::always_inline]] inline void resample(ResampleJob const& job)
    {
        std::ptrdiff_t const rowLength = static_cast<std::ptrdiff_t>(job.to.width) * kBytesPerPixel;
        int const count = job.down.count;
        int const pairCount = (count + 1) / 2;
        std::uint16_t const* rows[kMostTaps];
        int made = 0;
        for (int y = 0; y < job.to.height; ++y) {
            int const first = job.down.first[static_cast<std::size_t>(y)];
            for (made = std::max(made, first); made < first + count; ++made) {
                kLoops.across(job.across, job.in.row(job.from.y + made) + job.from.x * kBytesPerPixel,
                              job.ring + (made % count) * rowLength);
            }
            for (int tap = 0; tap < count; ++tap)
                rows[tap] = job.ring + ((first + tap) % count) * rowLength;
            kLoops.down(job, rows, &job.down.weights[static_cast<std::size_t>(y) * count],
                        &job.down.pairs[static_cast<std::size_t>(y) * pairCount],
                        job.out.row(job.to.y + y) + job.to.x * kBytesPerPixel);
        }
    }

    void acrossRowPlain(Resampler::Taps const& taps, std::uint8_t const* in, std::uint16_t* out)
    {
        for (int place = 0; place < taps.targetLength; ++place)
            acrossPlace(taps, in, place, out);
    }

    void downRowPlain(ResampleJob const& job, std::uint16_t const* const* rows, std::int16_t const* weights,
                      std::int32_t const*, std::uint8_t* out)
    {
        downValues(rows, weights, job.down.count, 0, job.to.width * kBytesPerPixel, job.sums, out);
    }

    RowLoops constexpr kPlainLoops{&acrossRowPlain, &downRowPlain};

    void resamplePlain(ResampleJob const& job) { resample<kPlainLoops>(job); }

#if defined(__SSE2__)
    // The four channels of one target pixel in 32-bit lanes, as acrossPlace rounds them: each pair
    // of taps' pixels interleaved channel by channel and multiplied by their pair of weights in
    // one step.
    [[gnu::always_inline]] inline __m128i acrossSumsSse2(std::uint8_t const* source, std::int32_t const* pairs,
                                                         int count)
    {
        __m128i const zero = _mm_setzero_si128();
        __m128i sums = zero;
        int tap = 0;
        for (; tap + 2 <= count; tap += 2) {
            __m128i const two = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(source + tap * kBytesPerPixel));
            __m128i const paired = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
            sums = _mm_add_epi32(sums, _mm_madd_epi16(paired, _mm_set1_epi32(pairs[tap / 2])));
        }
        if (tap < count) {
            // The last tap's pair holds 0 as its second weight.
            __m128i const lanes = lanesOfPixelSse2(source + tap * kBytesPerPixel);
            sums = _mm_add_epi32(sums, _mm_madd_epi16(lanes, _mm_set1_epi32(pairs[tap / 2])));
        }
        return _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(1 << (kAcrossShift - 1))), kAcrossShift);
    }

    // 32-bit lanes of 0 .. 65535 packed to 16 bits: packs saturates signed, so the lanes go through
    // it moved down by 32768.
    [[gnu::always_inline]] inline __m128i packUnsigned16Sse2(__m128i low, __m128i high)
    {
        __m128i const half = _mm_set1_epi32(32768);
        return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(low, half), _mm_sub_epi32(high, half)),
                             _mm_set1_epi16(static_cast<short>(0x8000)));
    }

    void acrossRowSse2(Resampler::Taps const& taps, std::uint8_t const* in, std::uint16_t* out)
    {
        int const count = taps.count;
        int const pairCount = (count + 1) / 2;
        auto const sumsAt = [&](int place) {
            return acrossSumsSse2(in + taps.first[static_cast<std::size_t>(place)] * kBytesPerPixel,
                                  &taps.pairs[static_cast<std::size_t>(place) * pairCount], count);
        };
        int place = 0;
        for (; place + 2 <= taps.targetLength; place += 2) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + place * kBytesPerPixel),
                             packUnsigned16Sse2(sumsAt(place), sumsAt(place + 1)));
        }
        for (; place < taps.targetLength; ++place)
            acrossPlace(taps, in, place, out);
    }

    // Eight values of `count` rows mixed down from `index` on, in 32-bit lanes: the rows' values
    // moved down by 32768 to fit signed 16 bits, two taps interleaved and multiplied by their pair
    // of weights in one step, and the 32768 a value given back at the end (the weights sum to one).
    [[gnu::always_inline]] inline __m128i downEightSse2(std::uint16_t const* const* rows, std::int32_t const* pairs,
                                                        int count, int index)
    {
        __m128i const half = _mm_set1_epi16(static_cast<short>(0x8000));
        auto const values = [&](int tap) {
            return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<__m128i const*>(rows[tap] + index)), half);
        };
        __m128i low = _mm_setzero_si128();
        __m128i high = low;
        for (int tap = 0; tap < count; tap += 2) {
            __m128i const first = values(tap);
            __m128i const second = tap + 1 < count ? values(tap + 1) : _mm_setzero_si128();
            __m128i const weights = _mm_set1_epi32(pairs[tap / 2]);
            low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(first, second), weights));
            high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(first, second), weights));
        }
        __m128i const back = _mm_set1_epi32((32768 << kWeightBits) + (1 << (kDownShift - 1)));
        low = _mm_srai_epi32(_mm_add_epi32(low, back), kDownShift);
        high = _mm_srai_epi32(_mm_add_epi32(high, back), kDownShift);
        return _mm_packs_epi32(low, high);
    }

    void downRowSse2(ResampleJob const& job, std::uint16_t const* const* rows, std::int16_t const* weights,
                     std::int32_t const* pairs, std::uint8_t* out)
    {
        int const count = job.down.count;
        int const values = job.to.width * kBytesPerPixel;
        int index = 0;
        for (; index + 16 <= values; index += 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + index),
                             _mm_packus_epi16(downEightSse2(rows, pairs, count, index),
                                              downEightSse2(rows, pairs, count, index + 8)));
        }
        downValues(rows, weights, count, index, values, job.sums, out);
    }

    RowLoops constexpr kSse2Loops{&acrossRowSse2, &downRowSse2};

    void resampleSse2(ResampleJob const& job) { resample<kSse2Loops>(job); }
#endif

} // namespace

Resampler::Resampler(VectorCode code) : code_(vectorCodeRuns(code) ? code : VectorCode::Plain) {}

void Resampler::Scale(FrameView const& in, PixelRect from, MutableFrameView const& out, PixelRect to)
{
    if (across_.sourceLength != from.width || across_.targetLength != to.width) {
        across_ = tapsFor(from.width, to.width);
        pairTaps(across_);
    }
    if (down_.sourceLength != from.height || down_.targetLength != to.height) {
        down_ = tapsFor(from.height, to.height);
        pairTaps(down_);
    }
    acrossRows_.resize(static_cast<std::size_t>(down_.count) * to.width * kBytesPerPixel);
    std::vector<std::int32_t> sums(static_cast<std::size_t>(to.width) * kBytesPerPixel);
    ResampleJob const job{across_, down_, in, from, out, to, acrossRows_.data(), sums.data()};
#if defined(__SSE2__)
    // The SSE2 loops multiply two taps in a step, faster than the plain loops the vectoriser
    // widens to AVX2.
    if (code_ != VectorCode::Plain) {
        resampleSse2(job);
        return;
    }
#endif
    resamplePlain(job);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
