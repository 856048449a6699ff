/*
 * Turns stored resize settings into whole-pixel rectangles: the part of the source to read, where
 * it lands, and the size of the output. Check gates the work, so ComputeGeometry yields nothing
 * for settings that fail it. ComputeGeometry then takes off the crop and either returns the rest
 * unscaled or passes it to fitGeometry, whose offsets it moves back into full-source coordinates.
 * GetOutputFrameSize runs the same calculation and keeps just the frame size and pixel aspect.
 */
#include "Zanvel/Proc/SettingsResizer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Zanvel {
namespace Proc {
namespace {

enum class Fit
{
    STRETCH,
    FIT,
    LETTERBOX,
    CROP,
    SHRINK,
};

struct ResizeModeEntry
{
    int value;
    Fit fit;
};

struct AlgorithmEntry
{
    int value;
    ScaleKernel kernel;
};

// The numbers callers store and what they mean; the header describes each.
std::array<ResizeModeEntry, 5> constexpr kResizeModes = {{
    {1, Fit::STRETCH},
    {2, Fit::FIT},
    {3, Fit::LETTERBOX},
    {4, Fit::CROP},
    {5, Fit::SHRINK},
}};

// The stored values have a gap between 2 and 9, so entries are found by comparing values, not by
// indexing.
std::array<AlgorithmEntry, 4> constexpr kAlgorithms = {{
    {0, ScaleKernel::BICUBIC},
    {1, ScaleKernel::BILINEAR},
    {2, ScaleKernel::NEAREST},
    {9, ScaleKernel::AREA},
}};

int constexpr kAlignmentCount = 9;

std::optional<Fit> findFit(int mode)
{
    for (ResizeModeEntry const& entry : kResizeModes) {
        if (entry.value == mode)
            return entry.fit;
    }
    return std::nullopt;
}

// Rounds to the nearest pixel but keeps at least 1, so an extremely thin picture never vanishes:
// 0.3 becomes 1. The limit must itself be at least 1, because std::clamp needs ordered bounds.
unsigned roundedSide(double side, unsigned limit)
{
    return std::clamp(static_cast<unsigned>(std::lround(side)), 1u, limit);
}

// The offset of a part of `part` within `whole` for a grid position 0 (start) to 2 (end).
unsigned aligned(unsigned whole, unsigned part, int gridPosition)
{
    // The part must not exceed the whole or the unsigned subtraction wraps; roundedSide's limit
    // ensures that. An odd remainder rounds down, so 5 spare pixels centred give an offset of 2.
    return (whole - part) * static_cast<unsigned>(gridPosition) / 2;
}

bool positive(boost::rational<int> const& aspect)
{
    return aspect.numerator() > 0 && aspect.denominator() > 0;
}

} // namespace

std::optional<ScaleKernel> SettingsResizer::GetScaleKernel() const
{
    for (AlgorithmEntry const& entry : kAlgorithms) {
        if (entry.value == algorithm_)
            return entry.kernel;
    }
    return std::nullopt;
}

std::string SettingsResizer::Check() const
{
    if (!findFit(resizeMode_))
        return "Unknown resize mode " + std::to_string(resizeMode_);
    if (alignment_ < 0 || alignment_ >= kAlignmentCount)
        return "Unknown resize alignment " + std::to_string(alignment_);
    // The kernel has no effect on the geometry, yet an unknown algorithm still makes
    // ComputeGeometry return nothing.
    if (!GetScaleKernel())
        return "Unknown resize algorithm " + std::to_string(algorithm_);
    // A plain crop is exempt because it takes its output size from the source.
    if ((outputWidth_ == 0 || outputHeight_ == 0) && !IsPlainCrop())
        return "The resize output size is not set";
    if (aspectX_ == 0 || aspectY_ == 0)
        return "The resize output aspect needs two positive terms";
    if (!positive(sourceAspect_))
        return "The assumed source aspect needs two positive terms";
    return {};
}

std::optional<ResizeGeometry> SettingsResizer::ComputeGeometry(unsigned sourceWidth, unsigned sourceHeight,
                                                               boost::rational<int> sourceAspect) const
{
    if (!Check().empty() || sourceWidth == 0 || sourceHeight == 0)
        return std::nullopt;
    // The crop comes off first; what is left is the source that is fitted.
    if (std::uint64_t(cropLeft_) + cropRight_ >= sourceWidth || std::uint64_t(cropTop_) + cropBottom_ >= sourceHeight)
        return std::nullopt;
    // Neither subtraction can wrap, as the test above leaves at least one pixel per axis; it adds
    // in 64 bits so that two huge crops cannot overflow into a small sum.
    unsigned const croppedWidth = sourceWidth - cropLeft_ - cropRight_;
    unsigned const croppedHeight = sourceHeight - cropTop_ - cropBottom_;
    if (IsPlainCrop()) {
        ResizeGeometry plain;
        plain.outputWidth = plain.cropWidth = plain.pictureWidth = croppedWidth;
        plain.outputHeight = plain.cropHeight = plain.pictureHeight = croppedHeight;
        plain.cropX = cropLeft_;
        plain.cropY = cropTop_;
        return plain;
    }
    std::optional<ResizeGeometry> geometry = fitGeometry(croppedWidth, croppedHeight, sourceAspect);
    // fitGeometry counts its offsets from the corner of the cropped area, so the left and top crop
    // are added to reach the real source position.
    geometry->cropX += cropLeft_;
    geometry->cropY += cropTop_;
    return geometry;
}

std::optional<ResizeGeometry> SettingsResizer::fitGeometry(unsigned sourceWidth, unsigned sourceHeight,
                                                           boost::rational<int> sourceAspect) const
{
    // An aspect carried by the frame wins; the assumed one is used only when a term is not
    // positive.
    boost::rational<int> const aspect = positive(sourceAspect) ? sourceAspect : sourceAspect_;

    // The source's width counted in output pixels, so that both sides share one unit.
    double const width = sourceWidth * boost::rational_cast<double>(aspect) * aspectY_ / aspectX_;
    // Rows stay as they are, since the whole aspect correction goes into the width: 720x576 with
    // 16:15 pixels and a 1:1 output counts as 768x576.
    double const height = sourceHeight;
    // For 768x576 into 1920x1080 the ratios are 2.5 and 1.875: the smaller keeps everything
    // inside, the larger leaves no gap.
    double const fitScale = std::min(outputWidth_ / width, outputHeight_ / height);
    double const coverScale = std::max(outputWidth_ / width, outputHeight_ / height);
    // Alignments 0 to 8 number a 3x3 grid row by row, so 5 is column 2, row 1. Check's range keeps
    // both within 0 to 2.
    int const column = alignment_ % 3;
    int const row = alignment_ / 3;

    // The starting values already describe a stretch, whole source onto whole output; the other
    // modes overwrite only what differs.
    ResizeGeometry geometry;
    geometry.cropWidth = sourceWidth;
    geometry.cropHeight = sourceHeight;
    geometry.outputWidth = outputWidth_;
    geometry.outputHeight = outputHeight_;
    geometry.pictureWidth = outputWidth_;
    geometry.pictureHeight = outputHeight_;

    // Dereferencing is valid only because ComputeGeometry has already run Check, which rejects
    // unknown modes.
    Fit const fit = *findFit(resizeMode_);
    switch (fit) {
    case Fit::STRETCH:
        break;
    case Fit::FIT:
    case Fit::SHRINK:
    case Fit::LETTERBOX: {
        // Capping the scale at 1 prevents enlargement, so the 768x576 example keeps that size
        // instead of growing to 1440x1080.
        double const scale = fit == Fit::SHRINK ? std::min(fitScale, 1.0) : fitScale;
        geometry.pictureWidth = roundedSide(width * scale, outputWidth_);
        geometry.pictureHeight = roundedSide(height * scale, outputHeight_);
        if (fit == Fit::LETTERBOX) {
            geometry.pictureX = aligned(outputWidth_, geometry.pictureWidth, column);
            geometry.pictureY = aligned(outputHeight_, geometry.pictureHeight, row);
        } else {
            geometry.outputWidth = geometry.pictureWidth;
            geometry.outputHeight = geometry.pictureHeight;
        }
        break;
    }
    case Fit::CROP:
        // Dividing by the scale gives a width in output pixels, and sourceWidth / width turns it
        // back into source columns. In the example all 720 columns stay but only 1080 / 2.5 = 432
        // rows, starting at row 72 when centred.
        geometry.cropWidth = roundedSide(outputWidth_ / coverScale * sourceWidth / width, sourceWidth);
        geometry.cropHeight = roundedSide(outputHeight_ / coverScale, sourceHeight);
        geometry.cropX = aligned(sourceWidth, geometry.cropWidth, column);
        geometry.cropY = aligned(sourceHeight, geometry.cropHeight, row);
        break;
    }
    return geometry;
}

Conf::FrameInfo SettingsResizer::GetOutputFrameSize(Conf::FrameInfo const& input) const
{
    // boost::rational throws on a zero denominator and its terms must fit an int; otherwise 0 is
    // passed, which selects the assumed source aspect.
    bool const aspectFits = input.aspectX <= INT_MAX && input.aspectY <= INT_MAX;
    boost::rational<int> const aspect = aspectFits && input.aspectY != 0
                                            ? boost::rational<int>(static_cast<int>(input.aspectX),
                                                                   static_cast<int>(input.aspectY))
                                            : boost::rational<int>(0);
    std::optional<ResizeGeometry> const geometry = ComputeGeometry(input.width, input.height, aspect);
    if (!geometry)
        return input;
    Conf::FrameInfo output;
    output.width = geometry->outputWidth;
    output.height = geometry->outputHeight;
    // A plain crop does not rescale, so its pixels keep their shape; fitted frames take on the
    // configured aspect.
    output.aspectX = IsPlainCrop() ? input.aspectX : aspectX_;
    output.aspectY = IsPlainCrop() ? input.aspectY : aspectY_;
    return output;
}

} // namespace Proc
} // namespace Zanvel
