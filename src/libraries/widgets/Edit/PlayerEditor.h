#pragma once

#include "Edit/ChainedEditor.h"

namespace Zanvel {
namespace Util {
class ExclusiveClient;
class ExclusiveService;
} // namespace Util
} // namespace Zanvel

// A stage of an editor chain that also holds the player: it owns the player's exclusive
// client and couples it to the scene's, so that losing either gives up the other. It passes
// the commands on unchanged.
class PlayerEditor : public ChainedEditor
{
    Q_OBJECT

public:
    PlayerEditor(AbstractEditor& source, ClipAccess& access, Zanvel::Util::ExclusiveClient* sceneClient);
    ~PlayerEditor() override;

    void setPlayerService(Zanvel::Util::ExclusiveService* service);
    Zanvel::Util::ExclusiveClient* playerClient() { return player; }
    Zanvel::Util::ExclusiveClient const* playerClient() const { return player; }

private slots:
    void onLoad() override;
    void onApply() override;
    void onReset() override;

private:
    Zanvel::Util::ExclusiveClient* player;
    Zanvel::Util::ExclusiveClient* scene;
};
