/*
 * Turns the crop frame on the player picture into a crop effect and back. load() converts the
 * effect's rectangle to scene coordinates and shows the frame; apply() reads the frame, converts
 * it back and appends a new effect. Both leave a copy in held, against which the next load decides
 * whether the frame must be rebuilt.
 */
#include "Player/CropControlEditor.h"

#include "ui_CropControlPanel.h"

#include "Edit/ClipEffects.h"

#include "Effect/Crop.h"
#include "ResizeDecorator.h"

#include <QSignalBlocker>

CropControlEditor::CropControlEditor(QWidget* parent)
    : Message::Details::Agent("CropControlEditor")
    , AbstractSceneEffectTool({static_cast<int>(Effect::Crop::ID)}, parent)
    , form(std::make_unique<Ui::CropControlPanel>())
{
    form->setupUi(this);
    connect(form->applyButton, &QPushButton::clicked, this, &CropControlEditor::doneApply);
    connect(form->keepProportions, &QCheckBox::toggled, this, &CropControlEditor::scheduleApply);
    answerBackgroundRequests(&AbstractSceneEffectTool::framingGroups);
}

CropControlEditor::~CropControlEditor() = default;

void CropControlEditor::retranslate()
{
    form->retranslateUi(this);
}

void CropControlEditor::resetScene()
{
    frame.release();
}

bool CropControlEditor::hasSignificantChanges(Effect::Crop const* crop) const
{
    // Without a crop, or without a copy to compare with, the answer is yes, so a clip with no crop
    // gets the default frame on each load.
    if (crop == nullptr || held == nullptr)
        return true;
    return !SceneFrame::sameFrame(held->rect, crop->rect) || held->keepAspect != crop->keepAspect;
}

void CropControlEditor::load()
{
    auto const* const crop = dynamic_cast<Effect::Crop const*>(getCurrentEffect());
    if (!hasSignificantChanges(crop))
        return;
    Effect::Crop* const copy = ClipEffects::clone(crop);
    held.reset(copy != nullptr ? copy : new Effect::Crop);
    {
        // Keeps setChecked from scheduling an apply. The decorator misses the signal too, so
        // showFrame gets the checkbox state directly.
        QSignalBlocker const blocker(form->keepProportions);
        form->keepProportions->setChecked(held->keepAspect);
    }
    QRectF const shown = SceneFrame::toScene(SceneFrame::withinPicture(held->rect, Effect::Crop().rect), sceneSize());
    ResizeDecorator* const decorator =
        showFrame(frame, shown, form->keepProportions->isChecked(), frame.isSelected());
    // With the decorator as receiver, Qt drops this connection when the decorator is destroyed.
    if (decorator != nullptr)
        connect(form->keepProportions, &QCheckBox::toggled, decorator, &ResizeDecorator::setPreserveAspect);
}

// A frame over the whole picture crops nothing and is not written, nor is one under a pixel.
void CropControlEditor::apply()
{
    QSizeF const size = sceneSize();
    QRectF const shown = frame.sceneRect();
    if (currentClip() == nullptr || !frame.exists() || size.isEmpty() || SceneFrame::isTooSmall(shown))
        return;
    // The effect stores fractions of the picture, independent of the scene's size: a frame over a
    // whole 640 by 360 scene becomes 0, 0, 1, 1.
    Types::Rect const rect = SceneFrame::fromScene(shown, size);
    if (rect == Types::Rect(0, 0, 1, 1))
        return;
    auto* const crop = new Effect::Crop;
    crop->rect = rect;
    crop->keepAspect = form->keepProportions->isChecked();
    held.reset(ClipEffects::clone(crop));
    appendEffect(crop);
}

void CropControlEditor::reset()
{
    frame.release();
    held.reset();
}
