#pragma once

#include "Edit/ClipAccess.h"
#include "Edit/EditController.h"
#include "Edit/TimelineAgent.h"
#include "Edit/ToolPanel.h"

// The base of the tools-page panels that edit the selected timeline clips: it carries the
// tool's timeline agent, clip access and edit controller, so that a tool only reads its clips
// into its controls (load), writes its controls to them (apply) and returns its controls to
// their neutral state (reset). The controller is on while the tool is shown; the panel is
// enabled while the access holds clips, shown or not.
class AbstractTimelineTool : public ToolPanel
{
    Q_OBJECT

public:
    explicit AbstractTimelineTool(QWidget* parent);
    ~AbstractTimelineTool() override;

    // The hosting page gives the agent the project's document and follows the access.
    TimelineAgent& agent() { return timelineAgent; }
    ClipAccess& access() { return clipAccess; }
    ClipAccess const& access() const { return clipAccess; }
    EditController& controller() { return editController; }

signals:
    void enableChanged(bool enabled);

protected slots:
    void scheduleApply();

protected:
    virtual void load() = 0;
    virtual void apply() = 0;
    virtual void reset() = 0;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The first current clip while the observed document holds it, else null.
    Timeline::Clip const* currentClip() const;
    // The observed document, null when none.
    Timeline::Object const* document() const;
    // Whether the set is one clip of the observed document.
    bool isOneClipOfDocument(ClipSet const& clips) const;

private:
    TimelineAgent timelineAgent;
    ClipAccess clipAccess;
    EditController editController;
};
