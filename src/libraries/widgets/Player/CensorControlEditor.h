#pragma once

#include "Player/AbstractSceneEffectTool.h"
#include "Player/SceneFrame.h"

#include <memory>

class QButtonGroup;

namespace Effect {
class Mask;
} // namespace Effect

namespace Ui {
class CensorControlPanel;
} // namespace Ui

// The censor panel of the tools page: it hides or marks one square or round area of the clip's
// picture. A frame with corner handles on the player picture sets the area; the mode ("Conseal",
// "Highlight", "Outline", "Soft focus"), the shape, the fill (matte or blur) and the opacity set
// how it is treated. The picture behind the frame shows the clip's mask as it is written.
class CensorControlEditor : public AbstractSceneEffectTool
{
    Q_OBJECT

public:
    explicit CensorControlEditor(QWidget* parent = nullptr);
    ~CensorControlEditor() override;

    void retranslate() override;
    // Puts the frame and the controls to the mask, or to the default mask for anything else.
    void load(Effect::Object const* effect);
    // Takes the frame off the edit scene.
    void resetScene();
    // Whether the mask differs from the one last loaded or applied in what the panel shows.
    bool hasSignificantChanges(Effect::Mask const* mask) const;
    // Puts shape, fill and opacity to the mask's.
    void loadGui(Effect::Mask const* mask);

public slots:
    void onModeChanged();

protected:
    void load() override;
    void apply() override;
    void reset() override;

private:
    SceneFrame frame;
    std::unique_ptr<Ui::CensorControlPanel> form;
    QButtonGroup* shapes;
    QButtonGroup* fills;
    // The mask last loaded or applied; null before the first load and after a reset.
    std::unique_ptr<Effect::Mask> held;
};
