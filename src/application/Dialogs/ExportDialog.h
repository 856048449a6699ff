#pragma once

#include "Media/View.h"
#include "State/ExportStateView.h"
#include "Timeline/Details/ObjectViewBase.h"

#include <QDialog>
#include <QString>

class Ui_ExportDialog;

namespace Export {
class DestinationProvider;
class PresetProvider;
} // namespace Export

// The window in which the user names the movie, picks its folder, preset group, preset and
// quality, sees the project's and the preset's settings with an estimated size, and starts the
// export. It owns the export record of the current export, hands it to the "Saving" window and
// shows the outcome afterwards.
//
// The owner makes it observe the project timeline and the timeline's video and audio formats.
class ExportDialog
    : public QDialog
    , private State::ExportStateView<Timeline::Object>
    , private Timeline::Details::ObjectViewBase
    , private Media::View<Media::Video>
    , private Media::View<Media::Audio>
{
    Q_OBJECT

public:
    explicit ExportDialog(QWidget* parent);
    ~ExportDialog() override;

    int exec() override;
    // Reloads the folder list.
    void updateSettings();

    using Timeline::Details::ObjectViewBase::timelineObserve;
    using Media::View<Media::Video>::videoObserve;
    using Media::View<Media::Audio>::audioObserve;

    // The record of the current export, for the dialogs that follow it.
    State::ExportState<Timeline::Object> const& exportRecord() const { return record; }

signals:
    void projectSettingsRequested();

public slots:
    void accept() override;
    // Ignored while the dialog is shown, so a typed name stays.
    void setProjectName(QString projectName);

private slots:
    void displayProjectSettings();
    void displayPresetSettings();
    void displayTab(int index);
    void rescale();
    void retranslate();
    void showExportSettingsHelp();
    void showError(QString text = QString());
    void updateQuality();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void timelineRemoved() override;
    void videoChanged() override;
    void audioChanged() override;

    void createTabs();
    // Why the inputs cannot be exported; empty when they can.
    QString inputProblem();
    bool hasAudioClip() const;
    void runExport(QString const& outputPath);
    void writePresetDetails(long long estimatedSize);
    void removeOwnRecord();

    Timeline::Object const* timeline() const;
    Media::Video const* projectVideo() const;
    Media::Audio const* projectAudio() const;

    Ui_ExportDialog* ui;
    Export::PresetProvider* presetProvider;
    Export::DestinationProvider* destinationProvider;
    State::ExportState<Timeline::Object> record;
};
