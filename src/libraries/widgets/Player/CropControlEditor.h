#pragma once

#include "Player/AbstractSceneEffectTool.h"
#include "Player/SceneFrame.h"

#include <memory>

namespace Effect {
class Crop;
} // namespace Effect

namespace Ui {
class CropControlPanel;
} // namespace Ui

// The crop panel of the tools page: a frame with corner handles on the player picture chooses
// the part of the clip's picture that stays, optionally keeping its proportions. The picture
// behind the frame is the clip's own, without its crop, censor mask, opacity and zoom.
class CropControlEditor : public AbstractSceneEffectTool
{
    Q_OBJECT

public:
    explicit CropControlEditor(QWidget* parent = nullptr);
    ~CropControlEditor() override;

    void retranslate() override;
    // Takes the frame off the edit scene and keeps the copy of the crop last loaded or applied.
    void resetScene();
    // Whether the crop differs from the one last loaded or applied in what the frame shows.
    bool hasSignificantChanges(Effect::Crop const* crop) const;

protected:
    void load() override;
    void apply() override;
    void reset() override;

private:
    std::unique_ptr<Ui::CropControlPanel> form;
    SceneFrame frame;
    // The crop last loaded or applied; null before the first load and after a reset.
    std::unique_ptr<Effect::Crop> held;
};
