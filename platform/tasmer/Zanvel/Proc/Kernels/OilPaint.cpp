#include "Zanvel/Proc/Kernels/EffectArtistic.h"

#include "Zanvel/Proc/Kernels/OilPaintBoxes.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The oil paint of EffectArtistic.h.
namespace Zanvel {
namespace Proc {
namespace Kernels {

namespace {

    // The less varying of candidates a[x] and b[x], a of equals.
    void lesserOf(PaintCandidates const& a, PaintCandidates const& b, int x, double& spread, std::uint32_t& colour)
    {
        bool const takeB = b.spreads[x] < a.spreads[x];
        spread = takeB ? b.spreads[x] : a.spreads[x];
        colour = takeB ? b.colours[x] : a.colours[x];
    }

#if defined(__SSE2__)

    // The lane masks of the two candidates x and x + 1 where b varies less than a: over
    // doubles and over the colours' 32-bit lanes.
    [[gnu::always_inline]] inline __m128d lessMaskSse2(PaintCandidates const& a, PaintCandidates const& b, int x, __m128i& colourMask)
    {
        __m128d const less = _mm_cmplt_pd(_mm_loadu_pd(b.spreads + x), _mm_loadu_pd(a.spreads + x));
        colourMask = _mm_shuffle_epi32(_mm_castpd_si128(less), _MM_SHUFFLE(2, 0, 2, 0));
        return less;
    }

    [[gnu::always_inline]] inline __m128i lesserColoursSse2(PaintCandidates const& a, PaintCandidates const& b, int x, __m128i mask)
    {
        __m128i const coloursA = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(a.colours + x));
        __m128i const coloursB = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(b.colours + x));
        return _mm_or_si128(_mm_and_si128(mask, coloursB), _mm_andnot_si128(mask, coloursA));
    }

    // lesserOf for candidates x and x + 1.
    void lesserOfTwoSse2(PaintCandidates const& a, PaintCandidates const& b, int x, double* spreads, std::uint32_t* colours)
    {
        __m128i colourMask;
        __m128d const less = lessMaskSse2(a, b, x, colourMask);
        _mm_storeu_pd(spreads, _mm_or_pd(_mm_and_pd(less, _mm_loadu_pd(b.spreads + x)), _mm_andnot_pd(less, _mm_loadu_pd(a.spreads + x))));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(colours), lesserColoursSse2(a, b, x, colourMask));
    }

#endif

    // The boxes of the oil paint: box (x0, y0) covers the pixels x0 .. x0 + radius across and
    // y0 .. y0 + radius down, cut to the frame, for x0 and y0 from -radius. A pixel's four
    // quadrants are the boxes at (x - radius or x, y - radius or y). Boxes are made a row at a
    // time: running sums down the columns, then sums along the row of columns, a box's sums the
    // difference of two of those. For each box it gives how much its luma varies (the spread
    // over the count squared) and its mean colour. The sums of a column are blue, green, red
    // and luma side by side, and apart the luma squared.
    class PaintBoxRows
    {
    public:
        PaintBoxRows(FrameView const& in, int radius, int firstRow, VectorCode code)
            : in_(in)
            , radius_(radius)
            , boxes_(in.width + radius)
            , vector_(code != VectorCode::Plain)
            , avx2_(includesAvx2(code))
            , columns_(static_cast<std::size_t>(boxes_ + radius) * kSumsSideBySide, 0)
            , squares_(static_cast<std::size_t>(boxes_ + radius), 0u)
            , alongRow_(columns_.size() + kSumsSideBySide, 0)
            , squaresAlongRow_(squares_.size() + 1, 0u)
            , inverse_(static_cast<std::size_t>(radius + 1) * static_cast<std::size_t>(radius + 1) + 1, 0.0)
            , boxCount_(static_cast<std::size_t>(boxes_))
            , boxInverse_(static_cast<std::size_t>(boxes_))
            , boxCountWhole_(static_cast<std::size_t>(boxes_))
            , boxHalf_(static_cast<std::size_t>(boxes_))
            , boxMeanOffsets_(static_cast<std::size_t>(boxes_) * kSumsSideBySide)
            , boxMeanInverses_(static_cast<std::size_t>(boxes_) * kSumsSideBySide)
            , boxSpreads_(static_cast<std::size_t>(boxes_))
            , boxColours_(static_cast<std::size_t>(boxes_))
            , nothing_(static_cast<std::size_t>(in.width) * kBytesPerPixel, 0)
            , row_(firstRow)
        {
            for (std::size_t count = 1; count < inverse_.size(); ++count)
                inverse_[count] = 1.0 / static_cast<double>(count);
            for (int y = std::max(firstRow, 0); y <= std::min(firstRow + radius, in.height - 1); ++y)
                updateColumns(in.row(y), nothing_.data());
        }

        // For each pixel x of the current box row, the spread and colour (blue, green, red in
        // the low three bytes) of the less varying of its two boxes, x0 = x - radius and
        // x0 = x, the left of equals; then moves on a row.
        void next(double* spreads, std::uint32_t* colours)
        {
            countBoxes(std::min(row_ + radius_, in_.height - 1) - std::max(row_, 0) + 1);
            sumAlongRow();
            makeBoxes(boxSpreads_.data(), boxColours_.data());
            pairBoxes(spreads, colours);
            std::uint8_t const* entering = row_ + radius_ + 1 < in_.height ? in_.row(row_ + radius_ + 1) : nothing_.data();
            std::uint8_t const* leaving = row_ >= 0 ? in_.row(row_) : nothing_.data();
            updateColumns(entering, leaving);
            ++row_;
        }

    private:
        static int constexpr kSumsSideBySide = 4;

        // The columns carry `radius` empty ones on either side, so that every box takes
        // radius + 1 whole columns.
        std::uint16_t* column(int x) { return &columns_[static_cast<std::size_t>(x + radius_) * kSumsSideBySide]; }
        std::uint32_t* square(int x) { return &squares_[static_cast<std::size_t>(x + radius_)]; }

        // Adds row `entering`'s values to the column sums and takes row `leaving`'s away.
        void updateColumns(std::uint8_t const* entering, std::uint8_t const* leaving)
        {
            int const width = in_.width;
            int x = 0;
#if defined(__SSE2__)
            if (vector_) {
                std::uint16_t* const sums = column(0);
                std::uint32_t* const squares = square(0);
                for (; x + 4 <= width; x += 4)
                    updateFourColumnsSse2(entering + x * kBytesPerPixel, leaving + x * kBytesPerPixel, sums + x * kSumsSideBySide,
                                          squares + x);
            }
#endif
            for (; x < width; ++x) {
                std::uint8_t const* in = entering + x * kBytesPerPixel;
                std::uint8_t const* out = leaving + x * kBytesPerPixel;
                std::uint16_t* sums = column(x);
                for (int channel = 0; channel < 3; ++channel)
                    sums[channel] = static_cast<std::uint16_t>(sums[channel] + in[channel] - out[channel]);
                int const lumaIn = artisticLuma(in);
                int const lumaOut = artisticLuma(out);
                sums[3] = static_cast<std::uint16_t>(sums[3] + lumaIn - lumaOut);
                *square(x) += static_cast<std::uint32_t>(lumaIn * lumaIn - lumaOut * lumaOut);
            }
        }

        // alongRow_[i]: the sums of the padded columns before column i, the luma squared
        // beside them. The luma squared wraps around in 32 bits; a box's difference of two is
        // exact.
        void sumAlongRow()
        {
            std::size_t const padded = squares_.size();
            std::uint16_t const* sums = columns_.data();
            std::uint32_t const* squares = squares_.data();
            std::int32_t* along = alongRow_.data();
            std::uint32_t* squaresAlong = squaresAlongRow_.data();
            std::uint32_t runningSquares = 0;
#if defined(__SSE2__)
            if (vector_) {
                __m128i running = _mm_setzero_si128();
                for (std::size_t index = 0; index < padded; ++index) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(along + index * kSumsSideBySide), running);
                    __m128i const column = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(sums + index * kSumsSideBySide));
                    running = _mm_add_epi32(running, _mm_unpacklo_epi16(column, _mm_setzero_si128()));
                    squaresAlong[index] = runningSquares;
                    runningSquares += squares[index];
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(along + padded * kSumsSideBySide), running);
                squaresAlong[padded] = runningSquares;
                return;
            }
#endif
            for (std::size_t index = 0; index < padded; ++index) {
                squaresAlong[index] = runningSquares;
                runningSquares += squares[index];
            }
            squaresAlong[padded] = runningSquares;
            std::int32_t running[kSumsSideBySide] = {};
            for (std::size_t index = 0; index <= padded; ++index) {
                for (int sum = 0; sum < kSumsSideBySide; ++sum) {
                    along[index * kSumsSideBySide + static_cast<std::size_t>(sum)] = running[sum];
                    if (index < padded)
                        running[sum] += sums[index * kSumsSideBySide + static_cast<std::size_t>(sum)];
                }
            }
        }

        void makeBoxes(double* spreads, std::uint32_t* colours) const
        {
            int box = 0;
#if defined(__SSE2__)
            if (vector_) {
                PaintBoxTables const tables = boxTables();
                if (avx2_)
                    box = makePaintBoxesAvx2(tables, box, boxes_, spreads, colours);
                for (int const boxes = boxes_; box + 2 <= boxes; box += 2)
                    makeTwoBoxesSse2(tables, box, spreads + box, colours + box);
            }
#endif
            for (; box < boxes_; ++box) {
                std::int32_t const* end = &alongRow_[static_cast<std::size_t>(box + radius_ + 1) * kSumsSideBySide];
                std::int32_t const* start = &alongRow_[static_cast<std::size_t>(box) * kSumsSideBySide];
                double const inverse = boxInverse_[static_cast<std::size_t>(box)];
                // Whole numbers below 2^53: the spread is exact.
                double const lumaSum = end[3] - start[3];
                auto const squareSum = static_cast<std::int32_t>(squaresAlongRow_[static_cast<std::size_t>(box + radius_ + 1)]
                                                                 - squaresAlongRow_[static_cast<std::size_t>(box)]);
                double const spread = boxCount_[static_cast<std::size_t>(box)] * static_cast<double>(squareSum) - lumaSum * lumaSum;
                spreads[box] = spread * inverse * inverse;
                std::uint32_t colour = 0;
                for (int channel = 0; channel < 3; ++channel) {
                    int const sum = end[channel] - start[channel] + boxHalf_[static_cast<std::size_t>(box)];
                    colour |= static_cast<std::uint32_t>(sum / boxCountWhole_[static_cast<std::size_t>(box)]) << (8 * channel);
                }
                colours[box] = colour;
            }
        }

        void pairBoxes(double* spreads, std::uint32_t* colours) const
        {
            PaintCandidates const left{boxSpreads_.data(), boxColours_.data()};
            PaintCandidates const right{boxSpreads_.data() + radius_, boxColours_.data() + radius_};
            int const width = in_.width;
            int x = avx2_ ? lesserPaintCandidatesAvx2(left, right, width, spreads, colours) : 0;
#if defined(__SSE2__)
            for (; vector_ && x + 2 <= width; x += 2)
                lesserOfTwoSse2(left, right, x, spreads + x, colours + x);
#endif
            for (; x < width; ++x)
                lesserOf(left, right, x, spreads[x], colours[x]);
        }

#if defined(__SSE2__)

        // The lumas of four pixels in 32-bit lanes: each pixel's weighted blue and green summed
        // in one lane of a multiply-add, its red in the next, the pairs then summed.
        static __m128i lumasSse2(__m128i pixels)
        {
            __m128i const zero = _mm_setzero_si128();
            __m128i const weights = _mm_setr_epi16(29, 150, 77, 0, 29, 150, 77, 0);
            __m128 const low = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), weights));
            __m128 const high = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), weights));
            __m128i const even = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
            __m128i const odd = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
            return _mm_srli_epi32(_mm_add_epi32(even, odd), 8);
        }

        // updateColumns for four pixels: the luma put in the place of alpha, then the changes
        // of two pixels in each register of 16-bit lanes.
        static void updateFourColumnsSse2(std::uint8_t const* entering, std::uint8_t const* leaving, std::uint16_t* sums,
                                          std::uint32_t* squares)
        {
            __m128i const in = _mm_loadu_si128(reinterpret_cast<__m128i const*>(entering));
            __m128i const out = _mm_loadu_si128(reinterpret_cast<__m128i const*>(leaving));
            __m128i const lumaIn = lumasSse2(in);
            __m128i const lumaOut = lumasSse2(out);
            auto* squareLanes = reinterpret_cast<__m128i*>(squares);
            _mm_storeu_si128(squareLanes, _mm_add_epi32(_mm_loadu_si128(squareLanes), _mm_sub_epi32(_mm_madd_epi16(lumaIn, lumaIn),
                                                                                                     _mm_madd_epi16(lumaOut, lumaOut))));
            __m128i const colour = _mm_set1_epi32(0x00FFFFFF);
            __m128i const withLumaIn = _mm_or_si128(_mm_and_si128(in, colour), _mm_slli_epi32(lumaIn, 24));
            __m128i const withLumaOut = _mm_or_si128(_mm_and_si128(out, colour), _mm_slli_epi32(lumaOut, 24));
            __m128i const zero = _mm_setzero_si128();
            __m128i const changeLow = _mm_sub_epi16(_mm_unpacklo_epi8(withLumaIn, zero), _mm_unpacklo_epi8(withLumaOut, zero));
            __m128i const changeHigh = _mm_sub_epi16(_mm_unpackhi_epi8(withLumaIn, zero), _mm_unpackhi_epi8(withLumaOut, zero));
            auto* lanes = reinterpret_cast<__m128i*>(sums);
            _mm_storeu_si128(lanes, _mm_add_epi16(_mm_loadu_si128(lanes), changeLow));
            _mm_storeu_si128(lanes + 1, _mm_add_epi16(_mm_loadu_si128(lanes + 1), changeHigh));
        }

        // The tables as plain pointers, which stay in registers while the boxes are written.
        PaintBoxTables boxTables() const
        {
            return {alongRow_.data(),      squaresAlongRow_.data(),  boxCount_.data(), boxInverse_.data(),
                    boxMeanOffsets_.data(), boxMeanInverses_.data(), radius_ + 1};
        }

        // The four sums of box `box` rounded to its means, in floats (see boxMeanOffsets_).
        [[gnu::always_inline]] static __m128i boxMeansSse2(PaintBoxTables const& tables, __m128i sums, int box)
        {
            std::size_t const at = static_cast<std::size_t>(box) * kSumsSideBySide;
            return _mm_cvttps_epi32(
                _mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(sums), _mm_loadu_ps(tables.meanOffsets + at)), _mm_loadu_ps(tables.meanInverses + at)));
        }

        // makeBoxes for boxes `box` and box + 1.
        [[gnu::always_inline]] static void makeTwoBoxesSse2(PaintBoxTables const& tables, int box, double* spreads, std::uint32_t* colours)
        {
            auto const sumsAt = [&](int index) {
                return _mm_loadu_si128(reinterpret_cast<__m128i const*>(tables.alongRow + static_cast<std::size_t>(index) * kSumsSideBySide));
            };
            auto const pairAt = [](void const* at) { return _mm_loadl_epi64(static_cast<__m128i const*>(at)); };
            __m128i const first = _mm_sub_epi32(sumsAt(box + tables.reach), sumsAt(box));
            __m128i const second = _mm_sub_epi32(sumsAt(box + tables.reach + 1), sumsAt(box + 1));
            __m128i const squareSums = _mm_sub_epi32(pairAt(tables.squaresAlongRow + box + tables.reach), pairAt(tables.squaresAlongRow + box));
            __m128d const lumaSums = _mm_cvtepi32_pd(_mm_srli_si128(_mm_unpackhi_epi32(first, second), 8));
            __m128d const inverses = _mm_loadu_pd(tables.inverses + box);
            __m128d const spread = _mm_sub_pd(_mm_mul_pd(_mm_loadu_pd(tables.counts + box), _mm_cvtepi32_pd(squareSums)),
                                              _mm_mul_pd(lumaSums, lumaSums));
            _mm_storeu_pd(spreads, _mm_mul_pd(_mm_mul_pd(spread, inverses), inverses));
            __m128i const firstColour = boxMeansSse2(tables, first, box);
            __m128i const secondColour = boxMeansSse2(tables, second, box + 1);
            __m128i const words = _mm_packs_epi32(firstColour, secondColour);
            __m128i const bytes = _mm_and_si128(_mm_packus_epi16(words, words), _mm_set1_epi32(0x00FFFFFF));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(colours), bytes);
        }

#endif

        // The boxes' pixel counts, halves and inverses for boxes of `rowsIn` rows.
        void countBoxes(int rowsIn)
        {
            if (rowsIn == rowsIn_)
                return;
            rowsIn_ = rowsIn;
            for (int box = 0; box < boxes_; ++box) {
                int const x0 = box - radius_;
                int const columnsIn = std::min(x0 + radius_, in_.width - 1) - std::max(x0, 0) + 1;
                int const count = columnsIn * rowsIn;
                boxCount_[static_cast<std::size_t>(box)] = count;
                boxCountWhole_[static_cast<std::size_t>(box)] = count;
                boxHalf_[static_cast<std::size_t>(box)] = count / 2;
                float* offsets = &boxMeanOffsets_[static_cast<std::size_t>(box) * kSumsSideBySide];
                float* inverses = &boxMeanInverses_[static_cast<std::size_t>(box) * kSumsSideBySide];
                std::fill_n(offsets, kSumsSideBySide, static_cast<float>(count / 2) + 0.5f);
                std::fill_n(inverses, kSumsSideBySide, 1.0f / static_cast<float>(count));
                boxInverse_[static_cast<std::size_t>(box)] = inverse_[static_cast<std::size_t>(count)];
            }
        }

        FrameView in_;
        int radius_;
        // Boxes a row: x0 from -radius to the width.
        int boxes_;
        bool vector_;
        bool avx2_;
        // Per padded column of the frame, the sums over the current row's boxes' rows (at most
        // kOilPaintMaxRadius + 1 rows of bytes: 16 bits hold them), and their sums along the row.
        std::vector<std::uint16_t> columns_;
        std::vector<std::uint32_t> squares_;
        std::vector<std::int32_t> alongRow_;
        std::vector<std::uint32_t> squaresAlongRow_;
        // 1 / count for every count of pixels a box can hold.
        std::vector<double> inverse_;
        // Per box of a row of `rowsIn_` rows: its count, 1 / count and half the count. And in
        // four lanes each for the vector code, half the count and a half, and 1 / count, in
        // floats: the mean (n + half) / count, rounded down, is the float product
        // (n + half + 0.5) * (1 / count) cut to a whole number, as n < 2^19 and count <= 41^2
        // keep its errors far below the 0.5 / count by which it lies from a whole number.
        std::vector<double> boxCount_;
        std::vector<double> boxInverse_;
        std::vector<std::int32_t> boxCountWhole_;
        std::vector<std::int32_t> boxHalf_;
        std::vector<float> boxMeanOffsets_;
        std::vector<float> boxMeanInverses_;
        int rowsIn_ = -1;
        // The current row's boxes.
        std::vector<double> boxSpreads_;
        std::vector<std::uint32_t> boxColours_;
        // A row of zeros, entering or leaving where no row of the frame does.
        std::vector<std::uint8_t> nothing_;
        int row_;
    };

    // One pixel of the oil paint: the colour of the least varying of its quadrants, the first
    // of equals in the order above left, above right, below left, below right; `above` and
    // `below` hold the lesser of each row's left and right quadrant.
    void paintPixel(PaintCandidates const& above, PaintCandidates const& below, int x, std::uint8_t const* in,
                    std::uint8_t* out)
    {
        double spread = 0.0;
        std::uint32_t colour = 0;
        lesserOf(above, below, x, spread, colour);
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, in, kBytesPerPixel);
        pixel = (pixel & 0xFF000000u) | colour;
        std::memcpy(out, &pixel, kBytesPerPixel);
    }

#if defined(__SSE2__)

    // paintPixel for pixels x and x + 1.
    void paintTwoPixelsSse2(PaintCandidates const& above, PaintCandidates const& below, int x, std::uint8_t const* in,
                            std::uint8_t* out)
    {
        __m128i colourMask;
        lessMaskSse2(above, below, x, colourMask);
        __m128i const alpha = _mm_and_si128(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(in)), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_or_si128(alpha, lesserColoursSse2(above, below, x, colourMask)));
    }

#endif

    void drawOilPaintRows(VectorCode code, PictureFrames const& frames, RowRange rows, int radius)
    {
        bool const vector = code != VectorCode::Plain;
        int const width = frames.in.width;
        if (rows.begin >= rows.end || width <= 0)
            return;
        radius = std::clamp(radius, 1, kOilPaintMaxRadius);
        // The box rows from `radius` above the first row on, each as the lesser of every
        // pixel's two boxes; row y's quadrants lie in box rows y - radius and y, kept in a ring
        // of radius + 1 rows.
        int const ring = radius + 1;
        std::vector<double> spreads(static_cast<std::size_t>(width) * static_cast<std::size_t>(ring));
        std::vector<std::uint32_t> colours(spreads.size());
        auto const ringRow = [&](int y0) { return static_cast<std::size_t>((y0 - rows.begin + radius) % ring) * static_cast<std::size_t>(width); };
        PaintBoxRows maker(frames.in, radius, rows.begin - radius, code);
        for (int y0 = rows.begin - radius; y0 < rows.end; ++y0) {
            maker.next(&spreads[ringRow(y0)], &colours[ringRow(y0)]);
            if (y0 < rows.begin)
                continue;
            int const y = y0;
            std::size_t const above = ringRow(y - radius);
            std::size_t const below = ringRow(y);
            PaintCandidates const upper{&spreads[above], &colours[above]};
            PaintCandidates const lower{&spreads[below], &colours[below]};
            std::uint8_t const* in = frames.in.row(y);
            std::uint8_t* out = frames.out.row(y);
            int x = includesAvx2(code) ? paintRowAvx2(upper, lower, width, in, out) : 0;
#if defined(__SSE2__)
            for (; vector && x + 2 <= width; x += 2)
                paintTwoPixelsSse2(upper, lower, x, in + x * kBytesPerPixel, out + x * kBytesPerPixel);
#endif
            for (; x < width; ++x)
                paintPixel(upper, lower, x, in + x * kBytesPerPixel, out + x * kBytesPerPixel);
        }
    }

} // namespace

void drawOilPaint(PictureFrames const& frames, RowRange rows, int radius)
{
    drawOilPaintRows(fastestVectorCode(), frames, rows, radius);
}

void drawOilPaintPlain(PictureFrames const& frames, RowRange rows, int radius)
{
    drawOilPaintRows(VectorCode::Plain, frames, rows, radius);
}

void drawOilPaintWith(VectorCode code, PictureFrames const& frames, RowRange rows, int radius)
{
    drawOilPaintRows(vectorCodeRuns(code) ? code : VectorCode::Plain, frames, rows, radius);
}

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
