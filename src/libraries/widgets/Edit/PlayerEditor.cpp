/*
 * Forwards the chain's load, apply and reset as its own signals and ties the player's client to
 * the scene's.
 */
#include "Edit/PlayerEditor.h"

#include "Zanvel/Util/ExclusiveClient.h"

using Zanvel::Util::ExclusiveClient;

PlayerEditor::PlayerEditor(AbstractEditor& source, ClipAccess& access, ExclusiveClient* sceneClient)
    : ChainedEditor(source, access)
    , player(new ExclusiveClient(nullptr, this))
    , scene(sceneClient)
{
    // Without a scene client the player's client works alone. Otherwise an interception on either
    // side finalizes the other, as does another client at the scene or the player finishing.
    if (scene != nullptr)
    {
        connect(scene, &ExclusiveClient::intercepted, player, &ExclusiveClient::finalize);
        connect(scene, &ExclusiveClient::otherClientAppeared, player, &ExclusiveClient::finalize);
        connect(player, &ExclusiveClient::intercepted, scene, &ExclusiveClient::finalize);
        connect(player, &ExclusiveClient::finished, scene, &ExclusiveClient::finalize);
    }
}

PlayerEditor::~PlayerEditor() = default;

void PlayerEditor::setPlayerService(Zanvel::Util::ExclusiveService* service)
{
    player->setService(service);
}

void PlayerEditor::onLoad()
{
    emit load();
}

void PlayerEditor::onApply()
{
    emit apply();
}

void PlayerEditor::onReset()
{
    emit reset();
}
