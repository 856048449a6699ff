#pragma once

#include "Player/AbstractPlayerPanel.h"
#include "Player/OverlayState.h"

#include "Composition/SnapshotConsumer.h"
#include "SelectionGroup.h"

#include <QGraphicsItem>

#include <map>
#include <memory>

class AbstractItemEditor;

namespace Ui {
class OverlayPresetEditor;
} // namespace Ui

// The player panel that edits a title clip: every element of its preset is on the player's
// edit scene in handles, made and kept by one item editor per element; the strip shows the
// clip's duration and animation speed, and the font and colour pages of the selected element.
// It keeps the state it last loaded or applied, so that its own apply coming back rebuilds
// nothing; another state updates the editors in place when the elements keep their number and
// types, and rebuilds them otherwise. Elements of a kind no editor knows are carried through, and
// so is an element its editor still stores as it did right after the load: opening a title, and
// the apply of the loaded values that follows, change nothing.
class OverlayPresetEditor
    : public AbstractPlayerPanel
    , public Composition::SnapshotConsumer
{
    Q_OBJECT

public:
    explicit OverlayPresetEditor(QWidget* parent);
    ~OverlayPresetEditor() override;

    bool canAccept(Timeline::Clip const* clip) const override;

    // The editor whose decorator holds the item; null for none.
    AbstractItemEditor* editorOf(QGraphicsItem* item) const;
    // The editors by the place of their element in the preset, counted from 1.
    std::map<int, AbstractItemEditor*> const& itemEditors() const { return editors; }

public slots:
    // Stacks the scene's items so that the smallest is on top.
    void updateZOrder();

protected:
    void load() override;
    void apply() override;
    void reset() override;
    void changeEvent(QEvent* event) override;

private:
    void connectForm();
    void answerBackground(Timeline::Clip const* clip, long long time);
    bool validateCache(OverlayState const* state) const;
    // Shows the state's elements: in place in the editors there are, or in new editors.
    void showElements(OverlayState const& state);
    AbstractItemEditor* makeEditor(int index, Overlay::Item const& element);
    void dropEditors();
    void showDurationAndSpeed(OverlayState const& state);
    // The element of the index as its editor stores it, the loaded one while it stores it as
    // it did after the load.
    Overlay::Item storedElement(int index, Overlay::Item const& shown) const;
    bool changesNothing(OverlayState const& state, Timeline::Clip const* clip) const;
    void onSelectionChanged(QSet<QGraphicsItem*> const& selection);

    std::unique_ptr<Ui::OverlayPresetEditor> ui;
    std::map<int, AbstractItemEditor*> editors;
    std::map<AbstractItemEditor*, int> editorIndexes;
    std::unique_ptr<OverlayState> cachedState;
    // The elements last shown, the ones without an editor included; null before a load.
    std::unique_ptr<OverlayState> shownState;
    // What each editor stored right after the load, by the index of its element.
    std::map<int, Overlay::Item> storedAtLoad;
    SelectionGroup selectionGroup{nullptr};
};
