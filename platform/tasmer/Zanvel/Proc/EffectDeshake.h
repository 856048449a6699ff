#pragma once

#include "Zanvel/Proc/EffectBase.h"
#include "Zanvel/Proc/IEffect.h"
#include "Zanvel/Proc/SettingsEffectDeshake.h"

#include <atomic>
#include <optional>

struct AVFilterContext;
struct AVFilterGraph;

namespace Zanvel {
namespace Proc {

// Steadies a shaky video in two passes with libavfilter's vid.stab filters. Prepare reads the
// whole input through vidstabdetect, which writes the camera's motion from frame to frame into
// a transforms file in a private temporary folder, and seeks the input back to 0; vidstabtransform
// then reads that file, smooths the camera path and moves (and zooms) each frame applied onto
// it. The frames keep their size and pixel format; their sides must be even. The temporary folder is gone once Prepare
// returns, however it ends.
class EffectDeshake : public EffectBase<IEffect>
{
public:
    EffectDeshake() = default;
    ~EffectDeshake() override;

    EffectDeshake(EffectDeshake const&) = delete;
    EffectDeshake& operator=(EffectDeshake const&) = delete;

    void SetSettings(Settings const& settings) override;
    void Prepare(IStreamVideo& input) override;
    double GetPreparedFraction() const override { return prepared_; }
    // Throws FilterException before Prepare has read the stream, or for a frame of another size.
    void Apply(boost::intrusive_ptr<IDataVideo>& frame) override;
    // The transforms are what the whole-stream pass found; they are kept.
    void ReleaseInternalData() override {}

private:
    void freeTransform();

    std::optional<SettingsEffectDeshake> settings_;
    // Owned by the thread that reads the effect's stream.
    AVFilterGraph* transform_ = nullptr;
    AVFilterContext* transformSource_ = nullptr;
    AVFilterContext* transformSink_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    // Written by the reading thread, read by any.
    std::atomic<double> prepared_{0.0};
};

} // namespace Proc
} // namespace Zanvel
