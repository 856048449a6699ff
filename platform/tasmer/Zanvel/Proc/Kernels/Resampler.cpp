#include "Zanvel/Proc/Kernels/Resampler.h"

#include "Zanvel/Proc/Kernels/VectorCode.h"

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

    // One source row scaled across: each target pixel's four channels, 255 << kAcrossBits at most.
    [[gnu::always_inline]] inline void acrossRow(Resampler::Taps const& taps, std::uint8_t const* __restrict in,
                                                 std::uint16_t* __restrict out)
    {
        int const count = taps.count;
        for (int place = 0; place < taps.targetLength; ++place) {
            std::uint8_t const* source = in + taps.first[static_cast<std::size_t>(place)] * kBytesPerPixel;
            std::int16_t const* weights = &taps.weights[static_cast<std::size_t>(place) * count];
            std::int32_t sums[kBytesPerPixel] = {};
            for (int tap = 0; tap < count; ++tap) {
                for (int channel = 0; channel < kBytesPerPixel; ++channel)
                    sums[channel] += source[tap * kBytesPerPixel + channel] * weights[tap];
            }
            int constexpr kShift = kWeightBits - kAcrossBits;
            for (int channel = 0; channel < kBytesPerPixel; ++channel)
                out[place * kBytesPerPixel + channel] = static_cast<std::uint16_t>((sums[channel] + (1 << (kShift - 1))) >> kShift);
        }
    }

    // One target row from the rows scaled across, mixed down by `weights`; `values` channels.
    [[gnu::always_inline]] inline void downRow(std::uint16_t const* rows, std::ptrdiff_t rowLength,
                                               std::int16_t const* weights, int count, int values,
                                               std::int32_t* __restrict sums, std::uint8_t* __restrict out)
    {
        std::fill(sums, sums + values, 0);
        for (int tap = 0; tap < count; ++tap) {
            std::uint16_t const* __restrict row = rows + tap * rowLength;
            std::int32_t const weight = weights[tap];
            for (int index = 0; index < values; ++index)
                sums[index] += row[index] * weight;
        }
        int constexpr kShift = kWeightBits + kAcrossBits;
        for (int index = 0; index < values; ++index)
            out[index] = static_cast<std::uint8_t>(std::min((sums[index] + (1 << (kShift - 1))) >> kShift, 255));
    }

    struct ResampleJob
    {
        Resampler::Taps const& across;
        Resampler::Taps const& down;
        FrameView in;
        PixelRect from;
        MutableFrameView out;
        PixelRect to;
        std::uint16_t* rows;
        std::int32_t* sums;
    };

    [[gnu::always_inline]] inline void resample(ResampleJob const& job)
    {
        std::ptrdiff_t const rowLength = static_cast<std::ptrdiff_t>(job.to.width) * kBytesPerPixel;
        for (int y = 0; y < job.from.height; ++y)
            acrossRow(job.across, job.in.row(job.from.y + y) + job.from.x * kBytesPerPixel, job.rows + y * rowLength);
        for (int y = 0; y < job.to.height; ++y) {
            int const first = job.down.first[static_cast<std::size_t>(y)];
            downRow(job.rows + first * rowLength, rowLength, &job.down.weights[static_cast<std::size_t>(y) * job.down.count],
                    job.down.count, static_cast<int>(rowLength), job.sums,
                    job.out.row(job.to.y + y) + job.to.x * kBytesPerPixel);
        }
    }

    void resamplePlain(ResampleJob const& job) { resample(job); }

#if defined(__x86_64__)
    // The same loops, the vectoriser taking twice the lanes at a time.
    __attribute__((target("avx2"))) void resampleAvx2(ResampleJob const& job) { resample(job); }
#endif

} // namespace

void Resampler::Scale(FrameView const& in, PixelRect from, MutableFrameView const& out, PixelRect to)
{
    if (across_.sourceLength != from.width || across_.targetLength != to.width)
        across_ = tapsFor(from.width, to.width);
    if (down_.sourceLength != from.height || down_.targetLength != to.height)
        down_ = tapsFor(from.height, to.height);
    acrossRows_.resize(static_cast<std::size_t>(from.height) * to.width * kBytesPerPixel);
    std::vector<std::int32_t> sums(static_cast<std::size_t>(to.width) * kBytesPerPixel);
    ResampleJob const job{across_, down_, in, from, out, to, acrossRows_.data(), sums.data()};
#if defined(__x86_64__)
    if (includesAvx2(fastestVectorCode())) {
        resampleAvx2(job);
        return;
    }
#endif
    resamplePlain(job);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
