#pragma once

#include <QDialog>
#include <QString>

class ProjectSettingsWidget;
class QScrollBar;
class Ui_NewProjectDialog;

namespace Zanvel {
enum class URLKeys;
} // namespace Zanvel

namespace Media {
class Audio;
class Video;
} // namespace Media

// The start dialog of a new project: easy mode (the slideshow wizard), full mode, an existing
// project file, or the project's format chosen on a second page of advanced settings. Every way
// out writes the format into the bound records; all but opening a file also store it as the
// last-used format. The window reads the outcome once the dialog has closed.
class NewProjectDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewProjectDialog(QWidget* parent);
    ~NewProjectDialog() override;

    // Binds the project's format records, shows them and applies the default format.
    void setSources(Media::Video const* video, Media::Audio const* audio);
    void setDefaults();
    void loadLastUsed();
    // Writes the editor's selection into the bound records and stores it as the last-used one.
    void apply();

    QString selectedProjectPath() const;
    bool isDontShowAgainChecked() const;
    bool isEasyModeSelected() const;

public slots:
    void accept() override;
    void reject() override;
    void openProject();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void connectButtons();
    void slidePages(bool toAdvanced);
    void openLink(Zanvel::URLKeys key);

    Ui_NewProjectDialog* form;
    ProjectSettingsWidget* settings;
    QString selectedPath;
    bool easyMode = false;
};
