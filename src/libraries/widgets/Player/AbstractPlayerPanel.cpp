/*
 * Connects the editor chain of a player panel to the subclass's load(), apply() and reset().
 * edit() offers a clip to clipAccess and enables the controller if it was accepted; the
 * controller's load signal then claims the player client. Losing or finishing with the player
 * disables the controller again, so done() only has to finalize that client.
 */
#include "Player/AbstractPlayerPanel.h"

#include "Zanvel/Util/ExclusiveClient.h"

using Zanvel::Util::ExclusiveClient;

// Each member is built from references to earlier ones, so their declaration order in the class
// matters. The filter calls the pure virtual canAccept() and must not run before the subclass is
// constructed. It checks the size first, which makes begin() valid.
AbstractPlayerPanel::AbstractPlayerPanel(QWidget* parent)
    : QWidget(parent)
    , clipAccess(timelineAgent,
                 [this](ClipSet const& clips) { return clips.size() == 1 && canAccept(*clips.begin()); })
    , editController(clipAccess, false, nullptr)
    , sceneEditor(editController, &editController, clipAccess)
    , playerEditor(sceneEditor, clipAccess, sceneEditor.sceneClient())
    , playbackTracker(playerEditor.playerClient(), &editController, nullptr)
{
    wire();
}

AbstractPlayerPanel::~AbstractPlayerPanel() = default;

void AbstractPlayerPanel::edit(Timeline::Clip const* clip)
{
    // A null clip still makes a set of one entry, so it reaches canAccept().
    clipAccess.setClips(ClipSet{clip});
    if (!clipAccess.currentClips().empty())
        editController.enable();
}

Timeline::Clip const* AbstractPlayerPanel::currentClip() const
{
    return clipAccess.firstClip();
}

void AbstractPlayerPanel::scheduleApply()
{
    editController.scheduleApply();
}

void AbstractPlayerPanel::done()
{
    playerEditor.playerClient()->finalize();
}

// In this order: the signals reach their receivers in the order of connection.
void AbstractPlayerPanel::wire()
{
    ExclusiveClient* const player = playerEditor.playerClient();
    connect(&playbackTracker, &EditPlaybackTracker::playbackPositionChanged, &sceneEditor,
            &SceneEditor::scheduleBackground);
    connect(&editController, &AbstractEditor::load, player, &ExclusiveClient::use);
    connect(&playerEditor, &AbstractEditor::load, this, [this] { load(); });
    connect(&playerEditor, &AbstractEditor::apply, this, [this] { apply(); });
    connect(&playerEditor, &AbstractEditor::reset, this, [this] { reset(); });
    connect(player, &ExclusiveClient::intercepted, &editController, &EditController::disable);
    connect(player, &ExclusiveClient::finished, &editController, &EditController::disable);
    connect(&clipAccess, &ClipAccess::clipsChanged, this, [this, player] {
        // A client that is not in use is left alone, so losing the clips outside an edit finalizes
        // nothing.
        if (clipAccess.currentClips().empty() && player->isInUse())
            player->finalize();
    });
    connect(&sceneEditor, &SceneEditor::sceneBecomeUnavailable, this, &AbstractPlayerPanel::done);
}
