#pragma once

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/EffectBase.h"
#include "Zanvel/Proc/FramePool.h"
#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/IResize.h"

#include <optional>

namespace Zanvel {
namespace Proc {

// Scales frames as SettingsResizer describes, in their own pixel format. A frame that would
// keeps its size (the whole picture, no padding) passes unchanged, only labelled with the
// output's pixel aspect. A frame showing the pixels of the frame before (a still picture
// repeated at a frame rate) shares the picture made for that one instead of being scaled again.
class EffectResizer : public EffectBase<IResize>
{
public:
    void SetSettings(Settings const& settings) override;
    void Apply(boost::intrusive_ptr<IDataVideo>& frame) override;
    void ReleaseInternalData() override;
    // The input resized; unchanged until the resizer has settings.
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> DescribeOutput(
        boost::intrusive_ptr<Conf::IFormatCodecVideo const> const& input) const override;

private:
    // The pad colour over the whole of `target`, from a picture kept for the last output.
    void paintBackground(DataVideoFF& target);

    // The pixel aspect of frames resized from `source`: the settings' own, or the source's for
    // a plain crop.
    AVRational outputAspect(AVFrame const& source) const;
    // Whether `geometry` maps the whole of `source` onto the whole output of its own size.
    static bool isIdentity(AVFrame const& source, ResizeGeometry const& geometry);
    // `frame`, or a copy sharing its pixels, labelled with the output's pixel aspect.
    boost::intrusive_ptr<IDataVideo> withOutputAspect(boost::intrusive_ptr<IDataVideo> const& frame) const;
    // The picture made for the frame before, for `frame` when it shows the same pixels; null otherwise.
    boost::intrusive_ptr<IDataVideo> reusedFor(IDataVideo const& frame) const;
    void forgetLastPicture();

    std::optional<SettingsResizer> settings_;
    int scaleFlags_ = 0;
    FramePool frames_;
    FrameScaler scaler_;
    FrameScaler backgroundScaler_;
    boost::intrusive_ptr<DataVideoFF> background_;
    // The frame last scaled, held so that its pixels stay its own, and what it was scaled to.
    boost::intrusive_ptr<IDataVideo> lastSource_;
    boost::intrusive_ptr<IDataVideo> lastResized_;
};

} // namespace Proc
} // namespace Zanvel
