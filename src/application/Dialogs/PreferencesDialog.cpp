/*
 * Copies the settings into widgets, lets the user edit them there, and copies them back on
 * acceptance. The languages come from menu actions: the combo box lists their texts, carries their
 * keys as item data, and on OK the key leads back to the action, which is triggered as if picked
 * from the menu. Acceptance runs in a fixed order of check, write and language switch, and a
 * failed check ends it before anything is written.
 */
#include "PreferencesDialog.h"

#include "ui_PreferencesDialog.h"

#include "Dialogs/FileDialogs.h"
#include "Dialogs/Paths.h"
#include "Settings/Settings.h"
#include "Workaround.h"

#include <QAction>
#include <QSignalMapper>
#include <QToolTip>

PreferencesDialog::PreferencesDialog(QList<QAction*> actions, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_PreferencesDialog)
{
    ui->setupUi(this);
    Workaround::Ui::apply(this);
    ui->checkForUpdatesCheckBox->setChecked(Settings::autoUpdate());
    ui->statisticsCheckBox->setChecked(Settings::sendStatistics());
    // The box asks whether to show the start dialog while the setting says not to, so the value is
    // inverted here and again in writeSettings().
    ui->newProjectCheckBox->setChecked(!Settings::dontShowNewProjectDialog());
    ui->projectSavePath->setText(Settings::projectPath());
    ui->videoSavePath->setText(Settings::exportPath());
    ui->audioRecordPath->setText(Settings::audioRecordPath());
    ui->stabilizedFilePath->setText(Settings::stabilizedFilePath());

    for (QAction* action : actions)
    {
        // The data text becomes the key, so of two actions with the same text the later one
        // replaces the earlier.
        if (action != nullptr && !action->data().isNull())
            languageActions.insert(action->data().toString(), action);
    }
    fillLanguages();

    auto* const mapper = new QSignalMapper(this);
    QPair<QToolButton*, QLineEdit*> const browsers[] = {
        {ui->projectSavePathButton, ui->projectSavePath},
        {ui->videoSavePathButton, ui->videoSavePath},
        {ui->audioRecordPathButton, ui->audioRecordPath},
        {ui->stabilizedFilePathButton, ui->stabilizedFilePath},
    };
    for (auto const& [button, edit] : browsers)
    {
        // The four buttons share one slot. map() without an argument finds the clicked button
        // through sender() and passes on the line edit mapped to it, so a button without a mapping
        // would do nothing.
        mapper->setMapping(button, edit);
        connect(button, &QToolButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
    }
    connect(mapper, &QSignalMapper::mappedWidget, this, &PreferencesDialog::browsePathFor);
    adjustSize();
}

PreferencesDialog::~PreferencesDialog()
{
    delete ui;
}

void PreferencesDialog::fillLanguages()
{
    for (auto entry = languageActions.cbegin(); entry != languageActions.cend(); ++entry)
    {
        ui->languageComboBox->addItem(entry.value()->text(), entry.key());
        // The checked action marks the language in use; it was added last, hence count() - 1.
        if (entry.value()->isChecked())
            ui->languageComboBox->setCurrentIndex(ui->languageComboBox->count() - 1);
    }
}

void PreferencesDialog::browsePathFor(QWidget* edit)
{
    auto* const field = qobject_cast<QLineEdit*>(edit);
    if (field == nullptr)
        return;
    // Browsing starts from the folder in the field, and an empty answer keeps that text.
    QString const chosen = Filesystem::browseDirectory(field->text());
    if (!chosen.isEmpty())
        field->setText(chosen);
}

// Only the two folders that the program writes to at once are checked.
bool PreferencesDialog::validate()
{
    for (QLineEdit* field : {ui->projectSavePath, ui->videoSavePath})
    {
        QString error;
        if (Filesystem::isPathValid(field->text(), &error))
            continue;
        // The first bad field stops the check: its text is selected, ready to be overtyped, and
        // the error appears at its top left corner.
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), error, field);
        return false;
    }
    return true;
}

void PreferencesDialog::accept()
{
    if (!validate())
        return;
    writeSettings();
    switchLanguage();
    QDialog::accept();
}

void PreferencesDialog::writeSettings()
{
    Settings::setCheckForUpdates(ui->checkForUpdatesCheckBox->isChecked());
    Settings::setSendStatistics(ui->statisticsCheckBox->isChecked());
    Settings::setDontShowNewProjectDialog(!ui->newProjectCheckBox->isChecked());
    Settings::setProjectPath(Filesystem::cleanPath(ui->projectSavePath->text()));
    Settings::setExportPath(Filesystem::cleanPath(ui->videoSavePath->text()));
    Settings::setAudioRecordPath(Filesystem::cleanPath(ui->audioRecordPath->text()));
    Settings::setStabilizedFilePath(Filesystem::cleanPath(ui->stabilizedFilePath->text()));
}

// The chosen language's action runs even when it is the language in use.
void PreferencesDialog::switchLanguage()
{
    if (ui->languageComboBox->count() == 0)
        return;
    // value() gives a null pointer for an unknown key, so the lookup needs no separate test.
    if (QAction* const action = languageActions.value(ui->languageComboBox->currentData().toString()))
        action->activate(QAction::Trigger);
}

void PreferencesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setFixedSize(size());
}
