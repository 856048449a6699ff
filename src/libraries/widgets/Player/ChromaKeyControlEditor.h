#pragma once

#include "Player/AbstractSceneEffectTool.h"

#include <memory>

namespace Effect {
class ChromaKey;
} // namespace Effect

namespace Ui {
class ChromaKeyControlPanel;
} // namespace Ui

// The chroma key panel of the tools page: it makes one colour of the clip transparent. The key
// colour comes from the colour button, which can also pick it by a click on the player picture;
// the hue tolerance and the noise level refine it. It draws nothing on the edit scene and takes
// the scene only while the user picks a colour there, over the clip's untouched picture. A clip
// without a key starts the picking by itself once after each change of the clip, show or
// enabling of the panel.
class ChromaKeyControlEditor : public AbstractSceneEffectTool
{
    Q_OBJECT

public:
    explicit ChromaKeyControlEditor(QWidget* parent = nullptr);
    ~ChromaKeyControlEditor() override;

    void retranslate() override;
    // Whether the key equals the one last loaded or applied; when not, that copy becomes the key's.
    bool validateCache(Effect::ChromaKey const* key) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void load() override;
    void apply() override;
    void reset() override;

private:
    void onClipsAboutToBeChanged(ClipSet const& from, ClipSet const& to);

    std::unique_ptr<Ui::ChromaKeyControlPanel> form;
    // The key last loaded or applied; null at first and after a reset.
    mutable std::unique_ptr<Effect::ChromaKey> held;
    // The next load that finds no key starts the picking.
    bool autoPick = true;
};

// Whether the two keys have the same colour, tolerance and noise level.
bool isEqual(Effect::ChromaKey const& one, Effect::ChromaKey const& other);
