#pragma once

#include "Edit/AbstractTimelineTool.h"

#include "Message/Publisher.h"
#include "Stabilization/ClipStabilizeRequest.h"

#include <memory>

namespace Ui {
class StabilizeControlPanel;
} // namespace Ui

// Asks for one video clip to be stabilized, or to go back to its original file. The
// stabilization services do the work in the background and then point the clip to the
// stabilized copy; the panel shows whether the clip plays that copy.
class StabilizeControlEditor
    : public AbstractTimelineTool
    , protected Message::Publisher<Stabilization::ClipStabilizeRequest>
{
    Q_OBJECT

public:
    explicit StabilizeControlEditor(QWidget* parent = nullptr);
    ~StabilizeControlEditor() override;

    void retranslate() override;
    // Also shows the answer: the button is enabled while the clip is not stabilized.
    bool isApplied() const override;
    bool canAccept(ClipSet const& clips) const override;

public slots:
    void clear() override;

protected:
    void load() override;
    void apply() override;
    void reset() override;

private:
    void request(bool stabilize);

    std::unique_ptr<Ui::StabilizeControlPanel> form;
};
