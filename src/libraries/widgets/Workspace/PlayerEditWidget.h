#pragma once

#include <QFrame>
#include <QMap>
#include <QSet>

#include <memory>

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
// edit on the player starts and finishes.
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

signals:
    void editStarted();
    void editFinished();
    void undoRequested();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onPlayerClientChanged(QObject* client);

private:
    std::unique_ptr<Ui::PlayerEditWidget> ui;
    Zanvel::Util::ExclusiveService* const service;
    // The player client of each panel, to the page that holds the panel.
    QMap<QObject const*, QWidget*> pages;
    QSet<AbstractPlayerPanel*> panels;
};
