#include "Player/ZoomControlEditor.h"

#include "ui_ZoomControlPanel.h"

#include "Edit/ClipEffects.h"

#include "Effect/PanAndZoom.h"
#include "Effect/Zoom.h"
#include "ResizeDecorator.h"

#include <QAbstractItemView>
#include <QSignalBlocker>

namespace {

// How much of the clip the zoom modes take to zoom in and to zoom out.
struct ZoomParts
{
    double partIn;
    double partOut;
};

ZoomParts const zoomParts[] = {
    {0.2, 0.2}, // "Zoom In Out"
    {0.2, 0.0}, // "Zoom In"
    {0.0, 0.2}, // "Zoom Out"
};

// The start and end frames of the pan-and-zoom modes for a clip whose pan and zoom was written
// in another mode or not at all: left, top, right, bottom.
struct PanFrames
{
    double in[4];
    double out[4];
};

PanFrames const panStarts[] = {
    {{0.0, 0.28, 0.45, 0.75}, {0.55, 0.28, 1.0, 0.75}}, // "Pan and Zoom - Left - Right"
    {{0.3, 0.0, 0.68, 0.45}, {0.3, 0.6, 0.68, 1.0}},    // "Pan and Zoom - Up - Down"
    {{0.0, 0.0, 1.0, 1.0}, {0.0, 0.25, 0.5, 0.75}},     // "Pan and Zoom - Zoom in Left"
};

bool isZoomMode(int index)
{
    return index >= ZoomControlEditor::ZoomInOut && index <= ZoomControlEditor::ZoomOut;
}

bool isPanMode(int index)
{
    return index >= ZoomControlEditor::PanLeftRight && index <= ZoomControlEditor::PanZoomInLeft;
}

Types::Rect rectOf(double const (&edges)[4])
{
    return Types::Rect(edges[0], edges[1], edges[2], edges[3]);
}

} // namespace

ZoomControlEditor::ZoomControlEditor(QWidget* parent)
    : Message::Details::Agent("ZoomControlEditor")
    , AbstractSceneEffectTool({static_cast<int>(Effect::Zoom::ID), static_cast<int>(Effect::PanAndZoom::ID)}, parent)
    , form(std::make_unique<Ui::ZoomControlPanel>())
{
    form->setupUi(this);
    connect(form->applyButton, &QPushButton::clicked, this, &ZoomControlEditor::doneApply);
    connect(form->zoomModeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZoomControlEditor::onModeChanged);
    answerBackgroundRequests(&AbstractSceneEffectTool::framingGroups);
}

ZoomControlEditor::~ZoomControlEditor() = default;

// The combo is filled again in the new language and keeps its mode.
void ZoomControlEditor::retranslate()
{
    {
        QSignalBlocker const blocker(form->zoomModeCombo);
        int const mode = form->zoomModeCombo->currentIndex();
        form->retranslateUi(this);
        form->zoomModeCombo->setCurrentIndex(mode);
    }
    form->zoomModeCombo->adjustSize();
    form->zoomModeCombo->view()->adjustSize();
}

// The mode follows the kind of the clip's effect: a zoom with a presetId of another kind shows
// the first zoom mode, a pan and zoom the first pan-and-zoom mode.
void ZoomControlEditor::load()
{
    Effect::Object const* const effect = getCurrentEffect();
    int mode = ZoomInOut;
    if (auto const* const zoom = dynamic_cast<Effect::Zoom const*>(effect))
    {
        mode = isZoomMode(zoom->presetId) ? zoom->presetId : ZoomInOut;
        if (!hasSignificantChanges(zoom))
            return;
        heldZoom.reset(ClipEffects::clone(zoom));
    }
    else if (auto const* const pan = dynamic_cast<Effect::PanAndZoom const*>(effect))
    {
        mode = isPanMode(pan->presetId) ? pan->presetId : PanLeftRight;
        if (!hasSignificantChanges(pan))
            return;
        heldPan.reset(ClipEffects::clone(pan));
    }
    QSignalBlocker const blocker(form->zoomModeCombo);
    form->zoomModeCombo->setCurrentIndex(mode);
    loadEffect();
}

bool ZoomControlEditor::hasSignificantChanges(Effect::Zoom const* zoom) const
{
    return zoom == nullptr || heldZoom == nullptr || heldZoom->presetId != zoom->presetId
        || !SceneFrame::sameFrame(heldZoom->rect, zoom->rect);
}

bool ZoomControlEditor::hasSignificantChanges(Effect::PanAndZoom const* pan) const
{
    return pan == nullptr || heldPan == nullptr || heldPan->presetId != pan->presetId
        || !SceneFrame::sameFrame(heldPan->rectIn, pan->rectIn) || !SceneFrame::sameFrame(heldPan->rectOut, pan->rectOut);
}

void ZoomControlEditor::loadEffect()
{
    bool const firstSelected = first.release();
    bool const secondSelected = second.release();
    int const index = form->zoomModeCombo->currentIndex();
    Effect::Object const* const effect = getCurrentEffect();
    QSizeF const size = sceneSize();
    if (isZoomMode(index))
    {
        Effect::Zoom zoom;
        if (auto const* const stored = dynamic_cast<Effect::Zoom const*>(effect))
            zoom = *stored;
        showFrame(first, SceneFrame::toScene(SceneFrame::withinPicture(zoom.rect, Effect::Zoom().rect), size), true,
                  firstSelected);
    }
    else if (isPanMode(index))
    {
        Effect::PanAndZoom pan;
        if (auto const* const stored = dynamic_cast<Effect::PanAndZoom const*>(effect))
            pan = *stored;
        PanFrames const& start = panStarts[index - PanLeftRight];
        bool const sameMode = (isPanMode(pan.presetId) ? pan.presetId : PanLeftRight) == index;
        Types::Rect const in = sameMode ? SceneFrame::withinPicture(pan.rectIn, rectOf(start.in)) : rectOf(start.in);
        Types::Rect const out =
            sameMode ? SceneFrame::withinPicture(pan.rectOut, rectOf(start.out)) : rectOf(start.out);
        showFrame(first, SceneFrame::toScene(in, size), true, firstSelected);
        showFrame(second, SceneFrame::toScene(out, size), true, secondSelected);
    }
}

void ZoomControlEditor::resetScene()
{
    first.release();
    second.release();
}

void ZoomControlEditor::apply()
{
    QSizeF const size = sceneSize();
    if (currentClip() == nullptr || size.isEmpty())
        return;
    int const index = form->zoomModeCombo->currentIndex();
    if (isZoomMode(index))
        applyZoom(index, size);
    else if (isPanMode(index))
        applyPanAndZoom(index, size);
}

// A zoom into the whole picture moves nothing and is not written.
void ZoomControlEditor::applyZoom(int mode, QSizeF const& size)
{
    QRectF const shown = first.sceneRect();
    if (!first.exists() || SceneFrame::isTooSmall(shown))
        return;
    Types::Rect const rect = SceneFrame::fromScene(shown, size);
    if (rect == Types::Rect(0, 0, 1, 1))
        return;
    auto* const zoom = new Effect::Zoom;
    zoom->rect = rect;
    zoom->presetId = mode;
    zoom->partIn = zoomParts[mode].partIn;
    zoom->partOut = zoomParts[mode].partOut;
    heldZoom.reset(ClipEffects::clone(zoom));
    appendEffect(zoom);
}

// A start or end frame over the whole picture is a move all the same.
void ZoomControlEditor::applyPanAndZoom(int mode, QSizeF const& size)
{
    QRectF const in = first.sceneRect();
    QRectF const out = second.sceneRect();
    if (!first.exists() || !second.exists() || SceneFrame::isTooSmall(in) || SceneFrame::isTooSmall(out))
        return;
    auto* const pan = new Effect::PanAndZoom;
    pan->rectIn = SceneFrame::fromScene(in, size);
    pan->rectOut = SceneFrame::fromScene(out, size);
    pan->presetId = mode;
    heldPan.reset(ClipEffects::clone(pan));
    appendEffect(pan);
}

// The mode goes back to the first without building its frames: the scene may belong to another
// editor by now.
void ZoomControlEditor::reset()
{
    heldZoom.reset();
    heldPan.reset();
    {
        QSignalBlocker const blocker(form->zoomModeCombo);
        form->zoomModeCombo->setCurrentIndex(ZoomInOut);
    }
    resetScene();
}

void ZoomControlEditor::onModeChanged(int)
{
    loadEffect();
    scheduleApply();
}
