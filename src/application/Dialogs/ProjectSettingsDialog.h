#pragma once

#include <QDialog>

class ProjectSettingsWidget;
class Ui_ProjectSettingsDialog;

namespace Media {
class Audio;
class Video;
} // namespace Media

// The modal "Project settings" of an open project: OK writes the shown format to the
// project, Cancel nothing.
class ProjectSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProjectSettingsDialog(QWidget* parent);
    ~ProjectSettingsDialog() override;

    void setSources(Media::Video const* video, Media::Audio const* audio);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui_ProjectSettingsDialog* ui;
    ProjectSettingsWidget* settings;
};
