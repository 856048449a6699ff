// The commands of the timeline scene: the actions behind its context menu, which the window
// also reads for hotkeys and availability, and the menu itself.

#include "Timeline/TimelineScene.h"

#include "Timeline/ClipItem.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TransitionItem.h"

#include "Timeline/Object.h"

#include <QAction>
#include <QCoreApplication>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>

#include <vector>

namespace {

// Marks a property the action does not carry.
char const* const none = "EMPTY";

// One row describes one menu action: createActions turns the rows into QAction objects, and
// retranslateActions goes through them again for the texts. The strings are literals, so the rows
// own nothing.
struct ActionKind
{
    TimelineScene::MenuAction key;
    // Two entries may share a slot: both delete entries run actionRemove and both property entries
    // run actionProperties, so the slot is not told which entry was chosen.
    void (TimelineScene::*slot)();
    // Becomes a dynamic property of the action; the marker in none leaves the property unset,
    // which a reader sees as an invalid QVariant.
    char const* hotkeyTag;
    char const* condition;
    // The untranslated source text. QT_TRANSLATE_NOOP only marks it for extraction; its context
    // must match the one retranslateActions passes, or the lookup finds no translation.
    char const* text;
};

// Every MenuAction needs a row here: fillContextMenu and retranslateActions look actions up by
// key, and the map yields null for a key that was never inserted. The order of the rows does not
// order the menu.
ActionKind const actionKinds[] = {
    {TimelineScene::ActionProperties, &TimelineScene::actionProperties, none, "inspector",
     QT_TRANSLATE_NOOP("TimelineScene", "Properties")},
    {TimelineScene::ActionTogglePlaying, &TimelineScene::actionTogglePlaying, none, "composition",
     QT_TRANSLATE_NOOP("TimelineScene", "Play / Pause")},
    {TimelineScene::ActionPlayAll, &TimelineScene::actionPlayAll, none, "composition",
     QT_TRANSLATE_NOOP("TimelineScene", "Play All")},
    {TimelineScene::ActionSplit, &TimelineScene::actionSplit, "split", "split",
     QT_TRANSLATE_NOOP("TimelineScene", "Split")},
    {TimelineScene::ActionCopy, &TimelineScene::actionCopy, "copy", "selection",
     QT_TRANSLATE_NOOP("TimelineScene", "Copy")},
    {TimelineScene::ActionCut, &TimelineScene::actionCut, "cut", "selection", QT_TRANSLATE_NOOP("TimelineScene", "Cut")},
    {TimelineScene::ActionPaste, &TimelineScene::actionPaste, "paste", "paste",
     QT_TRANSLATE_NOOP("TimelineScene", "Paste")},
    {TimelineScene::ActionRemove, &TimelineScene::actionRemove, "delete", "selection",
     QT_TRANSLATE_NOOP("TimelineScene", "Delete")},
    {TimelineScene::ActionFileInfo, &TimelineScene::actionFileInfo, none, "selection",
     QT_TRANSLATE_NOOP("TimelineScene", "File information")},
    {TimelineScene::ActionEditTitle, &TimelineScene::actionEditTitle, none, "selection",
     QT_TRANSLATE_NOOP("TimelineScene", "Edit title")},
    {TimelineScene::ActionDetectBeats, &TimelineScene::actionDetectBeats, none, "beatdetection",
     QT_TRANSLATE_NOOP("TimelineScene", "Detect Audio Beats")},
    {TimelineScene::ActionRemoveBeats, &TimelineScene::actionRemoveBeats, none, "beatdetection",
     QT_TRANSLATE_NOOP("TimelineScene", "Remove Beats")},
    {TimelineScene::ActionRemoveTransition, &TimelineScene::actionRemove, "delete", none,
     QT_TRANSLATE_NOOP("TimelineScene", "Delete transition")},
    {TimelineScene::ActionTransitionProperties, &TimelineScene::actionProperties, none, none,
     QT_TRANSLATE_NOOP("TimelineScene", "Transition properties")},
    {TimelineScene::ActionRemoveAllTransitions, &TimelineScene::actionRemoveAllTransitions, none, none,
     QT_TRANSLATE_NOOP("TimelineScene", "Delete all transitions")},
};

} // namespace

// The actions start without text, which retranslateActions supplies afterwards. Meant to run once:
// a second run would replace the map entries while the earlier actions stayed alive as children of
// the scene.
void TimelineScene::createActions()
{
    for (ActionKind const& kind : actionKinds)
    {
        auto* const action = new QAction(this);
        connect(action, &QAction::triggered, this, kind.slot);
        // Compares the characters, not the pointers, so the result does not depend on whether
        // equal literals share an address.
        if (qstrcmp(kind.hotkeyTag, none) != 0)
            action->setProperty("hotkeyTag", QString::fromLatin1(kind.hotkeyTag));
        if (qstrcmp(kind.condition, none) != 0)
            action->setProperty("condition", QString::fromLatin1(kind.condition));
        actions.insert(kind.key, action);
    }
}

// Needs createActions to have run, since the looked-up action is used without a null test.
void TimelineScene::retranslateActions()
{
    for (ActionKind const& kind : actionKinds)
        actions.value(kind.key)->setText(QCoreApplication::translate("TimelineScene", kind.text));
}

// A press outside the clips (on the headers or the scroll bars) and a running edit get no menu.
// The item under the pointer becomes the selection unless it is selected already.
void TimelineScene::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (editInProgress() || !visibleClipsArea().contains(event->scenePos()))
        return;
    QGraphicsScene::contextMenuEvent(event);
    // The view's transform is needed to hit items that ignore the zoom correctly. The result is
    // null over empty space, which the casts below pass on as null.
    QGraphicsItem* const hit = itemAt(event->scenePos(), view->transform());
    QGraphicsItem* found = dynamic_cast<TransitionItem*>(hit);
    auto* clipItem = dynamic_cast<ClipItem*>(hit);
    // The pointer may be over a child drawn on a clip, so the direct parent is tried too, one
    // level only. A transition is left out here, so that it keeps its own menu instead of getting
    // that of a parent clip.
    if (!clipItem && !found && hit)
        clipItem = dynamic_cast<ClipItem*>(hit->parentItem());
    if (clipItem)
        found = clipItem;
    // An item that is already selected leaves the selection alone: with three clips selected, a
    // press on one of them keeps all three for the commands that follow.
    if (found && !found->isSelected())
    {
        if (!selectedItems().isEmpty())
            clearSelection();
        found->setSelected(true);
    }
    // Set before the menu is filled, because both fillContextMenu and the slots read it through
    // contextMenuClip. It stays null for a transition and for empty space.
    contextClip = clipItem ? clipItem->clip : nullptr;
    // The menu only borrows the actions, whose parent is the scene, so they survive its
    // destruction and serve the next menu.
    QMenu menu;
    if (fillContextMenu(&menu, found))
        menu.exec(event->screenPos());
    // The chosen slot has run by the time exec returns. From here on, slots that depend on the
    // clip under the menu do nothing if their action is triggered otherwise.
    contextClip = nullptr;
}

// The transition's entries only when the menu opens on the selected transition: a press on
// empty space while a transition is selected offers what empty space offers.
bool TimelineScene::fillContextMenu(QMenu* menu, QGraphicsItem* item)
{
    auto const add = [this, menu](std::initializer_list<MenuAction> keys) {
        for (MenuAction key : keys)
            menu->addAction(actions.value(key));
    };
    Timeline::Clip const* const clip = contextMenuClip();
    // The null test matters: over empty space with no transition selected both pointers are null
    // and would compare equal.
    if (selectedTransition && item == selectedTransition)
    {
        add({ActionTransitionProperties});
        menu->addSeparator();
        add({ActionTogglePlaying});
        menu->addSeparator();
        add({ActionRemoveTransition, ActionRemoveAllTransitions});
    }
    else if (clip)
    {
        if (clip->type == Timeline::Clip::TitleClip)
            add({ActionEditTitle});
        // The two beat entries exclude each other: a clip with a rhythm offers removal, one
        // without offers detection.
        if (!clip->broken && clip->type == Timeline::Clip::AudioClip)
            add({clip->rhythm ? ActionRemoveBeats : ActionDetectBeats});
        // For a clip that got no entry above, this separator comes first, and QMenu by default
        // hides leading separators.
        menu->addSeparator();
        add({ActionTogglePlaying});
        menu->addSeparator();
        add({ActionSplit});
        menu->addSeparator();
        add({ActionCopy, ActionCut, ActionPaste, ActionRemove});
        if (clip->file)
        {
            menu->addSeparator();
            add({ActionFileInfo});
        }
    }
    else
    {
        add({ActionTogglePlaying, ActionPlayAll});
        menu->addSeparator();
        add({ActionPaste});
    }
    return !menu->isEmpty();
}

// The menu runs its own event loop: the document may have lost the clip meanwhile.
Timeline::Clip const* TimelineScene::contextMenuClip() const
{
    Timeline::Object const* const document = timeline();
    return contextClip && document && document->timingOf(contextClip) ? contextClip : nullptr;
}

// The inspector is asked for by the clip that owns the transition. Without a selected transition
// nothing is emitted.
void TimelineScene::actionProperties()
{
    if (selectedTransition)
        emit transitionInspectorRequested(selectedTransition->ownerItem()->clip);
}

void TimelineScene::actionTogglePlaying()
{
    emit playbackToggleRequested();
}

void TimelineScene::actionPlayAll()
{
    clearSelection();
    emit playbackPlayAllRequested(true);
}

void TimelineScene::actionSplit()
{
    emit splitRequested();
}

void TimelineScene::actionCopy()
{
    copy();
}

void TimelineScene::actionCut()
{
    cut();
}

void TimelineScene::actionPaste()
{
    paste();
}

void TimelineScene::actionRemove()
{
    remove();
}

void TimelineScene::actionFileInfo()
{
    if (Timeline::Clip const* const clip = contextMenuClip(); clip && clip->file)
        emit fileInfoRequested(clip->file);
}

void TimelineScene::actionEditTitle()
{
    // The test is for an overlay, not for the clip type that the menu checked, so a title clip
    // without one emits nothing.
    if (Timeline::Clip const* const clip = contextMenuClip(); clip && clip->overlay)
        emit clipEditRequested(clip);
}

void TimelineScene::actionDetectBeats()
{
    if (Timeline::Clip const* const clip = contextMenuClip(); clip && clip->type == Timeline::Clip::AudioClip)
        emit beatDetectionRequested(clip);
}

void TimelineScene::actionRemoveBeats()
{
    Timeline::Clip const* const clip = contextMenuClip();
    if (!clip || clip->type != Timeline::Clip::AudioClip || editLocked())
        return;
    // With the rhythm null, the next menu on this clip offers detection again.
    clipChange(clip)->rhythm = nullptr;
}

// Every transition goes in one undo step: the clips lose their transitions, the document their
// transition durations.
void TimelineScene::actionRemoveAllTransitions()
{
    Timeline::Object const* const document = timeline();
    if (!document || editLocked())
        return;
    // Collected first, so that the edits below do not run while the document's clips are being
    // iterated.
    std::vector<Timeline::Clip const*> withTransition;
    for (auto const& entry : document->clips)
    {
        if (entry.first->transition)
            withTransition.push_back(entry.first);
    }
    // Leaves before inOneStep, so a document without transitions starts no undo step.
    if (withTransition.empty())
        return;
    inOneStep([this, document, &withTransition] {
        // One chain takes the duration changes of all the clips, while each clip's own change goes
        // through clipChange.
        Message::View<Timeline::Object>::SetterChain chain(*this, document);
        for (Timeline::Clip const* clip : withTransition)
        {
            clipChange(clip)->transition = nullptr;
            chain->clips[clip].transitionDuration = 0;
        }
    });
}

// The clip loses its transition and the document its duration, in one undo step.
void TimelineScene::removeTransition(Timeline::Clip const* clip)
{
    Timeline::Object const* const document = timeline();
    // The clip must still have a timing in the current document, because its entry there is
    // written below.
    if (!clip || !document || !document->timingOf(clip))
        return;
    inOneStep([this, clip, document] {
        clipChange(clip)->transition = nullptr;
        Message::View<Timeline::Object>::SetterChain chain(*this, document);
        chain->clips[clip].transitionDuration = 0;
    });
}
