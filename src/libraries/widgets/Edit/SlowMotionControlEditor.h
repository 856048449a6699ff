#pragma once

#include "Edit/AbstractTimelineTool.h"

#include <memory>

namespace Ui {
class SlowMotionControlPanel;
} // namespace Ui

// Slows one video clip down to between 10 % and 100 % of its speed by stretching its timing
// on the timeline; still images are not accepted.
class SlowMotionControlEditor : public AbstractTimelineTool
{
    Q_OBJECT

public:
    explicit SlowMotionControlEditor(QWidget* parent = nullptr);
    ~SlowMotionControlEditor() override;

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
    bool hasSignificantChanges(Timeline::Clip const* clip) const;

    std::unique_ptr<Ui::SlowMotionControlPanel> form;
    // The speed in percent last loaded or applied, as computed (also beyond the slider's range).
    int appliedPercent = 100;
};
