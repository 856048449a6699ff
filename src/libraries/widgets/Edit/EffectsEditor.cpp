/*
 * Lists the effects handed to the popup and removes the selected kinds from the observed clip.
 * Each list row carries its effect's kind as a number, and removal compares these numbers with the
 * clip's current effects instead of using the pointers the list was filled from. The observed clip
 * lives in the records of the view base, from which editedClip() fetches it.
 */
#include "Edit/EffectsEditor.h"

#include "ui_EffectsEditor.h"

#include "EditorCollection/Translator.h"
#include "Effect/Object.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Zanvel/Util/WidgetLook.h"

#include <QEvent>

#include <algorithm>
#include <set>

void EffectsEditor::showEditor(Timeline::Clip const* clip, std::deque<Effect::Object const*> const& effects,
                               QPoint position)
{
    auto* const editor = new EffectsEditor(clip, effects);
    editor->show();
    editor->move(position);
}

EffectsEditor::EffectsEditor(Timeline::Clip const* clip, std::deque<Effect::Object const*> const& shown)
    : Message::Details::Agent("EffectsEditor")
    , form(new Ui::EffectsEditor)
    , effects(shown)
{
    // Nobody keeps a pointer to the popup that showEditor() creates, so closing it must also free
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    form->setupUi(this);
    Zanvel::Util::RemoveMacFocusBorder(form->effectList);
    if (clip)
        clipObserve(clip);
    fillList();
}

EffectsEditor::~EffectsEditor()
{
    delete form;
}

void EffectsEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        form->retranslateUi(this);
        // The rows hold translated text and have to be built again, which drops the selection.
        fillList();
    }
    QWidget::changeEvent(event);
}

// A clip that is gone takes the popup with it.
void EffectsEditor::clipRemoved(Timeline::Clip const*)
{
    close();
}

void EffectsEditor::onSelectionChanged()
{
    form->removeButton->setEnabled(!form->effectList->selectedItems().isEmpty());
}

// Every effect of a selected kind goes, from the clip's list as it is now; one change of the
// clip.
void EffectsEditor::removeSelected()
{
    // A set, since two rows may be of one kind. Selecting one of two effects with the same id
    // removes both.
    std::set<int> kinds;
    for (QListWidgetItem const* item : form->effectList->selectedItems())
        kinds.insert(item->data(Qt::UserRole).toInt());
    if (Timeline::Clip const* const clip = editedClip())
    {
        std::deque<Effect::Object const*> kept = clip->effects;
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&kinds](Effect::Object const* effect) {
                                      // Null entries match no kind and stay in the clip's list.
                                      return effect && kinds.count(static_cast<int>(effect->id)) != 0;
                                  }),
                   kept.end());
        // The chain's scope ends before close() is called below.
        Message::View<Timeline::Clip>::SetterChain chain = clipChange(clip);
        chain->effects = kept;
    }
    close();
}

void EffectsEditor::fillList()
{
    form->effectList->clear();
    for (Effect::Object const* effect : effects)
    {
        if (!effect)
            continue;
        auto* const item = new QListWidgetItem(Translator::translate(effect->tag));
        item->setData(Qt::UserRole, static_cast<int>(effect->id));
        form->effectList->addItem(item);
    }
    form->removeButton->setEnabled(false);
}

Timeline::Clip const* EffectsEditor::editedClip() const
{
    if (records.empty())
        return nullptr;
    Timeline::Clip const* const clip = records.begin()->first;
    // An observed clip counts only while its timeline still lists it.
    return clip->timeline && clip->timeline->clips.count(clip) != 0 ? clip : nullptr;
}
