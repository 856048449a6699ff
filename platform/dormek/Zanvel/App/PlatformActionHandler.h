#pragma once

#include "Zanvel/App/AbstractActionHandler.h"

namespace Zanvel {
namespace App {

// Fits the controls to this platform. "platformTag" names the platform a control belongs to:
// "mac" controls are hidden here, a menu with all its entries so that none of their keys
// answers, while "win" controls and untagged ones stay. "macSpecificTag" binds an action to a
// command of the other platform's application menu (hide the application, hide the others),
// which this platform lacks: the action is hidden. A shown action that stands in for a hidden
// one takes its key: the Exit action answers the quit key.
class PlatformActionHandler : public AbstractActionHandler
{
    Q_OBJECT

public:
    static constexpr char const* platformTag = "platformTag";
    static constexpr char const* macSpecificTag = "macSpecificTag";

    explicit PlatformActionHandler(QObject* parent = nullptr);

    void handleMenu(QMenu* menu) override;
    void handleAction(QAction* action) override;
};

} // namespace App
} // namespace Zanvel
