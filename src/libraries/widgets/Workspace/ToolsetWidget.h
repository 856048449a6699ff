#pragma once

#include "Timeline/View.h"
#include "Util/Scheduler.h"

#include <QList>
#include <QWidget>

class AbstractSceneEffectTool;
class AbstractTimelineTool;
class ControlPanelHeader;
class PanelsGroup;
class SceneHelper;

namespace Playback {
class Object;
} // namespace Playback

namespace Ui {
class ToolsetWidget;
} // namespace Ui

// The tools page: the general settings of the selected clips over a column of collapsible tool
// panels (colour, crop, rotate and flip, zoom, chroma key, censor, stabilize, slow motion), at
// most one of them open. It hands the project's document, playback and scene helper to every
// tool, scrolls an opened panel into view and shows a hint while no tool has a clip.
class ToolsetWidget
    : public QWidget
    , public Timeline::View
{
    Q_OBJECT

public:
    // The "PanelId" of each area of the column; no area carries 7.
    enum Panels
    {
        GeneralSettings = 0,
        ColorControls = 1,
        Crop = 2,
        RotateAndFlip = 3,
        Zoom = 4,
        ChromaKey = 5,
        Censor = 6,
        SlowMotion = 8,
        Stabilize = 9,
    };

    explicit ToolsetWidget(QWidget* parent = nullptr);
    ~ToolsetWidget() override;

    void setTimeline(Timeline::Object const* timeline);
    void setPlayback(Playback::Object const* playback);
    void setSceneHelper(SceneHelper* helper);

    // Crop, zoom, chroma key, censor.
    QList<AbstractSceneEffectTool*> const& sceneTools() const { return sceneToolList; }
    // General settings, colour, rotate and flip, slow motion, stabilize.
    QList<AbstractTimelineTool*> const& timelineTools() const { return timelineToolList; }

public slots:
    // Opens the panel with this id and closes the others; an id no panel carries opens nothing.
    void showCasePanel(ToolsetWidget::Panels id);
    // Scrolls the panel of the header that has just opened into view.
    void ensureVisible();
    // Updates the hint once the current events are handled.
    void checkAccessibility();

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduledLoad();
    void mirrorScrollBars();

    Ui::ToolsetWidget* const form;
    QList<AbstractSceneEffectTool*> sceneToolList;
    QList<AbstractTimelineTool*> timelineToolList;
    PanelsGroup* const panels;
    Zanvel::Util::Scheduler<ToolsetWidget> accessibility;
    Timeline::Object const* observed = nullptr;
};
