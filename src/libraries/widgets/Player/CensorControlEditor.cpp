#include "Player/CensorControlEditor.h"

#include "ui_CensorControlPanel.h"

#include "Edit/ClipEffects.h"

#include "Effect/Mask.h"
#include "Effect/Opacity.h"
#include "Effect/PictureInPicture.h"
#include "ResizeDecorator.h"

#include <QButtonGroup>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace {

// What each mode of the combo writes besides the area, shape, fill and opacity.
struct CensorMode
{
    int invertType;
    double width;
    int borderType;
};

// By the mode combo's index, which is also the mask's presetId.
CensorMode const censorModes[] = {
    {0, 1.0, 1},  // "Conseal"
    {1, 0.05, 1}, // "Highlight"
    {1, 0.1, 0},  // "Outline"
    {1, 1.0, 1},  // "Soft focus"
};

int constexpr lastMode = static_cast<int>(std::size(censorModes)) - 1;

// A mode of the table for any index or presetId: a project may hold any number.
int modeOf(int index)
{
    return std::max(0, std::min(index, lastMode));
}

// The value in whole percent, truncated; values that are not numbers all count as one.
int truncatedPercent(double value)
{
    if (std::isnan(value))
        return INT_MIN;
    return static_cast<int>(std::max(-1e6, std::min(value * 100, 1e6)));
}

// The opacity a project holds, as the slider can show it.
double opacityWithinRange(double opacity)
{
    return std::isfinite(opacity) ? std::max(0.0, std::min(opacity, 1.0)) : Effect::Mask().opacity;
}

// Checks exactly the button of the value, or none for another value.
void showChoice(QButtonGroup* group, QAbstractButton* zero, QAbstractButton* one, int value)
{
    group->setExclusive(false);
    zero->setChecked(value == 0);
    one->setChecked(value == 1);
    group->setExclusive(true);
}

} // namespace

CensorControlEditor::CensorControlEditor(QWidget* parent)
    : Message::Details::Agent("CensorControlEditor")
    , AbstractSceneEffectTool({static_cast<int>(Effect::Mask::ID)}, parent)
    , form(std::make_unique<Ui::CensorControlPanel>())
    , shapes(new QButtonGroup(this))
    , fills(new QButtonGroup(this))
{
    form->setupUi(this);
    shapes->addButton(form->square);
    shapes->addButton(form->round);
    fills->addButton(form->matte);
    fills->addButton(form->blur);
    shapes->setExclusive(true);
    fills->setExclusive(true);
    connect(form->opacity, &QSlider::valueChanged, this,
            [this](int value) { form->opacity->setToolTip(QStringLiteral("%1%").arg(value)); });
    reset();

    connect(form->applyButton, &QPushButton::clicked, this, &CensorControlEditor::doneApply);
    connect(form->opacity, &QSlider::valueChanged, this, &CensorControlEditor::scheduleApply);
    auto const toggled = QOverload<QAbstractButton*, bool>::of(&QButtonGroup::buttonToggled);
    connect(shapes, toggled, this, &CensorControlEditor::scheduleApply);
    connect(fills, toggled, this, &CensorControlEditor::scheduleApply);
    connect(form->conseal, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CensorControlEditor::onModeChanged);
    answerBackgroundRequests([](Timeline::Clip const*) {
        return std::set<unsigned int>{Effect::PictureInPicture::GROUP, Effect::Opacity::GROUP};
    });
    sceneEditor().enableBackgroundPreview(true);
}

CensorControlEditor::~CensorControlEditor() = default;

// The combo is filled again in the new language and keeps its mode.
void CensorControlEditor::retranslate()
{
    {
        QSignalBlocker const blocker(form->conseal);
        int const mode = form->conseal->currentIndex();
        form->retranslateUi(this);
        form->conseal->setCurrentIndex(mode);
    }
    form->conseal->adjustSize();
}

// Loading holds the apply lock: values that come from the clip are not written back to it.
void CensorControlEditor::load()
{
    if (currentClip() == nullptr)
        return;
    auto const* const mask = dynamic_cast<Effect::Mask const*>(getCurrentEffect());
    if (!hasSignificantChanges(mask))
        return;
    Lock const lock(applyLock());
    Effect::Mask* const copy = ClipEffects::clone(mask);
    held.reset(copy != nullptr ? copy : new Effect::Mask);
    load(mask);
    QSignalBlocker const blocker(form->conseal);
    form->conseal->setCurrentIndex(modeOf(mask != nullptr ? mask->presetId : 0));
}

void CensorControlEditor::load(Effect::Object const* effect)
{
    bool const selected = frame.isSelected();
    Effect::Mask shown;
    if (auto const* const mask = dynamic_cast<Effect::Mask const*>(effect))
        shown = *mask;
    shown.rect = SceneFrame::withinPicture(shown.rect, Effect::Mask().rect);
    shown.opacity = opacityWithinRange(shown.opacity);
    loadGui(&shown);
    showFrame(frame, SceneFrame::toScene(shown.rect, sceneSize()), false, selected);
}

void CensorControlEditor::resetScene()
{
    frame.release();
}

bool CensorControlEditor::hasSignificantChanges(Effect::Mask const* mask) const
{
    if (mask == nullptr || held == nullptr)
        return true;
    return truncatedPercent(held->opacity) != truncatedPercent(mask->opacity)
        || !SceneFrame::sameFrame(held->rect, mask->rect) || held->presetId != mask->presetId
        || held->maskType != mask->maskType || held->frameType != mask->frameType
        || held->borderType != mask->borderType || truncatedPercent(held->width) != truncatedPercent(mask->width)
        || held->invertType != mask->invertType;
}

void CensorControlEditor::loadGui(Effect::Mask const* mask)
{
    showChoice(fills, form->matte, form->blur, mask->maskType);
    showChoice(shapes, form->square, form->round, mask->frameType);
    form->opacity->setValue(static_cast<int>(opacityWithinRange(mask->opacity) * 100 + 0.5));
}

void CensorControlEditor::onModeChanged()
{
    scheduleApply();
}

void CensorControlEditor::apply()
{
    QSizeF const size = sceneSize();
    QRectF const shown = frame.sceneRect();
    if (currentClip() == nullptr || !frame.exists() || size.isEmpty() || SceneFrame::isTooSmall(shown))
        return;
    int const mode = modeOf(form->conseal->currentIndex());
    auto* const mask = new Effect::Mask;
    mask->rect = SceneFrame::fromScene(shown, size);
    mask->maskType = form->matte->isChecked() ? 0 : 1;
    mask->frameType = form->square->isChecked() ? 0 : 1;
    mask->opacity = form->opacity->value() / 100.0;
    mask->invertType = censorModes[mode].invertType;
    mask->width = censorModes[mode].width;
    mask->borderType = censorModes[mode].borderType;
    mask->presetId = mode;
    held.reset(ClipEffects::clone(mask));
    appendEffect(mask);
}

// The mode stays as it is.
void CensorControlEditor::reset()
{
    Lock const lock(applyLock());
    Effect::Mask const neutral;
    loadGui(&neutral);
    held.reset();
    frame.release();
}
