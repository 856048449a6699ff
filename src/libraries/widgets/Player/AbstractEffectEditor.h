#pragma once

#include "Zanvel/RecursiveBoolLock.h"

#include <QObject>

#include <boost/thread/lockable_adapter.hpp>

class SceneHelper;

namespace Effect {
class Object;
} // namespace Effect

namespace Timeline {
class Clip;
} // namespace Timeline

namespace Zanvel {
namespace Util {
class ExclusiveClient;
} // namespace Util
} // namespace Zanvel

// The editor of one mode of a clip's two-track effect (picture in picture, side by side,
// cutaway) in the overlay panel. The panel shows its pages, hands it the clip's effect of its
// mode (null when the clip's effect is of another mode) and asks it for a new effect to apply.
// It holds its own lock while it loads, and `sendChanged()` stays silent meanwhile. GUI thread
// only.
class AbstractEffectEditor
    : public QObject
    , public boost::basic_lockable_adapter<Zanvel::RecursiveBoolLock>
{
    Q_OBJECT

public:
    // The scene client may be null for an editor that puts nothing on the scene.
    AbstractEffectEditor(Zanvel::Util::ExclusiveClient* sceneClient, QObject* parent);
    ~AbstractEffectEditor() override;

    virtual void retranslate() = 0;
    virtual void load(Timeline::Clip const* clip, Effect::Object const* effect) = 0;
    // A new effect from the editor's state; the caller takes it.
    virtual Effect::Object* store() = 0;
    virtual void reset() = 0;
    virtual QWidget* topPage() const = 0;
    virtual QWidget* bottomPage() const = 0;

    bool isLocked() const { return lockable().isLocked(); }

    SceneHelper* sceneHelper = nullptr;

signals:
    void changed(AbstractEffectEditor* editor);

public slots:
    // Emits `changed` unless the lock is held.
    void sendChanged();

protected:
    Zanvel::Util::ExclusiveClient* const sceneClient;
};
