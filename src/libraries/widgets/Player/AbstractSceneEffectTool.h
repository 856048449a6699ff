#pragma once

#include "Edit/ClipAccess.h"
#include "Edit/EditController.h"
#include "Edit/EditPlaybackTracker.h"
#include "Edit/SceneEditor.h"
#include "Edit/TimelineAgent.h"
#include "Edit/ToolPanel.h"

#include "Composition/SnapshotConsumer.h"
#include "Zanvel/RecursiveBoolLock.h"

#include <QSet>

#include <functional>
#include <mutex>
#include <set>

class ResizeDecorator;
class SceneFrame;
class SceneHelper;

namespace Effect {
class Object;
} // namespace Effect

namespace Zanvel {
namespace Util {
class ExclusiveClient;
} // namespace Util
} // namespace Zanvel

// The base of the tools-page panels that edit one kind of effect of the one selected video or
// image clip with handles on the player picture. It follows the selection, takes the player's
// edit scene for an edit and gives it back when the edit ends, puts the clip's frame (without
// the effects the tool leaves out) behind the handles, and calls load, apply and reset of the
// tool at the right moments. A tool writes its effect by appending a new one to the clip's
// list (see appendEffect); the timeline keeps the last effect of each group.
class AbstractSceneEffectTool
    : public ToolPanel
    , public Composition::SnapshotConsumer
{
    Q_OBJECT

public:
    using Lock = std::lock_guard<Zanvel::RecursiveBoolLock>;
    // The effect groups left out of the background picture of a clip.
    using BackgroundGroups = std::function<std::set<unsigned int>(Timeline::Clip const*)>;

    // `types` are the effect kinds (ids) the tool edits.
    AbstractSceneEffectTool(QSet<int> const& types, QWidget* parent);
    ~AbstractSceneEffectTool() override;

    bool isApplied() const override;
    bool canAccept(ClipSet const& clips) const override;

    // The clip edited now while the observed document holds it, else null.
    Timeline::Clip const* currentClip() const;
    // The first effect of the current clip of one of the tool's kinds, null when none.
    Effect::Object const* getCurrentEffect() const;

    // On (the default), every load takes the edit scene.
    void enablePersistentScene(bool enabled);
    bool persistentSceneEnabled() const { return persistentScene; }

    // What the tools page hands the project's document, playback and scene helper to.
    TimelineAgent& agent() { return timelineAgent; }
    ClipAccess& access() { return clipAccess; }
    ClipAccess const& access() const { return clipAccess; }
    EditController& controller() { return editController; }
    SceneEditor& sceneEditor() { return editor; }
    EditPlaybackTracker& playbackTracker() { return tracker; }

public slots:
    void clear() override;
    void scheduleApply();
    // Ends the edit.
    void done();
    // Writes what the controls show and ends the edit.
    void doneApply();

protected:
    virtual void load() = 0;
    virtual void apply() = 0;
    virtual void reset() = 0;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    SceneHelper* sceneHelper() { return editor.sceneHelper(); }
    Zanvel::Util::ExclusiveClient* sceneClient() { return editor.sceneClient(); }
    // Held while the tool pushes loaded values into its controls: no apply is scheduled then.
    Zanvel::RecursiveBoolLock& applyLock() { return applyGuard; }
    // The edit scene's width and height, empty without a scene.
    QSizeF sceneSize();

    // Puts the frame over `rect` (scene pixels) on the edit scene, its moves and resizes
    // scheduling an apply; null without a scene.
    ResizeDecorator* showFrame(SceneFrame& frame, QRectF const& rect, bool preserveAspect, bool selected);
    // Answers the scene editor's background requests with the clip's picture at the edit time,
    // without the effect groups that `groups` names for the clip.
    void answerBackgroundRequests(BackgroundGroups groups);
    // Appends the effect, which the clip's owner takes over, to the current clip's list in one
    // change request; without a current clip the effect is deleted.
    void appendEffect(Effect::Object* effect);
    // Whether the clip lies on the overlay track of its own document.
    static bool isOnOverlayTrack(Timeline::Clip const* clip);
    // The groups that decide which part of the clip's picture shows: crop, censor mask, opacity
    // and zoom, and on the overlay track the two-track group (picture in picture and the like).
    static std::set<unsigned int> framingGroups(Timeline::Clip const* clip);

private:
    void onSceneEditorLoad();
    void onSceneEditorReset();
    void onClipsChanged(ClipSet const& clips);

    Zanvel::RecursiveBoolLock applyGuard;
    QSet<int> const effectTypes;
    TimelineAgent timelineAgent;
    ClipAccess clipAccess;
    EditController editController;
    SceneEditor editor;
    EditPlaybackTracker tracker;
    bool persistentScene = true;
};
