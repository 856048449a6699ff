#pragma once

#include "Edit/ChainedEditor.h"

#include "Media/Time.h"
#include "Media/View.h"
#include "Util/Scheduler.h"
#include "Zanvel/RecursiveBoolLock.h"

#include <QPixmap>

#include <mutex>

class EditController;
class SceneHelper;

namespace Timeline {
class Clip;
} // namespace Timeline

namespace Types {
class Image;
} // namespace Types

namespace Zanvel {
namespace Util {
class ExclusiveClient;
} // namespace Util
} // namespace Zanvel

// A stage of an editor chain that works on the player's edit scene: it takes the scene over on
// load, puts the edited clip's frame at the play head into the scene as its background, and
// passes load() on only once that background is in place (apply() and reset() only for a load
// it passed on). It owns the exclusive client of the scene and tells when the scene no longer
// shows what it prepared.
class SceneEditor
    : public ChainedEditor
    , protected Media::View<Media::Video>
{
    Q_OBJECT

public:
    SceneEditor(AbstractEditor& source, EditController* controller, ClipAccess& access);
    ~SceneEditor() override;

    void setSceneHelper(SceneHelper* helper);
    SceneHelper* sceneHelper() { return helper; }
    SceneHelper const* sceneHelper() const { return helper; }
    Zanvel::Util::ExclusiveClient* sceneClient() { return client; }
    Zanvel::Util::ExclusiveClient const* sceneClient() const { return client; }

    // The project's video format, whose frame size the background takes.
    void setVideo(Media::Video const* video);

    // On, every load that finds the background in place also refreshes it.
    void enableBackgroundPreview(bool enabled);
    bool backgroundPreviewEnabled() const { return backgroundPreview; }

    // The time inside the clip, ms from its start, whose frame is shown: the play head, kept
    // inside the clip's range.
    static Media::Time clipEditTime(Timeline::Clip const* clip);

signals:
    void sceneHelperChanged(SceneHelper* from, SceneHelper* to);
    // Asks for a snapshot of the clip at the time; the answer comes to onBackgroundRequested.
    void backgroundRequest(Timeline::Clip const* clip, Media::Time time);
    void sceneBecomeUnavailable();

public slots:
    void scheduleBackground();
    // Takes the image over (null shows black) and deletes it before it returns.
    void onBackgroundRequested(Types::Image const* image);

private slots:
    void onLoad() override;
    void onApply() override;
    void onReset() override;

protected:
    using Media::View<Media::Video>::videoChanged;
    void videoChanged(Media::Video const* current, Media::Video const* previous) override;

private:
    enum State
    {
        Idle = 0,
        WaitingForBackground = 1,
        Ready = 2,
    };

    using Guard = std::lock_guard<Zanvel::RecursiveBoolLock>;

    void updateBackground();
    void onForeignBackground();
    Media::Video const* video() const;
    bool controllerEnabled() const;
    void showBackground(QPixmap const& background);

    Zanvel::RecursiveBoolLock updateGuard;
    Zanvel::Util::Scheduler<SceneEditor> backgroundScheduler;
    bool backgroundPreview = false;
    Zanvel::RecursiveBoolLock backgroundGuard;
    EditController* controller;
    SceneHelper* helper = nullptr;
    Zanvel::Util::ExclusiveClient* client;
    State state = Idle;
};
