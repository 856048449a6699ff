/*
 * Builds nine tool editors, sets eight of them into collapsible panels and the general settings
 * into a plain area, and hands them the objects they work on. Two lists carry this: the scene
 * tools get timeline, playback and scene helper, the timeline tools the timeline alone. A change
 * of clips in a tool goes through checkAccessibility() to the scheduler, which runs
 * scheduledLoad() to show or hide the hint. A header's expanded() signal goes to ensureVisible(),
 * whether the user or showCasePanel() opened it.
 */
#include "Workspace/ToolsetWidget.h"

#include "ui_ToolsetWidget.h"

#include "Edit/ColorControlEditor.h"
#include "Edit/ControlPanelHeader.h"
#include "Edit/GeneralSettingsEditor.h"
#include "Edit/PanelsGroup.h"
#include "Edit/RotateAndFlipControlEditor.h"
#include "Edit/SlowMotionControlEditor.h"
#include "Edit/StabilizeControlEditor.h"
#include "Player/CensorControlEditor.h"
#include "Player/ChromaKeyControlEditor.h"
#include "Player/CropControlEditor.h"
#include "Player/ZoomControlEditor.h"

#include "Timeline/Object.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {

char const panelIdProperty[] = "PanelId";

} // namespace

ToolsetWidget::ToolsetWidget(QWidget* parent)
    : Message::Details::Agent("ToolsetWidget")
    , QWidget(parent)
    , form(new Ui::ToolsetWidget)
    , panels(new PanelsGroup(this))
    , accessibility(this, &ToolsetWidget::scheduledLoad, 0)
{
    form->setupUi(this);
    mirrorScrollBars();

    // The order of creation fills the two lists in the order their accessors promise; the place on
    // screen comes from the form's widgets instead. A new tool must join one of the lists, or it
    // gets neither timeline nor retranslation.
    auto* const crop = new CropControlEditor(this);
    auto* const zoom = new ZoomControlEditor(this);
    auto* const chromaKey = new ChromaKeyControlEditor(this);
    auto* const censor = new CensorControlEditor(this);
    sceneToolList = {crop, zoom, chromaKey, censor};

    auto* const general = new GeneralSettingsEditor(this);
    timelineToolList.append(general);
    // This editor goes straight into a layout, as its area has no header that could fold it away.
    form->horizontalLayout_3->addWidget(general);
    auto* const color = new ColorControlEditor(this);
    timelineToolList.append(color);
    form->colorControlsWidget->setPanel(color);
    auto* const rotate = new RotateAndFlipControlEditor(this);
    timelineToolList.append(rotate);
    form->rotateAndFlipControlsWidget->setPanel(rotate);
    form->cropControlsWidget->setPanel(crop);
    form->zoomControlsWidget->setPanel(zoom);
    form->chromaKeyControlsWidget->setPanel(chromaKey);
    form->censorConstrolsWidget->setPanel(censor);
    auto* const slowMotion = new SlowMotionControlEditor(this);
    timelineToolList.append(slowMotion);
    form->slowMotionControlsWidget->setPanel(slowMotion);
    auto* const stabilize = new StabilizeControlEditor(this);
    timelineToolList.append(stabilize);
    form->stabilizeControlsWidget->setPanel(stabilize);

    std::pair<QWidget*, Panels> const ids[] = {
        {form->generalControlsWidget, GeneralSettings},     {form->colorControlsWidget, ColorControls},
        {form->cropControlsWidget, Crop},                   {form->rotateAndFlipControlsWidget, RotateAndFlip},
        {form->zoomControlsWidget, Zoom},                   {form->chromaKeyControlsWidget, ChromaKey},
        {form->censorConstrolsWidget, Censor},              {form->stabilizeControlsWidget, Stabilize},
        {form->slowMotionControlsWidget, SlowMotion},
    };
    // showCasePanel() finds a header by this property. A header left without it would read as 0,
    // the number of GeneralSettings, and would open for the wrong id.
    for (auto const& [area, id] : ids)
        area->setProperty(panelIdProperty, static_cast<int>(id));

    // The group learns of the headers here, before the loop below connects the ones it returns.
    // The general area is not among them, so showCasePanel(GeneralSettings) opens nothing.
    for (ControlPanelHeader* header :
         {form->colorControlsWidget, form->cropControlsWidget, form->rotateAndFlipControlsWidget,
          form->zoomControlsWidget, form->chromaKeyControlsWidget, form->censorConstrolsWidget,
          form->stabilizeControlsWidget, form->slowMotionControlsWidget})
        panels->addHeader(header);

    for (AbstractTimelineTool* tool : timelineToolList)
        connect(&tool->access(), &ClipAccess::clipsChanged, this, &ToolsetWidget::checkAccessibility);
    for (AbstractSceneEffectTool* tool : sceneToolList)
        connect(&tool->access(), &ClipAccess::clipsChanged, this, &ToolsetWidget::checkAccessibility);
    for (ControlPanelHeader* header : panels->headers())
        connect(header, &ControlPanelHeader::expanded, this, &ToolsetWidget::ensureVisible);
}

ToolsetWidget::~ToolsetWidget()
{
    // The timeline may outlive this page, so it must not keep an observer that is gone.
    if (observed != nullptr)
        timelineForget(observed);
    // This frees only the structure of pointers; the widgets it names are children of the page and
    // go with it.
    delete form;
}

// The column's own scroll bar stays hidden; the page's bar beside it takes its range and
// follows its value both ways (setting an equal value emits nothing, so there is no loop).
void ToolsetWidget::mirrorScrollBars()
{
    QScrollBar* const inner = form->scrollArea->verticalScrollBar();
    QScrollBar* const outer = form->verticalScrollBar;
    connect(
        inner, &QScrollBar::rangeChanged, outer,
        [inner, outer](int minimum, int maximum) {
            // The steps travel with the range because the page step decides how long the bar's
            // handle is drawn.
            outer->setRange(minimum, maximum);
            outer->setPageStep(inner->pageStep());
            outer->setSingleStep(inner->singleStep());
        },
        Qt::DirectConnection);
    connect(inner, &QScrollBar::valueChanged, outer, &QScrollBar::setValue);
    connect(outer, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
}

void ToolsetWidget::setTimeline(Timeline::Object const* timeline)
{
    // The old timeline is forgotten before the pointer to it is overwritten; giving the same one
    // again merely observes it anew.
    if (observed != nullptr)
        timelineForget(observed);
    observed = timeline;
    if (observed != nullptr)
        timelineObserve(observed);
    // Null is passed on as well, so the tools do not keep the timeline that was just forgotten
    // here.
    for (AbstractTimelineTool* tool : timelineToolList)
        tool->agent().setTimeline(timeline);
    for (AbstractSceneEffectTool* tool : sceneToolList)
    {
        tool->agent().setTimeline(timeline);
        // The timeline is also the video whose picture the scene editor works on, hence this
        // second call.
        tool->sceneEditor().setVideo(timeline);
    }
}

void ToolsetWidget::setPlayback(Playback::Object const* playback)
{
    for (AbstractSceneEffectTool* tool : sceneToolList)
        tool->playbackTracker().setPlayback(playback);
}

void ToolsetWidget::setSceneHelper(SceneHelper* helper)
{
    for (AbstractSceneEffectTool* tool : sceneToolList)
        tool->sceneEditor().setSceneHelper(helper);
}

void ToolsetWidget::showCasePanel(ToolsetWidget::Panels id)
{
    for (ControlPanelHeader* header : panels->headers())
    {
        if (header->property(panelIdProperty).toInt() == static_cast<int>(id))
        {
            // Just this header is opened here: closing the others is left to the group, and
            // scrolling to ensureVisible().
            header->setExpanded(true);
            return;
        }
    }
}

// First to the top, then just far enough down that the opened panel shows.
void ToolsetWidget::ensureVisible()
{
    // sender() names the header only while its signal is being delivered; a plain call finds none
    // and does nothing. The second test keeps a header that is closed from moving the page.
    auto* const header = qobject_cast<ControlPanelHeader*>(sender());
    if (header == nullptr || !header->isExpanded())
        return;
    // The scrolling waits for the event loop, and the header could be deleted by then; the guarded
    // pointer turns null in that case.
    QPointer<ControlPanelHeader> const opened(header);
    QTimer::singleShot(0, this, [this, opened] {
        if (opened.isNull())
            return;
        // Starting from the top makes the result independent of the earlier position. In a view
        // 500 high, a panel at 400 that is 300 high needs a scroll of about 200, which puts its
        // lower edge at the bottom. Setting the outer bar moves the column too, through
        // mirrorScrollBars().
        form->verticalScrollBar->setValue(0);
        // On a page shown for the first time the layout may not yet have given the opened
        // header its new height: settle the column's size first, or only the header's title
        // row would be scrolled into view.
        form->scrollAreaWidgetContents->adjustSize();
        form->scrollArea->ensureWidgetVisible(opened, 0, 0);
        // The column never scrolls sideways, even where it is wider than the page.
        form->scrollArea->horizontalScrollBar()->setValue(0);
    });
}

void ToolsetWidget::checkAccessibility()
{
    accessibility.schedule();
}

void ToolsetWidget::scheduledLoad()
{
    // One clip in one tool is enough to hide the hint; it shows only when the lists of all tools
    // are empty. After the first hit the remaining tools are not asked.
    bool anyClip = false;
    for (AbstractTimelineTool const* tool : timelineToolList)
        anyClip = anyClip || !tool->access().currentClips().empty();
    for (AbstractSceneEffectTool const* tool : sceneToolList)
        anyClip = anyClip || !tool->access().currentClips().empty();
    form->conditionLabel->setVisible(!anyClip);
}

void ToolsetWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        // This reaches only the widgets made by the form; the editors were created in code and
        // have to renew their texts themselves.
        form->retranslateUi(this);
        for (AbstractTimelineTool* tool : timelineToolList)
            tool->retranslate();
        for (AbstractSceneEffectTool* tool : sceneToolList)
            tool->retranslate();
    }
    QWidget::changeEvent(event);
}
