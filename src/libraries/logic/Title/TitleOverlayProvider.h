#pragma once

class QGraphicsScene;
class QTimeLine;

namespace Overlay {
class Preset;
} // namespace Overlay

// Builds the animated scenes of titles. There is one provider in the process.
class TitleOverlayProvider
{
public:
    // The provider, made on first use.
    static TitleOverlayProvider const& instance();

    TitleOverlayProvider(TitleOverlayProvider const&) = delete;
    TitleOverlayProvider& operator=(TitleOverlayProvider const&) = delete;

    // Adds the items of `preset` to `scene`, animated by `timeLine` (whose frame is the scene
    // time in ms) for the interval from `from` to `to` ms. Must run in the thread that owns the
    // scene.
    void createOverlayPreset(Overlay::Preset const& preset, int from, int to, QTimeLine const* timeLine,
                             QGraphicsScene* scene) const;

private:
    TitleOverlayProvider() = default;
};
