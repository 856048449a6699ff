/*
 * Offers the overlay modes in a combo box and turns the chosen mode editor's settings into an
 * effect of the current clip. The effect id ties the parts together: it is the key in `editors`
 * and the user data of the combo box items. load() selects the mode of the clip's effect, and
 * onModeChanged() then shows that editor's pages and hands it the effect. In the other direction
 * an editor's change asks for an apply through scheduleApply(), and apply() takes a new effect
 * from the editor's store().
 */
#include "Player/PiPEditor.h"

#include "Player/CutawayEditor.h"
#include "Player/PictureInPictureEditor.h"
#include "Player/SideBySideEditor.h"
#include "ui_PiPEditor.h"

#include "Composition/Range.h"
#include "Effect/Cutaway.h"
#include "Effect/PictureInPicture.h"
#include "Effect/SideBySide.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include <QCoreApplication>
#include <QEvent>

#include <map>

namespace {

// The untranslated name of each mode.
std::map<int, char const*> const modeNames = {
    {Effect::PictureInPicture::ID, QT_TRANSLATE_NOOP("PiPEditor", "Picture in picture")},
    {Effect::SideBySide::ID, QT_TRANSLATE_NOOP("PiPEditor", "Side by side")},
    {Effect::Cutaway::ID, QT_TRANSLATE_NOOP("PiPEditor", "Cutaway")},
};

} // namespace

PiPEditor::PiPEditor(QWidget* parent)
    : Message::Details::Agent("PiPEditor")
    , AbstractPlayerPanel(parent)
    , ui(new Ui::PiPEditor)
{
    ui->setupUi(this);
    addModeEditors();
    // The keys of a QMap come in ascending order, so the items are sorted by effect id. Their
    // texts stay empty until retranslate() fills them in.
    for (int mode : editors.keys())
        ui->modeComboBox->addItem(QIcon(), QString(), mode);
    retranslate();
    for (AbstractEffectEditor* editor : editors)
    {
        if (QWidget* const page = editor->topPage())
            ui->topStackedWidget->addWidget(page);
        if (QWidget* const page = editor->bottomPage())
            ui->bottomStackedWidget->addWidget(page);
        connect(editor, &AbstractEffectEditor::changed, this, &PiPEditor::scheduleApply);
    }
    // Connected last: the first addItem() moves the current index from -1 to 0, which would
    // otherwise run onModeChanged() during construction.
    connectForm();
}

PiPEditor::~PiPEditor() = default;

void PiPEditor::addModeEditors()
{
    editors.insert(Effect::PictureInPicture::ID, new PictureInPictureEditor(sceneEditor.sceneClient(), this));
    editors.insert(Effect::SideBySide::ID, new SideBySideEditor(this));
    editors.insert(Effect::Cutaway::ID, new CutawayEditor(this));
}

void PiPEditor::connectForm()
{
    connect(ui->pushButtonUndo, &QToolButton::clicked, this, &PiPEditor::undoRequested);
    connect(ui->pushButtonApply, &QToolButton::clicked, this, &PiPEditor::done);
    connect(ui->modeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &PiPEditor::onModeChanged);
    // Each editor gets the new helper, not just the current one, so a later change of mode finds
    // it already set.
    connect(&sceneEditor, &SceneEditor::sceneHelperChanged, this, [this](SceneHelper*, SceneHelper* helper) {
        for (AbstractEffectEditor* editor : editors)
            editor->sceneHelper = helper;
    });
    connect(&sceneEditor, &SceneEditor::backgroundRequest, this, &PiPEditor::answerBackground);
}

// The picture below the overlay clip: every clip but this one, at the clips' level.
void PiPEditor::answerBackground(Timeline::Clip const* clip, long long time)
{
    Types::Image const* picture = nullptr;
    // Without a clip or timeline the request is still answered, with a null picture.
    if (clip != nullptr && clip->timeline != nullptr)
        picture = requestSnapshot(clip->timeline, time, Composition::CompositionSnapshotRequest::Clips, {clip->range});
    sceneEditor.onBackgroundRequested(picture);
}

// Looked up without throwing: a clip its document no longer holds is not accepted.
bool PiPEditor::canAccept(Timeline::Clip const* clip) const
{
    if (clip == nullptr || clip->timeline == nullptr)
        return false;
    Timeline::ClipTiming const* const timing = clip->timeline->timingOf(clip);
    return timing != nullptr && timing->track == Timeline::OverlayTrack;
}

Effect::Object const* PiPEditor::getCurrentEffect() const
{
    Timeline::Clip const* const clip = currentClip();
    if (clip == nullptr)
        return nullptr;
    for (Effect::Object const* effect : clip->effects)
    {
        if (effect != nullptr && editors.contains(int(effect->id)))
            return effect;
    }
    return nullptr;
}

void PiPEditor::retranslate()
{
    for (int i = 0; i < ui->modeComboBox->count(); ++i)
    {
        // Names are found by the id in the item data, not by position, so the order of modeNames
        // does not matter.
        auto const name = modeNames.find(ui->modeComboBox->itemData(i, Qt::UserRole).toInt());
        if (name != modeNames.end())
            ui->modeComboBox->setItemText(i, QCoreApplication::translate("PiPEditor", name->second));
    }
    ui->modeComboBox->adjustSize();
    for (AbstractEffectEditor* editor : editors)
        editor->retranslate();
}

void PiPEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        ui->retranslateUi(this);
        // The mode names were added in code, so the generated retranslateUi() does not know them.
        retranslate();
    }
    QWidget::changeEvent(event);
}

void PiPEditor::showPage(QStackedWidget* stack, QWidget* page)
{
    // A mode without a page hides the stack instead of leaving the former mode's page visible. For
    // picture in picture, bottomPage() is null and the bottom stack disappears.
    if (page != nullptr)
        stack->setCurrentWidget(page);
    stack->setVisible(page != nullptr);
}

// The mode changes only while the panel holds the player.
void PiPEditor::onModeChanged(int index)
{
    if (!playerEditor.playerClient()->isInUse())
        return;
    AbstractEffectEditor* const editor = editors.value(ui->modeComboBox->itemData(index, Qt::UserRole).toInt());
    if (editor == nullptr)
        return;
    showPage(ui->topStackedWidget, editor->topPage());
    showPage(ui->bottomStackedWidget, editor->bottomPage());
    // An editor that stays current is not reset: it keeps its cache, and its load() can then skip
    // an effect it already shows.
    if (currentEditor != nullptr && currentEditor != editor)
        currentEditor->reset();
    currentEditor = editor;
    if (Timeline::Clip const* const clip = currentClip())
    {
        // An effect of another mode is passed as null. After a switch from side by side to picture
        // in picture the clip still has the old effect; the new editor would ignore that foreign
        // type, but with null it shows its defaults.
        Effect::Object const* effect = getCurrentEffect();
        if (effect != nullptr && editors.value(int(effect->id)) != editor)
            effect = nullptr;
        editor->load(clip, effect);
    }
    scheduleApply();
}

void PiPEditor::load()
{
    Effect::Object const* const effect = getCurrentEffect();
    if (effect == nullptr)
        return;
    int const index = ui->modeComboBox->findData(int(effect->id), Qt::UserRole, Qt::MatchExactly);
    // setCurrentIndex() emits nothing when the index stays the same, so in that case the handler
    // is called directly; otherwise the signal calls it.
    if (index == ui->modeComboBox->currentIndex())
        onModeChanged(index);
    else
        ui->modeComboBox->setCurrentIndex(index);
}

// The new effect takes the place of the clip's former one of the two-track group.
void PiPEditor::apply()
{
    Timeline::Clip const* const clip = currentClip();
    // The mode comes from the combo box rather than from currentEditor, which reset() sets to
    // null.
    AbstractEffectEditor* const editor = editors.value(ui->modeComboBox->currentData(Qt::UserRole).toInt());
    if (clip == nullptr || editor == nullptr)
        return;
    // Called only after both checks, because store() allocates a new effect that has to be handed
    // on.
    Effect::Object* const effect = editor->store();
    timelineAgent.clipChange(clip)->effects.push_back(effect);
}

void PiPEditor::reset()
{
    currentEditor = nullptr;
    for (AbstractEffectEditor* editor : editors)
        editor->reset();
}
