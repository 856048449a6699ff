#pragma once

#include <QFrame>

#include <memory>
#include <vector>

class AbstractPlayerPanel;
class SceneHelper;

namespace Playback {
class Object;
} // namespace Playback

namespace Timeline {
class Clip;
class Object;
} // namespace Timeline

namespace Ui {
class PlayerEditWidget;
} // namespace Ui

namespace Zanvel {
namespace Util {
class ExclusiveService;
} // namespace Util
} // namespace Zanvel

// The strip above the player picture that hosts the player panels (the title panel and the
// overlay panel). It owns the player's exclusive service and shows exactly the panel that holds
// it, hidden while nobody does; it hands the shared inputs to every panel and reports when an
// edit on the player starts and finishes. The panels ("overlayPresetEditor" on "overlayPage",
// "pipEditor" on "pipPage") are built at the first edit, so that the window comes up without
// them, and get what the strip was handed until then.
class PlayerEditWidget : public QFrame
{
    Q_OBJECT

public:
    explicit PlayerEditWidget(QWidget* parent);
    ~PlayerEditWidget() override;

    void setTimeline(Timeline::Object const* timeline);
    void setPlayback(Playback::Object const* playback);
    void setSceneHelper(SceneHelper* helper);
    // The first panel that accepts the clip edits it; nothing happens when none does.
    void edit(Timeline::Clip const* clip);

    Zanvel::Util::ExclusiveService* playerService() const { return service; }
    // The panels, in the order in which they are offered a clip; built on the first call.
    std::vector<AbstractPlayerPanel*> const& playerPanels();

signals:
    void editStarted();
    // The panels are built and on their pages.
    void panelsBuilt();
    void editFinished();
    void undoRequested();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onPlayerClientChanged(QObject* client);

private:
    // Puts the panel, made on its page, into the page's layout and the chain of the strip.
    void add(AbstractPlayerPanel* panel, char const* name);
    // Hands what the strip was given to the panels.
    void handOver();

    std::unique_ptr<Ui::PlayerEditWidget> ui;
    Zanvel::Util::ExclusiveService* const service;
    // Empty until the first edit.
    std::vector<AbstractPlayerPanel*> panels;
    Timeline::Object const* timeline = nullptr;
    Playback::Object const* playback = nullptr;
    SceneHelper* sceneHelper = nullptr;
};
