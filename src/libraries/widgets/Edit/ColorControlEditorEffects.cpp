/*
 * Carries colour corrections between a clip and the controls of the panel. A load copies the
 * clip's effects into autoEffect and manualEffect and shows them; an apply reads one page's
 * controls into a new effect, which writePage puts on the clip. The two members stand for what the
 * controls show, and load compares the clip with them to decide whether the controls need
 * refreshing, so code that changes the controls has to keep these copies in step.
 */
#include "Edit/ColorControlEditor.h"

#include "Edit/ClipEffects.h"
#include "ui_ColorControlPanel.h"

#include "Effect/AutoEnhance.h"
#include "Effect/ManualEnhance.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

// Equal values as the tool compares them: the whole numbers exactly, saturation and gamma
// within the relative tolerance of 1e-12.
bool operator==(Effect::ManualEnhance const& one, Effect::ManualEnhance const& other)
{
    return one.brightness == other.brightness && one.contrast == other.contrast && one.highlights == other.highlights
        && one.shadows == other.shadows && one.hue == other.hue && one.temperature == other.temperature
        && one.tint == other.tint && qFuzzyCompare(one.saturation, other.saturation) && qFuzzyCompare(one.gamma, other.gamma);
}

bool operator!=(Effect::ManualEnhance const& one, Effect::ManualEnhance const& other)
{
    return !(one == other);
}

bool sameFlags(Effect::AutoEnhance const& one, Effect::AutoEnhance const& other)
{
    return one.magicEnhance == other.magicEnhance && one.autoContrast == other.autoContrast
        && one.autoSaturation == other.autoSaturation && one.autoWhiteBalance == other.autoWhiteBalance;
}

bool isNeutral(Effect::AutoEnhance const& effect)
{
    return !effect.magicEnhance && !effect.autoContrast && !effect.autoSaturation && !effect.autoWhiteBalance;
}

// The slider position of a stored value: the nearest step inside the slider's range; a value
// that is not a number shows as the neutral position.
int positionOf(double value, QSlider const* slider, int neutral)
{
    // std::clamp passes a NaN through, and std::lround has no defined result for it, so this test
    // has to come first.
    if (std::isnan(value))
        return neutral;
    // Rounding keeps a stored 1.15 on step 115, although 1.15 * 100 gives slightly less than 115
    // and a plain cast would yield 114.
    return static_cast<int>(std::lround(std::clamp(value, double(slider->minimum()), double(slider->maximum()))));
}

} // namespace

bool ColorControlEditor::isApplied() const
{
    return ClipEffects::holdsAny(currentClip(), {Effect::AutoEnhance::ID, Effect::ManualEnhance::ID});
}

void ColorControlEditor::load()
{
    Timeline::Clip const* const clip = currentClip();
    if (!hasSignificantChanges(clip))
        return;
    updateStateAuto(clip);
    updateStateManual(clip);
    // A manual effect is looked for first, so a clip that carries both kinds opens on the Advanced
    // page; with neither, the page stays as it is.
    if (ClipEffects::last(clip, Effect::ManualEnhance::ID) != nullptr)
        showPage(Page::Advanced);
    else if (ClipEffects::last(clip, Effect::AutoEnhance::ID) != nullptr)
        showPage(Page::Basic);
}

void ColorControlEditor::reset()
{
    resetAuto();
    resetManual();
}

void ColorControlEditor::apply()
{
    Timeline::Clip const* const clip = currentClip();
    if (clip == nullptr)
        return;
    if (changedPage == Page::Basic)
        applyAuto(clip);
    else
        applyManual(clip);
}

void ColorControlEditor::clear()
{
    Timeline::Clip const* const clip = currentClip();
    Effect::Object const* const automatic = ClipEffects::last(clip, Effect::AutoEnhance::ID);
    Effect::Object const* const manual = ClipEffects::last(clip, Effect::ManualEnhance::ID);
    if (automatic == nullptr && manual == nullptr)
        return;
    TimelineAgent::ClipChain change = agent().clipChange(clip);
    if (automatic != nullptr)
        change->removeEffect(automatic);
    if (manual != nullptr)
        change->removeEffect(manual);
}

// Whether the clip holds other colour values than the controls show, so that the tool's own
// write, coming back, leaves the controls under the user's hands alone.
bool ColorControlEditor::hasSignificantChanges(Timeline::Clip const* clip) const
{
    if (clip == nullptr)
        return false;
    auto const* const manual = ClipEffects::lastOf<Effect::ManualEnhance>(clip);
    auto const* const automatic = ClipEffects::lastOf<Effect::AutoEnhance>(clip);
    // When the clip and the editor both have manual values, these alone decide and the automatic
    // flags are not compared. After applyManual the copy equals the written effect, so the answer
    // is false.
    if (manual != nullptr && manualEffect != nullptr)
        return *manual != *manualEffect;
    if (automatic != nullptr)
        return autoEffect != nullptr && !sameFlags(*automatic, *autoEffect);
    if (manual != nullptr)
        return false;
    // The clip has neither effect here. A copy still held means the controls may show values of an
    // earlier clip, so load goes on and shows the defaults.
    return autoEffect != nullptr || manualEffect != nullptr;
}

void ColorControlEditor::updateStateAuto(Timeline::Clip const* clip)
{
    // The clone belongs to autoEffect, so it can outlast the clip's own effect. A clip without one
    // gets a default object, because showAutoEffect dereferences the pointer untested.
    Effect::AutoEnhance* const copy = ClipEffects::clone(ClipEffects::firstOf<Effect::AutoEnhance>(clip));
    autoEffect.reset(copy != nullptr ? copy : new Effect::AutoEnhance);
    showAutoEffect();
}

void ColorControlEditor::updateStateManual(Timeline::Clip const* clip)
{
    Effect::ManualEnhance* const copy = ClipEffects::clone(ClipEffects::firstOf<Effect::ManualEnhance>(clip));
    manualEffect.reset(copy != nullptr ? copy : new Effect::ManualEnhance);
    showManualEffect();
}

void ColorControlEditor::showAutoEffect()
{
    form->magicEnhance->setChecked(autoEffect->magicEnhance);
    form->autoSaturation->setChecked(autoEffect->autoSaturation);
    form->autoContrast->setChecked(autoEffect->autoContrast);
    form->autoWhiteBalance->setChecked(autoEffect->autoWhiteBalance);
}

void ColorControlEditor::showManualEffect()
{
    Effect::ManualEnhance const& values = *manualEffect;
    form->brightness->setValue(values.brightness);
    form->contrast->setValue(values.contrast);
    // The effect keeps saturation as a factor and the slider as a percentage: 1.25 shows as 125,
    // and a NaN shows as 100.
    form->saturation->setValue(positionOf(values.saturation * 100, form->saturation, 100));
    form->gamma->setValue(gammaToValue(values.gamma));
    form->highlights->setValue(values.highlights);
    form->shadows->setValue(values.shadows);
    form->hue->setValue(values.hue);
    form->temperature->setValue(values.temperature);
    form->tint->setValue(values.tint);
}

void ColorControlEditor::fillAutoEffect(Effect::AutoEnhance* effect) const
{
    effect->magicEnhance = form->magicEnhance->isChecked();
    effect->autoContrast = form->autoContrast->isChecked();
    effect->autoSaturation = form->autoSaturation->isChecked();
    effect->autoWhiteBalance = form->autoWhiteBalance->isChecked();
}

void ColorControlEditor::fillManualEffect(Effect::ManualEnhance* effect) const
{
    effect->brightness = form->brightness->value();
    effect->contrast = form->contrast->value();
    // The divisor has to be a double: 125 / 100 in whole numbers would give 1 instead of 1.25.
    effect->saturation = form->saturation->value() / 100.0;
    effect->gamma = valueToGamma(form->gamma->value());
    effect->highlights = form->highlights->value();
    effect->shadows = form->shadows->value();
    effect->hue = form->hue->value();
    effect->temperature = form->temperature->value();
    effect->tint = form->tint->value();
}

void ColorControlEditor::resetAuto()
{
    autoEffect = std::make_unique<Effect::AutoEnhance>();
    form->autoWhiteBalance->setChecked(false);
    form->autoContrast->setChecked(false);
    form->magicEnhance->setChecked(false);
    form->autoSaturation->setChecked(false);
}

void ColorControlEditor::resetManual()
{
    manualEffect = std::make_unique<Effect::ManualEnhance>();
    showManualEffect();
}

// A neutral page takes the clip's effect of its kind away; any other writes a new effect,
// which replaces whichever colour effect the clip had, and the other page returns to neutral.
// The page's shown effect becomes what was written, null when nothing was.
template <class T>
void ColorControlEditor::writePage(Timeline::Clip const* clip, std::unique_ptr<T> written, bool neutral,
                                   std::unique_ptr<T>& shown, void (ColorControlEditor::*resetOther)())
{
    if (neutral)
    {
        if (Effect::Object const* const former = ClipEffects::first(clip, T::ID))
            agent().clipChange(clip)->removeEffect(former);
        shown.reset();
        return;
    }
    (this->*resetOther)();
    // The editor needs its own copy, since the original goes to the clip below. It is set before
    // the clip changes, so a load caused by this write finds equal values and leaves the controls
    // alone.
    shown.reset(ClipEffects::clone(written.get()));
    TimelineAgent::ClipChain change = agent().clipChange(clip);
    change->effects.push_back(written.release());
}

void ColorControlEditor::applyAuto(Timeline::Clip const* clip)
{
    auto written = std::make_unique<Effect::AutoEnhance>();
    fillAutoEffect(written.get());
    // Worked out before the call, since std::move may empty written before a later argument is
    // evaluated.
    bool const neutral = isNeutral(*written);
    writePage(clip, std::move(written), neutral, autoEffect, &ColorControlEditor::resetManual);
}

void ColorControlEditor::applyManual(Timeline::Clip const* clip)
{
    auto written = std::make_unique<Effect::ManualEnhance>();
    fillManualEffect(written.get());
    // Neutral means equal to a default-constructed effect. The gamma slider's neutral step
    // therefore has to convert back to the default gamma within the tolerance of operator==, or
    // the page would never count as neutral.
    bool const neutral = *written == Effect::ManualEnhance();
    writePage(clip, std::move(written), neutral, manualEffect, &ColorControlEditor::resetAuto);
}
