#pragma once

#include "Edit/AbstractTimelineTool.h"

#include <memory>

class QToolButton;

namespace Effect {
class Transpose;
} // namespace Effect

namespace Ui {
class RotateAndFlipControlPanel;
} // namespace Ui

// Turns, flips and mirrors one video or image clip. A rotate click adds a quarter turn to what
// the clip already has; the clicks until the next apply add up. Flip and mirror are states
// shown by checkable buttons, at most one mirror at a time.
class RotateAndFlipControlEditor : public AbstractTimelineTool
{
    Q_OBJECT

public:
    explicit RotateAndFlipControlEditor(QWidget* parent = nullptr);
    ~RotateAndFlipControlEditor() override;

    void retranslate() override;
    bool isApplied() const override;
    bool canAccept(ClipSet const& clips) const override;

public slots:
    void clear() override;

protected:
    void load() override;
    void apply() override;
    void reset() override;

private:
    void rotate(int degrees);
    // A mirror button changed: the other two go off.
    void mirrorToggled(QToolButton* button);

    std::unique_ptr<Ui::RotateAndFlipControlPanel> form;
    // The quarter turns clicked since the last apply; null when none.
    std::unique_ptr<Effect::Transpose> pendingRotation;
};
