/*
 * Shows the clip's chroma key in a colour button and two sliders and writes a new key when they
 * change. load() reads the current effect and stops early when it equals held; otherwise it fills
 * the controls and, for a clip without a key, may start the colour picking. apply() goes the other
 * way, from the controls to a new effect. autoPick, raised by showing, enabling and clip changes,
 * is what allows a load to start the picking.
 */
#include "Player/ChromaKeyControlEditor.h"

#include "ui_ChromaKeyControlPanel.h"

#include "Edit/ClipEffects.h"

#include "Effect/ChromaKey.h"
#include "Effect/Opacity.h"
#include "Effect/PictureInPicture.h"
#include "SceneHelper.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTimer>

namespace {

int constexpr maximumTolerance = 90;
int constexpr maximumNoise = 256;

} // namespace

bool isEqual(Effect::ChromaKey const& one, Effect::ChromaKey const& other)
{
    return &one == &other
        || (one.color == other.color && one.hueTolerance == other.hueTolerance && one.noiseLevel == other.noiseLevel);
}

ChromaKeyControlEditor::ChromaKeyControlEditor(QWidget* parent)
    : Message::Details::Agent("ChromaKeyControlEditor")
    , AbstractSceneEffectTool({static_cast<int>(Effect::ChromaKey::ID)}, parent)
    , form(std::make_unique<Ui::ChromaKeyControlPanel>())
{
    form->setupUi(this);
    form->toleranceSlider->setRange(0, maximumTolerance);
    form->toleranceSpinBox->setRange(0, maximumTolerance);
    form->noiseSlider->setRange(0, maximumNoise);
    form->noizeSpinBox->setRange(0, maximumNoise);
    for (QSlider* slider : {form->toleranceSlider, form->noiseSlider})
        connect(slider, &QSlider::valueChanged, slider, [slider](int value) { slider->setToolTip(QString::number(value)); });
    enablePersistentScene(false);

    Zanvel::Gui::WidgetColorPickerButton* const picker = form->colorPicker;
    Zanvel::Util::ExclusiveClient* const client = sceneClient();
    // The scene client is in use from the start of a picking to its end. An intercepted client
    // stops the picking, and another client's arrival closes the tool through done.
    connect(picker, &Zanvel::Gui::WidgetColorPickerButton::pickingStarted, client, &Zanvel::Util::ExclusiveClient::use);
    connect(picker, &Zanvel::Gui::WidgetColorPickerButton::pickingFinished, client,
            &Zanvel::Util::ExclusiveClient::finalize);
    connect(client, &Zanvel::Util::ExclusiveClient::intercepted, picker,
            &Zanvel::Gui::WidgetColorPickerButton::stopPicking);
    connect(client, &Zanvel::Util::ExclusiveClient::otherClientAppeared, this, &ChromaKeyControlEditor::done);

    connect(form->applyButton, &QPushButton::clicked, this, &ChromaKeyControlEditor::doneApply);
    connect(picker, &Zanvel::Gui::WidgetColorPickerButton::colorChanged, this, &ChromaKeyControlEditor::scheduleApply);
    connect(form->toleranceSlider, &QSlider::valueChanged, this, &ChromaKeyControlEditor::scheduleApply);
    connect(form->noiseSlider, &QSlider::valueChanged, this, &ChromaKeyControlEditor::scheduleApply);
    connect(&access(), &ClipAccess::clipsAboutToBeChanged, this,
            [this](ClipSet const& from, ClipSet const& to) { onClipsAboutToBeChanged(from, to); });
    // These groups stay out of the picture the user picks from: with the key applied, the wanted
    // colour would already be transparent there.
    answerBackgroundRequests([](Timeline::Clip const*) {
        return std::set<unsigned int>{Effect::ChromaKey::GROUP, Effect::Opacity::GROUP, Effect::PictureInPicture::GROUP};
    });
}

ChromaKeyControlEditor::~ChromaKeyControlEditor() = default;

void ChromaKeyControlEditor::retranslate()
{
    form->retranslateUi(this);
}

bool ChromaKeyControlEditor::validateCache(Effect::ChromaKey const* key) const
{
    if (key != nullptr && held != nullptr && isEqual(*key, *held))
        return true;
    // A const call that still replaces the mutable copy: asking twice about the same changed key
    // gives false, then true. A null key never matches, so a clip without a key gets the default
    // values on each load.
    held.reset(ClipEffects::clone(key));
    return false;
}

void ChromaKeyControlEditor::showEvent(QShowEvent* event)
{
    AbstractSceneEffectTool::showEvent(event);
    autoPick = true;
}

void ChromaKeyControlEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && isEnabled())
        autoPick = true;
    AbstractSceneEffectTool::changeEvent(event);
}

void ChromaKeyControlEditor::load()
{
    Zanvel::Gui::WidgetColorPickerButton* const picker = form->colorPicker;
    SceneHelper* const helper = sceneHelper();
    QGraphicsScene* const scene = helper != nullptr ? helper->scene() : nullptr;
    // Done before the cache check, so that an unchanged key cannot keep the picker without its
    // view; a scene may have no view yet, and a later load then tries again.
    if (picker->targetWidget() == nullptr && scene != nullptr && !scene->views().isEmpty())
        picker->setTargetWidget(scene->views().first());

    auto const* const key = dynamic_cast<Effect::ChromaKey const*>(getCurrentEffect());
    if (validateCache(key))
        return;
    {
        // The setters below fire the signals wired to scheduleApply; the lock covers them so that
        // showing a key does not count as a user's change.
        Lock const lock(applyLock());
        Effect::ChromaKey const shown = key != nullptr ? *key : Effect::ChromaKey();
        picker->setColor(QColor(static_cast<QRgb>(shown.color)));
        form->toleranceSlider->setValue(shown.hueTolerance);
        form->noiseSlider->setValue(shown.noiseLevel);
    }
    // The zero timer starts the picking from the event loop, after this load has returned; with
    // the picker as context it lapses if the picker is destroyed first.
    if (key == nullptr && autoPick)
        QTimer::singleShot(0, picker, &Zanvel::Gui::WidgetColorPickerButton::startPicking);
    autoPick = false;
}

// Every apply writes: the key has no frame to compare.
void ChromaKeyControlEditor::apply()
{
    if (currentClip() == nullptr)
        return;
    auto* const key = new Effect::ChromaKey;
    key->color = form->colorPicker->color().rgb();
    key->hueTolerance = form->toleranceSlider->value();
    key->noiseLevel = form->noiseSlider->value();
    // The copy is taken before the key is handed on, so the load that brings this key back finds
    // it equal and leaves the controls alone.
    held.reset(ClipEffects::clone(key));
    appendEffect(key);
}

void ChromaKeyControlEditor::reset()
{
    form->colorPicker->stopPicking();
    held.reset();
}

void ChromaKeyControlEditor::onClipsAboutToBeChanged(ClipSet const& from, ClipSet const& to)
{
    form->usageLabel->setVisible(to.empty());
    if (from != to)
        autoPick = true;
}
