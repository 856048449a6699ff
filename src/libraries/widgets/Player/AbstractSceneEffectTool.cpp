/*
 * Runs the life of an effect edit on the player's scene, from showing the panel to giving the
 * scene back. Showing the panel enables the controller and hiding it disables it; in between, the
 * scene editor's load, apply and reset signals lead to the tool's own methods. Control and handle
 * changes pass through scheduleApply(), which drops them while the apply lock is held. Effects are
 * read from the current clip directly but changed only through a clip change of the timeline
 * agent.
 */
#include "Player/AbstractSceneEffectTool.h"

#include "Player/SceneFrame.h"

#include "Composition/Range.h"
#include "Effect/Crop.h"
#include "Effect/Mask.h"
#include "Effect/Object.h"
#include "Effect/Opacity.h"
#include "Effect/PictureInPicture.h"
#include "Effect/Zoom.h"
#include "ResizeDecorator.h"
#include "SceneHelper.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Types/Image.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include <QGraphicsScene>

#include <memory>
#include <set>
#include <utility>

// The clip filter calls canAccept(), which reads timelineAgent, so the agent has to be declared
// before clipAccess. The scene editor likewise needs the controller, and the tracker needs both.
AbstractSceneEffectTool::AbstractSceneEffectTool(QSet<int> const& types, QWidget* parent)
    : Message::Details::Agent("AbstractSceneEffectTool")
    , ToolPanel(parent)
    , effectTypes(types)
    , timelineAgent("AbstractSceneEffectToolAgent")
    , clipAccess(timelineAgent, [this](ClipSet const& clips) { return canAccept(clips); })
    , editController(clipAccess, false, nullptr)
    , editor(editController, &editController, clipAccess)
    , tracker(editor.sceneClient(), &editController, nullptr)
{
    // While an edit is open the background follows the play head.
    connect(&tracker, &EditPlaybackTracker::playbackPositionChanged, &editor, &SceneEditor::scheduleBackground);
    connect(&editor, &AbstractEditor::load, this, &AbstractSceneEffectTool::onSceneEditorLoad);
    connect(&editor, &AbstractEditor::apply, this, [this] { apply(); });
    connect(&editor, &AbstractEditor::reset, this, &AbstractSceneEffectTool::onSceneEditorReset);
    connect(&clipAccess, &ClipAccess::clipsChanged, this, &ToolPanel::stateChanged);
    // Runs within the emit itself, so the panel's enabled state and the scene client are up to
    // date before the emitter continues.
    connect(&clipAccess, &ClipAccess::clipsChanged, this, &AbstractSceneEffectTool::onClipsChanged,
            Qt::DirectConnection);
    connect(sceneClient(), &Zanvel::Util::ExclusiveClient::intercepted, this, &AbstractSceneEffectTool::done);
    // Every way of ending an edit passes through the controller, so completed() is emitted here
    // and not in done() or hideEvent().
    connect(&editController, &EditController::enableChanged, this, [this](bool enabled) {
        if (!enabled)
            emit completed();
    });
    connect(&editor, &SceneEditor::sceneBecomeUnavailable, this, &AbstractSceneEffectTool::done);
}

AbstractSceneEffectTool::~AbstractSceneEffectTool() = default;

bool AbstractSceneEffectTool::isApplied() const
{
    return getCurrentEffect() != nullptr;
}

bool AbstractSceneEffectTool::canAccept(ClipSet const& clips) const
{
    // The order matters: the size check makes begin() valid, and holds() is asked before the type
    // is read, so a clip that the timeline does not hold is not dereferenced.
    return timelineAgent.timeline() != nullptr && clips.size() == 1 && timelineAgent.holds(*clips.begin())
        && (*clips.begin())->type == Timeline::Clip::VideoClip;
}

Timeline::Clip const* AbstractSceneEffectTool::currentClip() const
{
    return clipAccess.firstClip();
}

Effect::Object const* AbstractSceneEffectTool::getCurrentEffect() const
{
    Timeline::Clip const* const clip = currentClip();
    if (clip == nullptr)
        return nullptr;
    for (Effect::Object const* effect : clip->effects)
    {
        if (effect != nullptr && effectTypes.contains(static_cast<int>(effect->id)))
            return effect;
    }
    return nullptr;
}

void AbstractSceneEffectTool::enablePersistentScene(bool enabled)
{
    persistentScene = enabled;
}

void AbstractSceneEffectTool::clear()
{
    Timeline::Clip const* const clip = currentClip();
    if (clip == nullptr)
        return;
    // Matches are collected first because removing an effect while walking clip->effects could
    // invalidate the loop. The set also keeps an effect that is listed twice from being removed
    // twice. With one tool kind A and the effects A, B, A, both A effects go and B stays.
    std::set<Effect::Object const*> mine;
    for (Effect::Object const* effect : clip->effects)
    {
        if (effect != nullptr && effectTypes.contains(static_cast<int>(effect->id)))
            mine.insert(effect);
    }
    // Leaves before a clip change is opened, so clearing a clip without such effects changes
    // nothing.
    if (mine.empty())
        return;
    TimelineAgent::ClipChain change = timelineAgent.clipChange(clip);
    for (Effect::Object const* effect : mine)
        change->removeEffect(effect);
}

void AbstractSceneEffectTool::scheduleApply()
{
    if (!applyGuard.isLocked())
        editController.scheduleApply();
}

void AbstractSceneEffectTool::done()
{
    editController.disable();
}

// While the apply lock is held, scheduleApply() requests nothing and this only ends the edit.
void AbstractSceneEffectTool::doneApply()
{
    scheduleApply();
    done();
}

void AbstractSceneEffectTool::showEvent(QShowEvent* event)
{
    ToolPanel::showEvent(event);
    editController.enable();
}

void AbstractSceneEffectTool::hideEvent(QHideEvent* event)
{
    editController.disable();
    ToolPanel::hideEvent(event);
}

QSizeF AbstractSceneEffectTool::sceneSize()
{
    SceneHelper* const helper = sceneHelper();
    QGraphicsScene const* const scene = helper != nullptr ? helper->scene() : nullptr;
    return scene != nullptr ? scene->sceneRect().size() : QSizeF();
}

ResizeDecorator* AbstractSceneEffectTool::showFrame(SceneFrame& frame, QRectF const& rect, bool preserveAspect,
                                                   bool selected)
{
    ResizeDecorator* const decorator = frame.show(sceneHelper(), rect, preserveAspect, selected);
    if (decorator == nullptr)
        return nullptr;
    connect(decorator, &ResizeDecorator::itemResized, this, &AbstractSceneEffectTool::scheduleApply);
    connect(decorator, &ResizeDecorator::itemMoved, this, &AbstractSceneEffectTool::scheduleApply);
    return decorator;
}

void AbstractSceneEffectTool::answerBackgroundRequests(BackgroundGroups groups)
{
    // The handler keeps its own copy of `groups` and asks it anew for each request, so the answer
    // can depend on the clip's track. A clip without a range is answered with a null picture, so
    // the scene editor still gets a reply.
    connect(&editor, &SceneEditor::backgroundRequest, this,
            [this, groups = std::move(groups)](Timeline::Clip const* clip, Media::Time) {
                Types::Image const* const picture =
                    clip->range != nullptr
                        ? requestSnapshot(clip->range, SceneEditor::clipEditTime(clip), groups(clip), false)
                        : nullptr;
                editor.onBackgroundRequested(picture);
            });
}

void AbstractSceneEffectTool::appendEffect(Effect::Object* effect)
{
    // Owns the effect until the clip takes it, so the early return below deletes it. The caller
    // must not use the pointer afterwards in either case.
    std::unique_ptr<Effect::Object> written(effect);
    Timeline::Clip const* const clip = currentClip();
    if (clip == nullptr)
        return;
    TimelineAgent::ClipChain change = timelineAgent.clipChange(clip);
    change->effects.push_back(written.release());
}

bool AbstractSceneEffectTool::isOnOverlayTrack(Timeline::Clip const* clip)
{
    // A clip without a document, or one its document has no timing for, counts as not on the
    // overlay track.
    Timeline::ClipTiming const* const timing = clip->timeline != nullptr ? clip->timeline->timingOf(clip) : nullptr;
    return timing != nullptr && timing->track == Timeline::OverlayTrack;
}

// Has the signature of BackgroundGroups, so a tool can pass it straight to
// answerBackgroundRequests().
std::set<unsigned int> AbstractSceneEffectTool::framingGroups(Timeline::Clip const* clip)
{
    std::set<unsigned int> groups = {Effect::Crop::GROUP, Effect::Mask::GROUP, Effect::Opacity::GROUP,
                                     Effect::Zoom::GROUP};
    if (isOnOverlayTrack(clip))
        groups.insert(Effect::PictureInPicture::GROUP);
    return groups;
}

void AbstractSceneEffectTool::onSceneEditorLoad()
{
    // The scene is claimed before the tool's load(), which may put items on it. With the
    // persistent scene off, a tool has to claim it itself.
    if (persistentScene)
        sceneClient()->use();
    load();
}

void AbstractSceneEffectTool::onSceneEditorReset()
{
    // A reset can also come while the edit stays enabled; the scene is then kept. It is given up
    // only once the controller is disabled, and before the tool drops its own state.
    if (!editController.isEnabled())
        sceneClient()->finalize();
    reset();
}

void AbstractSceneEffectTool::onClipsChanged(ClipSet const& clips)
{
    // A selection the tool cannot edit arrives here as an empty set, which greys out the panel and
    // releases the scene.
    setEnabled(!clips.empty());
    if (clips.empty())
        sceneClient()->finalize();
}
