#pragma once

#include "Playback/View.h"
#include "Stabilization/ClipStabilizeRequest.h"
#include "Stabilization/FileStabilizeCancelRequest.h"
#include "Stabilization/FileStabilizeNotification.h"
#include "Stabilization/FileStabilizeRequest.h"
#include "Timeline/ClipPathChangeRequest.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class QMainWindow;
class QProgressDialog;
class QPushButton;

// Turns a clip's stabilize switch into a stabilization of its source file, one at a time,
// with a modal progress dialog and a cancel button; switches the clip to the stabilized copy,
// or back to its source, and warns when stabilizing fails. At the end it deletes the copies
// made during this run that no project saved meanwhile uses. A playing playback is stopped
// before a stabilization starts. GUI thread only.
class FileStabilizeHandler
    : public QObject
    , public Playback::View
    , public Message::Subscriber<Stabilization::ClipStabilizeRequest, Stabilization::FileStabilizeNotification>
    , public Message::Publisher<Stabilization::FileStabilizeRequest, Stabilization::FileStabilizeCancelRequest,
                                Timeline::ClipPathChangeRequest>
{
    Q_OBJECT

public:
    // The dialog is a child of `window`, which must outlive the handler.
    explicit FileStabilizeHandler(QMainWindow* window);
    ~FileStabilizeHandler() override;

    void retranslate();
    // The stabilized copies the project just saved under `projectPath` uses; they outlive the
    // program. Replaces what an earlier save under that path listed.
    void keepFiles(QSet<QString> const& files, QString const& projectPath);
    // The playback stopped before each stabilization; null for none. Not owned.
    void setPlayback(Playback::Object const* playback);

protected:
    void notify(Stabilization::ClipStabilizeRequest const& request) override;
    void notify(Stabilization::FileStabilizeNotification const& notification) override;

private slots:
    void processStabilizing(int progress);
    void stopFileStabilizingProcess();
    void createProgress();

private:
    // The playback side of the view: the records themselves, without their markers.
    using PlaybackRecords = Playback::Details::ObjectViewBase;

    void switchClip(Timeline::Clip const* clip, Types::String const* path);
    void stopPlayback();
    // Ends the running stabilization: the dialog goes, the handler is idle again.
    void endRun();

    QProgressDialog* progressDialog = nullptr;
    QMainWindow* const mainWindow;
    QPushButton* cancelButton = nullptr;
    Timeline::Clip const* currentClip = nullptr;
    Playback::Object const* playback = nullptr;
    // Whether the running stabilization switches its clip when it succeeds; a stabilize-off
    // for that clip clears it.
    bool switchCurrentClip = true;
    QSet<QString> createdFiles;
    QMap<QString, QSet<QString>> keptFiles;
};
