#pragma once

#include "Edit/ClipAccess.h"
#include "Edit/EditController.h"
#include "Edit/EditPlaybackTracker.h"
#include "Edit/PlayerEditor.h"
#include "Edit/SceneEditor.h"
#include "Edit/TimelineAgent.h"

#include <QWidget>

namespace Timeline {
class Clip;
} // namespace Timeline

// The base of the panels in the strip above the player picture that edit one clip with handles
// on the player's edit scene. It owns the editor chain that decides when the panel loads,
// applies and resets: loading waits until the panel holds the player and the clip's picture is
// the scene's background; applies are merged 100 ms after the first change of a burst; the edit
// ends with the panel's finishing button, when another editor takes the player or the scene,
// when playback starts or the play head leaves the clip, and when the clip can no longer be
// edited. A panel edits exactly one clip: a set of several clips is refused as a whole.
//
// A subclass answers `canAccept`, `load`, `apply` and `reset`, answers the scene editor's
// `backgroundRequest`, takes the scene client before it puts items on the scene, calls
// `scheduleApply()` on every user change, and wires its Undo button to `undoRequested()` and
// its finishing button to `done()`. GUI thread only.
class AbstractPlayerPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AbstractPlayerPanel(QWidget* parent);
    ~AbstractPlayerPanel() override;

    // Whether the panel edits the clip; may be given null.
    virtual bool canAccept(Timeline::Clip const* clip) const = 0;

    // Starts editing the clip when the panel accepts it and its document holds it; else nothing.
    void edit(Timeline::Clip const* clip);
    // The edited clip, null when there is none or its document no longer holds it.
    Timeline::Clip const* currentClip() const;

    // The members of the chain, which the player edit widget hands the shared inputs to.
    TimelineAgent timelineAgent{"AbstractPlayerPanelAgent"};
    ClipAccess clipAccess;
    EditController editController;
    SceneEditor sceneEditor;
    PlayerEditor playerEditor;
    EditPlaybackTracker playbackTracker;

signals:
    void undoRequested();

public slots:
    void scheduleApply();
    // Gives the player back, which ends the edit.
    void done();

protected:
    // Fills the panel's controls and the edit scene from currentClip().
    virtual void load() = 0;
    // Sends the panel's edits to the model.
    virtual void apply() = 0;
    // Drops the panel's scene items and edit state.
    virtual void reset() = 0;

private:
    void wire();
};
