#pragma once

#include "Playback/View.h"

#include <QObject>

class EditController;

namespace Zanvel {
namespace Util {
class ExclusiveClient;
} // namespace Util
} // namespace Zanvel

// Ends an edit on the player picture when playback starts or the user moves the play head out
// of the edited clip; a move inside the clip is reported, so that the picture can follow it.
class EditPlaybackTracker
    : public QObject
    , public Playback::View
{
    Q_OBJECT

public:
    EditPlaybackTracker(Zanvel::Util::ExclusiveClient* client, EditController* controller, QObject* parent);
    ~EditPlaybackTracker() override;

    // Follows the playback in place of the former one; null follows none.
    void setPlayback(Playback::Object const* playback);
    Zanvel::Util::ExclusiveClient* client() const { return editClient; }

signals:
    void playbackPositionChanged();

protected:
    using Playback::View::playbackStarted;
    void playbackStarted(Playback::Object const* playback) override;
    using Playback::View::positionChanged;
    void positionChanged(Playback::Object const* playback) override;

private:
    Playback::Object const* playback() const;
    void onControllerLoad();
    void checkPosition();

    EditController* controller;
    Zanvel::Util::ExclusiveClient* editClient;
    bool positionCheckPending = false;
};
