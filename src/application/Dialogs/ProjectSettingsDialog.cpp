/*
 * Wraps the full form of ProjectSettingsWidget in a dialog of fixed size; sources pass straight
 * through to it, and accepting applies its fields before closing.
 */
#include "ProjectSettingsDialog.h"

#include "ui_ProjectSettingsDialog.h"

#include "ProjectSettingsWidget.h"
#include "Workaround.h"

ProjectSettingsDialog::ProjectSettingsDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_ProjectSettingsDialog)
    , settings(new ProjectSettingsWidget(nullptr, false))
{
    ui->setupUi(this);
    // Created without a parent, the widget gets one from the layout and is deleted with it.
    ui->settingsLayout->addWidget(settings);
    adjustSize();
    Workaround::Ui::apply(this);
}

ProjectSettingsDialog::~ProjectSettingsDialog()
{
    delete ui;
}

void ProjectSettingsDialog::setSources(Media::Video const* video, Media::Audio const* audio)
{
    settings->setSources(video, audio);
}

void ProjectSettingsDialog::accept()
{
    settings->apply();
    QDialog::accept();
}

void ProjectSettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setFixedSize(size());
}
