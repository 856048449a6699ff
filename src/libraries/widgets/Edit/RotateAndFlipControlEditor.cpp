/*
 * Turns the panel's buttons into transpose, flip and mirror effects of the one current clip, and
 * back. Flip and mirror are read from the buttons' checked state when apply() runs, whereas
 * rotation has no lasting button state and is gathered in pendingRotation between applies. load()
 * and apply() must map the mirror buttons to the effect's fields in the same way, or a stored
 * mirror would come back as another button.
 */
#include "Edit/RotateAndFlipControlEditor.h"

#include "Edit/ClipEffects.h"
#include "ui_RotateAndFlipControlPanel.h"

#include "Effect/Flip.h"
#include "Effect/Mirror.h"
#include "Effect/Transpose.h"

#include <QSignalBlocker>

#include <limits>

namespace {

// The clip's effect replaced by `written` when it is on, or taken away when it is off.
template <class T>
void replaceOrRemove(TimelineAgent::ClipChain& change, T const* former, std::unique_ptr<T> written, bool on)
{
    // When on, release() hands the new effect to the clip's list. When off, `written` is freed on
    // return, and a clip that had no such effect stays as it is.
    if (on)
        change->effects.push_back(written.release());
    else if (former != nullptr)
        change->removeEffect(former);
}

template <class T>
std::unique_ptr<T> copyOrNew(T const* former)
{
    // Starting from a copy lets apply() set just the fields this panel controls.
    T* const copy = ClipEffects::clone(former);
    return std::unique_ptr<T>(copy != nullptr ? copy : new T);
}

// The sum of two angles; one beyond the range of an angle keeps only its turn within 360.
int addAngles(int one, int other)
{
    // Added as long long, because the int sum could overflow. 90 + 270 stays 360, while 2147483647
    // + 90 does not fit an int and becomes 217.
    long long const sum = static_cast<long long>(one) + other;
    if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min())
        return static_cast<int>(sum % 360);
    return static_cast<int>(sum);
}

} // namespace

RotateAndFlipControlEditor::RotateAndFlipControlEditor(QWidget* parent)
    : AbstractTimelineTool(parent)
    , form(std::make_unique<Ui::RotateAndFlipControlPanel>())
{
    form->setupUi(this);
    connect(form->rotateClockWise, &QToolButton::clicked, this, [this] { rotate(90); });
    // A quarter turn back is written as three quarters forward, so pending angles only add up.
    connect(form->rotateCounterClockWise, &QToolButton::clicked, this, [this] { rotate(270); });
    for (QToolButton* mirror : {form->mirrorHorizontal, form->mirrorVertical, form->mirrorKaleidoscope})
        connect(mirror, &QToolButton::toggled, this, [this, mirror] { mirrorToggled(mirror); });
    // Toggled, not clicked: an assistive tool's toggle flips as a click does. Loading the clip's
    // state toggles them too, while the edit controller takes no apply.
    connect(form->flipHorizontal, &QToolButton::toggled, this, &RotateAndFlipControlEditor::scheduleApply);
    connect(form->flipVertical, &QToolButton::toggled, this, &RotateAndFlipControlEditor::scheduleApply);
}

RotateAndFlipControlEditor::~RotateAndFlipControlEditor() = default;

void RotateAndFlipControlEditor::retranslate()
{
    form->retranslateUi(this);
}

bool RotateAndFlipControlEditor::isApplied() const
{
    // Looks at the clip's effects, not at the buttons, which may be ahead of the document until
    // the next apply.
    return ClipEffects::holdsAny(currentClip(), {Effect::Transpose::ID, Effect::Flip::ID, Effect::Mirror::ID});
}

bool RotateAndFlipControlEditor::canAccept(ClipSet const& clips) const
{
    // The size check comes first, since an empty set has no first clip to look at.
    return isOneClipOfDocument(clips) && (*clips.begin())->type == Timeline::Clip::VideoClip;
}

void RotateAndFlipControlEditor::clear()
{
    Timeline::Clip const* const clip = currentClip();
    Effect::Object const* const flip = ClipEffects::last(clip, Effect::Flip::ID);
    Effect::Object const* const mirror = ClipEffects::last(clip, Effect::Mirror::ID);
    Effect::Object const* const transpose = ClipEffects::last(clip, Effect::Transpose::ID);
    // Leaves before a change is opened, so clearing a clip without these effects does not touch
    // the document.
    if (flip == nullptr && mirror == nullptr && transpose == nullptr)
        return;
    TimelineAgent::ClipChain change = agent().clipChange(clip);
    for (Effect::Object const* effect : {flip, mirror, transpose})
    {
        if (effect != nullptr)
            change->removeEffect(effect);
    }
}

// Only a mirror field of exactly 1 counts as on.
void RotateAndFlipControlEditor::load()
{
    Timeline::Clip const* const clip = currentClip();
    auto const* const flip = ClipEffects::lastOf<Effect::Flip>(clip);
    auto const* const mirror = ClipEffects::lastOf<Effect::Mirror>(clip);
    bool const vertical = mirror != nullptr && mirror->vertical == 1;
    bool const horizontal = mirror != nullptr && mirror->horizontal == 1;
    form->flipHorizontal->setChecked(flip != nullptr && flip->horizontal);
    form->flipVertical->setChecked(flip != nullptr && flip->vertical);
    // The names cross over: the effect's vertical field belongs to the mirrorHorizontal button and
    // the horizontal field to mirrorVertical. Both fields together mean the kaleidoscope, so at
    // most one of the three buttons ends up checked.
    form->mirrorHorizontal->setChecked(vertical && !horizontal);
    form->mirrorVertical->setChecked(horizontal && !vertical);
    form->mirrorKaleidoscope->setChecked(vertical && horizontal);
}

// One change of the clip, in which each of the three effects is replaced by a fresh copy or
// taken away.
void RotateAndFlipControlEditor::apply()
{
    Timeline::Clip const* const clip = currentClip();
    if (clip == nullptr)
        return;
    auto const* const transpose = ClipEffects::lastOf<Effect::Transpose>(clip);
    auto const* const mirror = ClipEffects::lastOf<Effect::Mirror>(clip);
    auto const* const flip = ClipEffects::lastOf<Effect::Flip>(clip);
    TimelineAgent::ClipChain change = agent().clipChange(clip);

    // Null when no rotate button was pressed since the last apply; the clip's transpose effect is
    // then left untouched.
    if (pendingRotation != nullptr)
    {
        std::unique_ptr<Effect::Transpose> turned = copyOrNew(transpose);
        turned->angle = addAngles(turned->angle, pendingRotation->angle);
        // Worked out before `turned` is moved away below. A clip at 270 turned by 90 reaches 360,
        // which is no turn at all, so its effect is removed; turned by 180 it reaches 450 and
        // keeps the effect.
        bool const turns = turned->angle % 360 != 0;
        replaceOrRemove(change, transpose, std::move(turned), turns);
        // Used up, or the next apply, perhaps for a flip, would turn the clip again.
        pendingRotation.reset();
    }

    std::unique_ptr<Effect::Flip> flipped = copyOrNew(flip);
    flipped->horizontal = form->flipHorizontal->isChecked();
    flipped->vertical = form->flipVertical->isChecked();
    bool const flips = flipped->horizontal || flipped->vertical;
    replaceOrRemove(change, flip, std::move(flipped), flips);

    bool const h = form->mirrorHorizontal->isChecked();
    bool const v = form->mirrorVertical->isChecked();
    bool const k = form->mirrorKaleidoscope->isChecked();
    std::unique_ptr<Effect::Mirror> mirrored = copyOrNew(mirror);
    // Crossed as in load(), and exactly 1, the only value load() takes as on. With
    // mirrorHorizontal checked the fields are horizontal 0 and vertical 1; the kaleidoscope sets
    // both.
    mirrored->horizontal = v || k ? 1 : 0;
    mirrored->vertical = h || k ? 1 : 0;
    replaceOrRemove(change, mirror, std::move(mirrored), h || v || k);
}

void RotateAndFlipControlEditor::reset()
{
    for (QToolButton* button : {form->flipHorizontal, form->flipVertical, form->mirrorHorizontal, form->mirrorVertical,
                                form->mirrorKaleidoscope})
        button->setChecked(false);
}

void RotateAndFlipControlEditor::rotate(int degrees)
{
    if (pendingRotation == nullptr)
        pendingRotation = std::make_unique<Effect::Transpose>();
    // Clicks add up until the apply: two counterclockwise ones add 270 + 270 = 540, which amounts
    // to half a turn.
    pendingRotation->angle = addAngles(pendingRotation->angle, degrees);
    scheduleApply();
}

void RotateAndFlipControlEditor::mirrorToggled(QToolButton* button)
{
    for (QToolButton* other : {form->mirrorHorizontal, form->mirrorVertical, form->mirrorKaleidoscope})
    {
        if (other == button)
            continue;
        // Unblocked, unchecking the other button would call this method for it, which would
        // uncheck the button just pressed.
        QSignalBlocker const blocker(other);
        other->setChecked(false);
    }
    // Also reached when the pressed button was switched off; then none is checked and apply()
    // removes the mirror effect.
    scheduleApply();
}
