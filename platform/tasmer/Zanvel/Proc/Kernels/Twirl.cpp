#include "Zanvel/Proc/Kernels/EffectGeometry.h"

#include "Zanvel/Proc/Kernels/GeometrySampler.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

// The twirl of EffectGeometry.h.
namespace Zanvel {
namespace Proc {
namespace Kernels {

namespace {

    // Runs `drawTile(top, bottom, left, right)` over the rows in tiles of a few dozen pixels
    // either way: a turned picture is read across many of its rows for one output row, and a
    // tile's pixels read rows that stay in the cache.
    template <class DrawTile>
    void forGeometryTiles(PictureFrames const& frames, RowRange rows, DrawTile const& drawTile)
    {
        int constexpr kTileWidth = kGeometryPiece;
        int constexpr kTileHeight = 32;
        int const width = frames.out.width;
        for (int top = rows.begin; top < rows.end; top += kTileHeight) {
            int const bottom = std::min(top + kTileHeight, rows.end);
            for (int left = 0; left < width; left += kTileWidth)
                drawTile(top, bottom, left, std::min(left + kTileWidth, width));
        }
    }

    // The places of one row piece.
    struct PiecePlaces
    {
        std::int32_t xs[kGeometryPiece];
        std::int32_t ys[kGeometryPiece];
    };

    // Asks the cache for the rows `below` (0 or 1) every fourth place of a piece, a row before it
    // is sampled: for rows drawn downwards the lower rows are mostly new to the cache (the upper
    // ones were the lower ones of the row before), for rows drawn upwards the upper ones. As the
    // twirl winds up, a piece's places cross more of the picture's rows, whose lines the
    // processor does not foresee: every eighth place left most of them to wait for.
    void prefetchRows(FrameView const& frame, std::int32_t const* xs, std::int32_t const* ys, int count, int below)
    {
        int constexpr kPrefetchEvery = 4;
        for (int index = 0; index < count; index += kPrefetchEvery) {
            int const x = std::clamp(xs[index] >> kFixedShift, 0, frame.width - 1);
            int const y = std::clamp((ys[index] >> kFixedShift) + below, 0, frame.height - 1);
            __builtin_prefetch(frame.row(y) + x * kBytesPerPixel);
        }
    }

    // The twirl's places: the turn of a pixel depends on its distance from the centre only,
    // so it comes from one table over the squared distance, from the centre (step 0) to the
    // corners (kTwirlSteps).
    class TwirlPlaces
    {
    public:
        TwirlPlaces(FrameView const& in, double turns, double twirl)
            : centreX_((in.width - 1) * 0.5)
            , centreY_((in.height - 1) * 0.5)
            , toStep_(kTwirlSteps / std::max(centreX_ * centreX_ + centreY_ * centreY_, 1.0))
            , turns_(2 * (kTwirlSteps + 1))
        {
            for (int step = 0; step <= kTwirlSteps; ++step) {
                double const distance = std::sqrt(static_cast<double>(step) / kTwirlSteps);
                double const angle = 2.0 * kPi * (turns + twirl * (1.0 - distance) * (1.0 - distance));
                // Rounded to single precision, which the pixels drawn depend on.
                turns_[static_cast<std::size_t>(2 * step)] = static_cast<float>(std::cos(angle));
                turns_[static_cast<std::size_t>(2 * step + 1)] = static_cast<float>(std::sin(angle));
            }
        }

        // The fixed-point places of the pixels `left` up to `right` of row y.
        void placesPlain(int y, int left, int right, std::int32_t* xs, std::int32_t* ys) const
        {
            double const dy = y - centreY_;
            for (int x = left; x < right; ++x) {
                double const dx = x - centreX_;
                auto const step = static_cast<std::size_t>(std::min((dx * dx + dy * dy) * toStep_, static_cast<double>(kTwirlSteps)));
                double const cosine = turns_[2 * step];
                double const sine = turns_[2 * step + 1];
                xs[x - left] = geometryFixed(centreX_ + dx * cosine - dy * sine);
                ys[x - left] = geometryFixed(centreY_ + dx * sine + dy * cosine);
            }
        }

#if defined(__x86_64__)
        // placesPlain four pixels at a time. The places are worked out in units of
        // 1 / kFixedOne pixel: scaling by a power of two leaves every rounding as it was, so
        // they stay equal to the bit.
        // With `mirrorXs` also those of the mirrored row, as placesSse2 works them out.
        __attribute__((target("avx2"))) void placesAvx2(int y, int left, int right, std::int32_t* xs, std::int32_t* ys,
                                                        std::int32_t* mirrorXs = nullptr, std::int32_t* mirrorYs = nullptr) const
        {
            double const scale = kFixedOne;
            double const dy = (y - centreY_) * scale;
            __m256d const across = _mm256_set1_pd(dy);
            __m256d const dySquared = _mm256_set1_pd(dy * dy);
            __m256d const toStep = _mm256_set1_pd(toStep_ / (scale * scale));
            __m256d const lastStep = _mm256_set1_pd(kTwirlSteps);
            __m256d const centreX = _mm256_set1_pd(centreX_ * scale);
            __m256d const centreY = _mm256_set1_pd(centreY_ * scale);
            __m256d const lowest = _mm256_set1_pd(-kGeometryLimit * scale);
            __m256d const highest = _mm256_set1_pd(kGeometryLimit * scale);
            __m256d dx = _mm256_mul_pd(_mm256_sub_pd(_mm256_setr_pd(left, left + 1.0, left + 2.0, left + 3.0), _mm256_set1_pd(centreX_)),
                                       _mm256_set1_pd(scale));
            __m256d const stepDx = _mm256_set1_pd(4.0 * scale);
            int x = left;
            for (; x + 3 < right; x += 4, dx = _mm256_add_pd(dx, stepDx)) {
                __m256d const squared = _mm256_add_pd(_mm256_mul_pd(dx, dx), dySquared);
                __m128i const steps = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_mul_pd(squared, toStep), lastStep));
                // The turns of pixels 0 and 2, then of 1 and 3, as cosine sine pairs.
                __m256d const evens = _mm256_insertf128_pd(_mm256_castpd128_pd256(turnAt(_mm_cvtsi128_si32(steps))),
                                                           turnAt(_mm_extract_epi32(steps, 2)), 1);
                __m256d const odds = _mm256_insertf128_pd(_mm256_castpd128_pd256(turnAt(_mm_extract_epi32(steps, 1))),
                                                          turnAt(_mm_extract_epi32(steps, 3)), 1);
                __m256d const cosine = _mm256_unpacklo_pd(evens, odds);
                __m256d const sine = _mm256_unpackhi_pd(evens, odds);
                __m256d const alongX = _mm256_add_pd(centreX, _mm256_mul_pd(dx, cosine));
                __m256d const alongY = _mm256_add_pd(centreY, _mm256_mul_pd(dx, sine));
                __m256d const acrossX = _mm256_mul_pd(across, sine);
                __m256d const acrossY = _mm256_mul_pd(across, cosine);
                int const at = x - left;
                storeFixedAvx2(xs + at, _mm256_sub_pd(alongX, acrossX), lowest, highest);
                storeFixedAvx2(ys + at, _mm256_add_pd(alongY, acrossY), lowest, highest);
                if (mirrorXs != nullptr) {
                    storeFixedAvx2(mirrorXs + at, _mm256_add_pd(alongX, acrossX), lowest, highest);
                    storeFixedAvx2(mirrorYs + at, _mm256_sub_pd(alongY, acrossY), lowest, highest);
                }
            }
            int const at = x - left;
            placesPlain(y, x, right, xs + at, ys + at);
            if (mirrorXs != nullptr)
                placesPlain(static_cast<int>(2.0 * centreY_) - y, x, right, mirrorXs + at, mirrorYs + at);
        }

        // Four places in units of 1 / kFixedOne pixel held and cut to whole units.
        __attribute__((target("avx2"))) static void storeFixedAvx2(std::int32_t* into, __m256d places, __m256d lowest, __m256d highest)
        {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(into), _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(places, lowest), highest)));
        }
#endif

        // The places of row y, and with `mirrorXs` those of its mirror, by `code` (Plain, Sse2
        // or Avx2, this one for a frame that fitsFourPlaces); the plain code draws no mirrors.
        void placesWith(VectorCode code, int y, int left, int right, std::int32_t* xs, std::int32_t* ys,
                        std::int32_t* mirrorXs = nullptr, std::int32_t* mirrorYs = nullptr) const
        {
#if defined(__x86_64__)
            if (code == VectorCode::Avx2) {
                placesAvx2(y, left, right, xs, ys, mirrorXs, mirrorYs);
                return;
            }
#endif
#if defined(__SSE2__)
            if (code != VectorCode::Plain) {
                placesSse2(y, left, right, xs, ys, mirrorXs, mirrorYs);
                return;
            }
#endif
            placesPlain(y, left, right, xs, ys);
        }

    private:
        static int constexpr kTwirlSteps = 4096;

#if defined(__SSE2__)
        // placesPlain two pixels at a time, with the same operations in the same order, so equal
        // to the bit; with `mirrorXs` also the places of the row as far below the centre as y
        // lies above it. Both rows' pixels lie at the same distances from the centre, so they
        // share their steps, turns and products: the lower row's dy is -dy, whose products are
        // the upper's negated, and a sum with a negated term equals the difference: equal to
        // the bit to each row's own places.
        void placesSse2(int y, int left, int right, std::int32_t* xs, std::int32_t* ys, std::int32_t* mirrorXs,
                        std::int32_t* mirrorYs) const
        {
            double const dy = y - centreY_;
            __m128d const across = _mm_set1_pd(dy);
            __m128d const dySquared = _mm_set1_pd(dy * dy);
            __m128d const toStep = _mm_set1_pd(toStep_);
            __m128d const lastStep = _mm_set1_pd(kTwirlSteps);
            __m128d const centreX = _mm_set1_pd(centreX_);
            __m128d const centreY = _mm_set1_pd(centreY_);
            __m128d const lowest = _mm_set1_pd(-kGeometryLimit);
            __m128d const highest = _mm_set1_pd(kGeometryLimit);
            __m128d const fixedOne = _mm_set1_pd(kFixedOne);
            auto const store = [&](std::int32_t* into, __m128d place) {
                __m128d const held = _mm_min_pd(_mm_max_pd(place, lowest), highest);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(into), _mm_cvttpd_epi32(_mm_mul_pd(held, fixedOne)));
            };
            __m128d dx = _mm_sub_pd(_mm_set_pd(left + 1.0, left), centreX);
            int x = left;
            for (; x + 1 < right; x += 2, dx = _mm_add_pd(dx, _mm_set1_pd(2.0))) {
                __m128d const squared = _mm_add_pd(_mm_mul_pd(dx, dx), dySquared);
                __m128i const steps = _mm_cvttpd_epi32(_mm_min_pd(_mm_mul_pd(squared, toStep), lastStep));
                __m128d const first = turnAt(_mm_cvtsi128_si32(steps));
                __m128d const second = turnAt(_mm_cvtsi128_si32(_mm_srli_si128(steps, 4)));
                __m128d const cosine = _mm_unpacklo_pd(first, second);
                __m128d const sine = _mm_unpackhi_pd(first, second);
                __m128d const alongX = _mm_add_pd(centreX, _mm_mul_pd(dx, cosine));
                __m128d const alongY = _mm_add_pd(centreY, _mm_mul_pd(dx, sine));
                __m128d const acrossX = _mm_mul_pd(across, sine);
                __m128d const acrossY = _mm_mul_pd(across, cosine);
                int const at = x - left;
                store(xs + at, _mm_sub_pd(alongX, acrossX));
                store(ys + at, _mm_add_pd(alongY, acrossY));
                if (mirrorXs != nullptr) {
                    store(mirrorXs + at, _mm_add_pd(alongX, acrossX));
                    store(mirrorYs + at, _mm_sub_pd(alongY, acrossY));
                }
            }
            int const at = x - left;
            placesPlain(y, x, right, xs + at, ys + at);
            if (mirrorXs != nullptr)
                placesPlain(static_cast<int>(2.0 * centreY_) - y, x, right, mirrorXs + at, mirrorYs + at);
        }

        // The cosine and sine of a step as two doubles.
        __m128d turnAt(int step) const
        {
            return _mm_loadu_pd(turns_.data() + 2 * step);
        }
#endif

        double centreX_;
        double centreY_;
        double toStep_;
        // Cosine and sine of the angle of each step, side by side.
        std::vector<double> turns_;
    };

    // Samples a row piece by `code`, as placesWith takes it.
    void sampleTwirlRow(VectorCode code, FrameView const& in, PiecePlaces const& piece, int count, std::uint8_t* out)
    {
#if defined(__x86_64__)
        if (code == VectorCode::Avx2) {
            sampleGeometryRowAvx2(in, piece.xs, piece.ys, count, out);
            return;
        }
#endif
        if (code == VectorCode::Plain)
            sampleGeometryRowPlain(in, piece.xs, piece.ys, count, out);
        else
            sampleGeometryRow(in, piece.xs, piece.ys, count, out);
    }

    // The twirl's rows one by one, tile by tile; each row's places are worked out and asked of
    // the cache while the row above is drawn, so that the rows they read are on their way.
    void drawTwirlRows(TwirlPlaces const& twirlPlaces, VectorCode code, PictureFrames const& frames, RowRange rows)
    {
        forGeometryTiles(frames, rows, [&](int top, int bottom, int left, int right) {
            int const count = right - left;
            PiecePlaces pieces[2];
            twirlPlaces.placesWith(code, top, left, right, pieces[0].xs, pieces[0].ys);
            for (int y = top; y < bottom; ++y) {
                PiecePlaces const& current = pieces[(y - top) % 2];
                if (y + 1 < bottom) {
                    PiecePlaces& next = pieces[(y + 1 - top) % 2];
                    twirlPlaces.placesWith(code, y + 1, left, right, next.xs, next.ys);
                    prefetchRows(frames.in, next.xs, next.ys, count, 1);
                }
                sampleTwirlRow(code, frames.in, current, count, frames.out.row(y) + left * kBytesPerPixel);
            }
        });
    }

    // The twirl's rows `upper` of the upper half, each with its mirror in the lower half (those
    // drawn upwards), as drawTwirlRows draws them, by a vector code.
    void drawTwirlRowPairs(TwirlPlaces const& twirlPlaces, VectorCode code, PictureFrames const& frames, RowRange upper)
    {
        int const last = frames.in.height - 1;
        forGeometryTiles(frames, upper, [&](int top, int bottom, int left, int right) {
            int const count = right - left;
            // Per row, the upper row's places and the lower one's.
            PiecePlaces pieces[2][2];
            auto const placesOf = [&](int y, PiecePlaces (&pair)[2]) {
                twirlPlaces.placesWith(code, y, left, right, pair[0].xs, pair[0].ys, pair[1].xs, pair[1].ys);
            };
            placesOf(top, pieces[0]);
            for (int y = top; y < bottom; ++y) {
                PiecePlaces const(&current)[2] = pieces[(y - top) % 2];
                if (y + 1 < bottom) {
                    PiecePlaces(&next)[2] = pieces[(y + 1 - top) % 2];
                    placesOf(y + 1, next);
                    prefetchRows(frames.in, next[0].xs, next[0].ys, count, 1);
                    prefetchRows(frames.in, next[1].xs, next[1].ys, count, 0);
                }
                sampleTwirlRow(code, frames.in, current[0], count, frames.out.row(y) + left * kBytesPerPixel);
                sampleTwirlRow(code, frames.in, current[1], count, frames.out.row(last - y) + left * kBytesPerPixel);
            }
        });
    }

    // The code the twirl draws by when asked for `code`: Plain, Sse2 or Avx2.
    VectorCode twirlCodeFor(VectorCode code, FrameView const& in)
    {
        if (code == VectorCode::Plain || !vectorCodeRuns(code))
            return VectorCode::Plain;
#if defined(__x86_64__)
        if (includesAvx2(code) && fitsFourPlaces(in))
            return VectorCode::Avx2;
#endif
#if defined(__SSE2__)
        return VectorCode::Sse2;
#else
        return VectorCode::Plain;
#endif
    }

} // namespace

void drawTwirl(PictureFrames const& frames, RowRange rows, double turns, double twirl)
{
    drawTwirlWith(fastestVectorCode(), frames, rows, turns, twirl);
}

void drawTwirlWith(VectorCode code, PictureFrames const& frames, RowRange rows, double turns, double twirl)
{
    TwirlPlaces const twirlPlaces(frames.in, turns, twirl);
    VectorCode const drawn = twirlCodeFor(code, frames.in);
    // Rows as far below the centre as others lie above it are drawn with them.
    int const height = frames.in.height;
    int const pairedBegin = std::max(rows.begin, height - rows.end);
    int const pairedEnd = std::min({rows.end, height - rows.begin, height / 2});
    if (drawn == VectorCode::Plain || pairedBegin >= pairedEnd) {
        drawTwirlRows(twirlPlaces, drawn, frames, rows);
        return;
    }
    drawTwirlRowPairs(twirlPlaces, drawn, frames, RowRange{pairedBegin, pairedEnd});
    for (RowRange const rest : {RowRange{rows.begin, pairedBegin}, RowRange{pairedEnd, height - pairedEnd},
                                RowRange{height - pairedBegin, rows.end}})
        drawTwirlRows(twirlPlaces, drawn, frames, rest);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
