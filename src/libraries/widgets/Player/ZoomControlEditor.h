#pragma once

#include "Player/AbstractSceneEffectTool.h"
#include "Player/SceneFrame.h"

#include <memory>

namespace Effect {
class PanAndZoom;
class Zoom;
} // namespace Effect

namespace Types {
class Rect;
} // namespace Types

namespace Ui {
class ZoomControlPanel;
} // namespace Ui

// The zoom panel of the tools page: it gives the clip a camera move. Three modes zoom into and
// out of one area (one frame on the player picture), three pan and zoom from a start frame to
// an end frame (two frames); a clip carries one of the two kinds at most. The frames keep their
// proportions and are drawn over the clip's picture without crop, censor mask, opacity and zoom.
class ZoomControlEditor : public AbstractSceneEffectTool
{
    Q_OBJECT

public:
    // The modes of "zoomModeCombo", by index; the index is written as the effect's presetId.
    enum Mode
    {
        ZoomInOut = 0,
        ZoomIn = 1,
        ZoomOut = 2,
        PanLeftRight = 3,
        PanUpDown = 4,
        PanZoomInLeft = 5,
    };

    explicit ZoomControlEditor(QWidget* parent = nullptr);
    ~ZoomControlEditor() override;

    void retranslate() override;
    // Puts the frames of the combo's mode on the edit scene, from the clip's effect when it suits
    // the mode, else from the mode's starting frames.
    void loadEffect();
    // Takes both frames off the edit scene.
    void resetScene();
    // Whether the effect differs from the one of its kind last loaded or applied in its mode or
    // frames.
    bool hasSignificantChanges(Effect::Zoom const* zoom) const;
    bool hasSignificantChanges(Effect::PanAndZoom const* pan) const;

public slots:
    void onModeChanged(int index);

protected:
    void load() override;
    void apply() override;
    void reset() override;

private:
    void applyZoom(int mode, QSizeF const& size);
    void applyPanAndZoom(int mode, QSizeF const& size);

    std::unique_ptr<Ui::ZoomControlPanel> form;
    // The only frame of the zoom modes, the start frame of the pan-and-zoom modes.
    SceneFrame first;
    // The end frame of the pan-and-zoom modes.
    SceneFrame second;
    std::unique_ptr<Effect::Zoom> heldZoom;
    std::unique_ptr<Effect::PanAndZoom> heldPan;
};
