#pragma once

#include "Zanvel/Conf/FrameInfo.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/Settings.h"

#include <boost/rational.hpp>

#include <optional>
#include <string>
#include <utility>

namespace Zanvel {
namespace Proc {

// Where a resized picture comes from and where it goes, in whole pixels.
struct ResizeGeometry
{
    unsigned outputWidth = 0;
    unsigned outputHeight = 0;
    // The part of the source that is shown.
    unsigned cropX = 0;
    unsigned cropY = 0;
    unsigned cropWidth = 0;
    unsigned cropHeight = 0;
    // Where that part lands in the output; the rest of the output is the pad colour.
    unsigned pictureX = 0;
    unsigned pictureY = 0;
    unsigned pictureWidth = 0;
    unsigned pictureHeight = 0;
};

// The interpolation a resizer scales with.
enum class ScaleKernel
{
    BICUBIC,
    BILINEAR,
    NEAREST,
    AREA,
};

// Settings of the resizer, which scales a frame to a size; the frame keeps its pixel format.
// The numbered values are the ones callers store; SettingsResizer.cpp holds the one table of
// their meanings:
//
// resize mode  1 stretch    the output is width x height and the picture fills it, aspect ignored
//              2 fit        the picture keeps its aspect and fits inside width x height, enlarged
//                           or shrunk; the output is the picture's own size
//              3 letterbox  as fit, but the output is width x height, padded around the picture
//              4 crop       the picture keeps its aspect and covers width x height; what lies
//                           outside is cut away; the output is width x height
//              5 shrink     as fit, but a picture that fits already keeps its size
// alignment    where the picture sits in a larger output (letterbox), or which part of a
//              larger picture is kept (crop): 0 top left, 1 top, 2 top right, 3 left,
//              4 centre, 5 right, 6 bottom left, 7 bottom, 8 bottom right
// algorithm    0 bicubic, 1 bilinear, 2 nearest neighbour, 9 area averaging (best for
//              shrinking a lot, as for previews)
//
// crop         pixels cut off the source's left, right, top and bottom before anything else;
//              with RESIZE_TYPE_NONE, no output size set and some crop, the rest is the
//              output as it is (a plain crop, no fitting, the source's pixel aspect kept)
//
// Aspects are pixel aspects (width : height of one pixel): the output's, and the one assumed
// for source frames that carry none. The implementation name says which engine the resize is
// meant for (one of ImplNames); it does not change the geometry.
class SettingsResizer : public Settings
{
public:
    static inline std::string const CLASS_ID = "Resizer";

    std::string const& GetClassId() const override { return CLASS_ID; }

    // The fields, in this order; defaults in brackets.
    void SetPadColor(unsigned rgb) { padColor_ = rgb; }                 // 0xRRGGBB [0, black]
    void SetAlignment(int alignment) { alignment_ = alignment; }        // [4, centre]
    void SetResizeMode(int mode) { resizeMode_ = mode; }                // [3, letterbox]
    void SetOutputWidth(unsigned width) { outputWidth_ = width; }       // [0, must be set]
    void SetOutputHeight(unsigned height) { outputHeight_ = height; }   // [0, must be set]
    void SetAspect(unsigned x, unsigned y) { aspectX_ = x; aspectY_ = y; } // [1:1]
    void SetAlgorithm(int algorithm) { algorithm_ = algorithm; }        // [0, bicubic]
    void SetSourceAspect(boost::rational<int> const& aspect) { sourceAspect_ = aspect; } // [1/1]
    void SetImplName(std::string name) { implName_ = std::move(name); } // [ImplNames::DEFAULT]
    void SetCrop(unsigned left, unsigned right, unsigned top, unsigned bottom) // [0, 0, 0, 0]
    {
        cropLeft_ = left;
        cropRight_ = right;
        cropTop_ = top;
        cropBottom_ = bottom;
    }

    unsigned GetPadColor() const { return padColor_; }
    int GetAlignment() const { return alignment_; }
    int GetResizeMode() const { return resizeMode_; }
    unsigned GetOutputWidth() const { return outputWidth_; }
    unsigned GetOutputHeight() const { return outputHeight_; }
    unsigned GetAspectX() const { return aspectX_; }
    unsigned GetAspectY() const { return aspectY_; }
    int GetAlgorithm() const { return algorithm_; }
    boost::rational<int> const& GetSourceAspect() const { return sourceAspect_; }
    std::string const& GetImplName() const { return implName_; }
    unsigned GetCropLeft() const { return cropLeft_; }
    unsigned GetCropRight() const { return cropRight_; }
    unsigned GetCropTop() const { return cropTop_; }
    unsigned GetCropBottom() const { return cropBottom_; }

    // Whether a preset resizes at all: RESIZE_TYPE_NONE keeps the project's frame,
    // RESIZE_TYPE_FIXED_FRAME resizes to the output size by the resize mode.
    static int constexpr RESIZE_TYPE_NONE = 0;
    static int constexpr RESIZE_TYPE_FIXED_FRAME = 4;
    void SetResizeType(int type) { resizeType_ = type; }                // [0, none]
    int GetResizeType() const { return resizeType_; }
    // Whether the output is the cropped source as it is: RESIZE_TYPE_NONE, no output size and
    // some crop.
    bool IsPlainCrop() const
    {
        bool const cropped = cropLeft_ != 0 || cropRight_ != 0 || cropTop_ != 0 || cropBottom_ != 0;
        return resizeType_ == RESIZE_TYPE_NONE && outputWidth_ == 0 && outputHeight_ == 0 && cropped;
    }

    // The kernel the algorithm value names; empty for a value outside the table.
    std::optional<ScaleKernel> GetScaleKernel() const;

    // What is wrong with these settings, or an empty text when a resizer can use them.
    std::string Check() const;

    // How a source of that size and pixel aspect is resized; a source aspect with a term of 0
    // or below means none is known. Empty when Check() finds fault or the source is empty.
    std::optional<ResizeGeometry> ComputeGeometry(unsigned sourceWidth, unsigned sourceHeight,
                                                  boost::rational<int> sourceAspect) const;

    // The size of the resized frame of a source frame; the input itself when no geometry exists.
    Conf::FrameInfo GetOutputFrameSize(Conf::FrameInfo const& input) const;

private:
    // The geometry of fitting a source of that size, with no crop.
    std::optional<ResizeGeometry> fitGeometry(unsigned sourceWidth, unsigned sourceHeight,
                                              boost::rational<int> sourceAspect) const;

    unsigned padColor_ = 0;
    int alignment_ = 4;
    int resizeMode_ = 3;
    unsigned outputWidth_ = 0;
    unsigned outputHeight_ = 0;
    unsigned aspectX_ = 1;
    unsigned aspectY_ = 1;
    int algorithm_ = 0;
    boost::rational<int> sourceAspect_{1};
    std::string implName_ = ImplNames::DEFAULT;
    int resizeType_ = RESIZE_TYPE_NONE;
    unsigned cropLeft_ = 0;
    unsigned cropRight_ = 0;
    unsigned cropTop_ = 0;
    unsigned cropBottom_ = 0;
};

} // namespace Proc
} // namespace Zanvel
