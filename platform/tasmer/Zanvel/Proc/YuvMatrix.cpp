#include "Zanvel/Proc/YuvMatrix.h"

#include "Zanvel/Proc/ProcException.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Proc {
namespace YuvMatrix {
namespace {

// Bits of fraction of the fixed-point coefficients.
int constexpr kFraction = 16;
// The chroma share of a luma sample is summed over four chroma samples down and across with
// the weights 3 and 1 each way: sixteen times its value, four more bits.
int constexpr kShareBits = 4;

struct LumaWeights
{
    double red;
    double blue;
};

// The shares of red and blue in the luma of a matrix (SWS_CS_ value).
LumaWeights weightsOf(int matrix)
{
    switch (matrix) {
    case SWS_CS_ITU709:
        return {0.2126, 0.0722};
    case SWS_CS_FCC:
        return {0.30, 0.11};
    case SWS_CS_SMPTE240M:
        return {0.212, 0.087};
    case SWS_CS_BT2020:
        return {0.2627, 0.0593};
    default:
        return {0.299, 0.114};
    }
}

using Triple = std::array<double, 3>;

// Luma 0..1 and chroma -0.5..0.5 of red, green and blue 0..1.
Triple toYuv(LumaWeights weights, Triple rgb)
{
    double const luma = weights.red * rgb[0] + (1 - weights.red - weights.blue) * rgb[1] + weights.blue * rgb[2];
    return {luma, (rgb[2] - luma) / (2 * (1 - weights.blue)), (rgb[0] - luma) / (2 * (1 - weights.red))};
}

Triple toRgb(LumaWeights weights, Triple yuv)
{
    double const red = yuv[0] + 2 * (1 - weights.red) * yuv[2];
    double const blue = yuv[0] + 2 * (1 - weights.blue) * yuv[1];
    double const green = (yuv[0] - weights.red * red - weights.blue * blue) / (1 - weights.red - weights.blue);
    return {red, green, blue};
}

struct Range
{
    int lumaOffset;
    double lumaSpan;
    double chromaSpan;
};

Range rangeOf(bool fullRange)
{
    return fullRange ? Range{0, 255, 255} : Range{16, 219, 224};
}

int fixedPoint(double value)
{
    return static_cast<int>(std::lround(value * (1 << kFraction)));
}

// The steps from the source's code values to the target's, in fixed point: luma from the
// source's luma above its offset and from its chroma around 128, chroma from chroma alone.
struct Coefficients
{
    int lumaFromLuma;
    int lumaFromBlue;
    int lumaFromRed;
    int blueFromBlue;
    int blueFromRed;
    int redFromBlue;
    int redFromRed;
    int sourceLumaOffset;
    int targetLumaOffset;
};

Coefficients coefficientsOf(int sourceMatrix, bool sourceFullRange, int targetMatrix, bool targetFullRange)
{
    LumaWeights const from = weightsOf(sourceMatrix);
    LumaWeights const to = weightsOf(targetMatrix);
    Range const in = rangeOf(sourceFullRange);
    Range const out = rangeOf(targetFullRange);
    // What one unit of the source's luma, blue and red chroma is in the target's components;
    // grey (luma alone) has no chroma in any matrix.
    std::array<Triple, 3> units;
    for (std::size_t component = 0; component < units.size(); ++component) {
        Triple unit{};
        unit[component] = 1;
        units[component] = toYuv(to, toRgb(from, unit));
    }
    double const chromaToChroma = out.chromaSpan / in.chromaSpan;
    double const chromaToLuma = out.lumaSpan / in.chromaSpan;
    return Coefficients{fixedPoint(units[0][0] * out.lumaSpan / in.lumaSpan),
                        fixedPoint(units[1][0] * chromaToLuma),
                        fixedPoint(units[2][0] * chromaToLuma),
                        fixedPoint(units[1][1] * chromaToChroma),
                        fixedPoint(units[2][1] * chromaToChroma),
                        fixedPoint(units[1][2] * chromaToChroma),
                        fixedPoint(units[2][2] * chromaToChroma),
                        in.lumaOffset,
                        out.lumaOffset};
}

std::uint8_t clampedByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

std::uint8_t const* rowOf(AVFrame const& frame, int plane, int row)
{
    return frame.data[plane] + static_cast<std::ptrdiff_t>(row) * frame.linesize[plane];
}

std::uint8_t* rowOf(AVFrame& frame, int plane, int row)
{
    return frame.data[plane] + static_cast<std::ptrdiff_t>(row) * frame.linesize[plane];
}

// `share` (the chroma's part in the luma at each chroma sample, four times its value, weighted
// down the rows) at each luma sample of a row: across a halved row the shares of two chroma
// samples weighted 3 to 1, sixteen times the share in all. `share` holds a copy of its first
// and last sample before and after the row, so that the loop runs without bounds.
void widenShare(int const* share, int* wide, int width, bool halvedAcross)
{
    if (!halvedAcross) {
        for (int column = 0; column < width; ++column)
            wide[column] = 4 * share[column];
        return;
    }
    int const chromaWidth = (width + 1) / 2;
    for (int sample = 0; sample < chromaWidth; ++sample) {
        int const centre = 3 * share[sample];
        wide[2 * sample] = centre + share[sample - 1];
        wide[2 * sample + 1] = centre + share[sample + 1];
    }
}

// One row of target luma from source luma and the chroma's share in each sample.
void convertLumaRow(std::uint8_t const* luma, int const* wide, std::uint8_t* out, int width, Coefficients const& k)
{
    int const bias = (k.targetLumaOffset << (kFraction + kShareBits)) + (1 << (kFraction + kShareBits - 1));
    int const lumaFactor = k.lumaFromLuma << kShareBits;
    for (int column = 0; column < width; ++column) {
        int const value = (lumaFactor * (luma[column] - k.sourceLumaOffset) + wide[column] + bias) >> (kFraction + kShareBits);
        out[column] = static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
}

// The conversion multiplies 32-bit integers, which only AVX2 does on whole vectors: the two
// loops that do it are also built for AVX2, which processors that have it run (integer
// arithmetic either way, so the pictures are the same), about three times as fast.
#define PELORIN_ALSO_FOR_AVX2 __attribute__((target_clones("avx2", "default")))

PELORIN_ALSO_FOR_AVX2
void convertChromaRow(std::uint8_t const* blue, std::uint8_t const* red, std::uint8_t* blueOut, std::uint8_t* redOut,
                      int count, Coefficients const& k)
{
    int const bias = (128 << kFraction) + (1 << (kFraction - 1));
    for (int sample = 0; sample < count; ++sample) {
        int const b = blue[sample] - 128;
        int const r = red[sample] - 128;
        blueOut[sample] = clampedByte((k.blueFromBlue * b + k.blueFromRed * r + bias) >> kFraction);
        redOut[sample] = clampedByte((k.redFromBlue * b + k.redFromRed * r + bias) >> kFraction);
    }
}

PELORIN_ALSO_FOR_AVX2
void convertLuma(AVFrame const& source, AVFrame& target, AVPixFmtDescriptor const& layout, Coefficients const& k)
{
    int const chromaWidth = AV_CEIL_RSHIFT(source.width, layout.log2_chroma_w);
    int const chromaHeight = AV_CEIL_RSHIFT(source.height, layout.log2_chroma_h);
    // One sample more at either end of the row, copies of its first and last.
    std::vector<int> shares(static_cast<std::size_t>(chromaWidth) + 2);
    int* const share = shares.data() + 1;
    std::vector<int> wide(2 * static_cast<std::size_t>(chromaWidth));
    for (int row = 0; row < source.height; ++row) {
        // The chroma row of this luma row and the one on its other side, weighted 3 to 1.
        int const near = row >> layout.log2_chroma_h;
        int far = near;
        if (layout.log2_chroma_h > 0)
            far = (row & 1) != 0 ? std::min(near + 1, chromaHeight - 1) : std::max(near - 1, 0);
        std::uint8_t const* const blueNear = rowOf(source, 1, near);
        std::uint8_t const* const blueFar = rowOf(source, 1, far);
        std::uint8_t const* const redNear = rowOf(source, 2, near);
        std::uint8_t const* const redFar = rowOf(source, 2, far);
        for (int sample = 0; sample < chromaWidth; ++sample)
            share[sample] = k.lumaFromBlue * (3 * blueNear[sample] + blueFar[sample] - 4 * 128)
                            + k.lumaFromRed * (3 * redNear[sample] + redFar[sample] - 4 * 128);
        share[-1] = share[0];
        share[chromaWidth] = share[chromaWidth - 1];
        widenShare(share, wide.data(), source.width, layout.log2_chroma_w > 0);
        convertLumaRow(rowOf(source, 0, row), wide.data(), rowOf(target, 0, row), source.width, k);
    }
}

} // namespace

bool Converts(AVPixelFormat format)
{
    AVPixFmtDescriptor const* const layout = av_pix_fmt_desc_get(format);
    if (!layout || layout->nb_components != 3 || (layout->flags & AV_PIX_FMT_FLAG_PLANAR) == 0)
        return false;
    unsigned const excluded = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_ALPHA
                              | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_BAYER
                              | AV_PIX_FMT_FLAG_FLOAT;
    if ((layout->flags & excluded) != 0 || layout->log2_chroma_w > 1 || layout->log2_chroma_h > 1)
        return false;
    for (int component = 0; component < 3; ++component) {
        AVComponentDescriptor const& described = layout->comp[component];
        if (described.depth != 8 || described.step != 1 || described.shift != 0 || described.plane != component)
            return false;
    }
    return true;
}

void Convert(AVFrame const& source, int sourceMatrix, bool sourceFullRange, AVFrame& target, int targetMatrix,
             bool targetFullRange)
{
    auto const sourceFormat = static_cast<AVPixelFormat>(source.format);
    auto const targetFormat = static_cast<AVPixelFormat>(target.format);
    if (!Converts(sourceFormat) || !Converts(targetFormat))
        ZANVEL_THROW(FilterException, "Only 8-bit planar YUV changes its matrix directly");
    AVPixFmtDescriptor const& layout = *av_pix_fmt_desc_get(sourceFormat);
    AVPixFmtDescriptor const& targetLayout = *av_pix_fmt_desc_get(targetFormat);
    if (layout.log2_chroma_w != targetLayout.log2_chroma_w || layout.log2_chroma_h != targetLayout.log2_chroma_h
        || source.width != target.width || source.height != target.height || source.width <= 0 || source.height <= 0)
        ZANVEL_THROW(FilterException, "A matrix changes between pictures of one size and layout only");
    Coefficients const k = coefficientsOf(sourceMatrix, sourceFullRange, targetMatrix, targetFullRange);
    convertLuma(source, target, layout, k);
    int const chromaWidth = AV_CEIL_RSHIFT(source.width, layout.log2_chroma_w);
    int const chromaHeight = AV_CEIL_RSHIFT(source.height, layout.log2_chroma_h);
    for (int row = 0; row < chromaHeight; ++row)
        convertChromaRow(rowOf(source, 1, row), rowOf(source, 2, row), rowOf(target, 1, row), rowOf(target, 2, row),
                         chromaWidth, k);
}

} // namespace YuvMatrix
} // namespace Proc
} // namespace Zanvel
