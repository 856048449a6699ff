#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QAction;
class QLineEdit;
class Ui_PreferencesDialog;

// The modal "Preferences": the program's folders, the update check, the usage statistics,
// the start dialog, the interface language and the acceleration settings. Values are read from
// the settings when the dialog is built and written only by OK, once the project and video
// folders are valid paths.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    // The language actions of the window's language menu; those without data are left out.
    PreferencesDialog(QList<QAction*> languageActions, QWidget* parent);
    ~PreferencesDialog() override;

    void fillLanguages();

public slots:
    void accept() override;
    void browsePathFor(QWidget* edit);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool validate();
    void writeSettings();
    void switchLanguage();

    Ui_PreferencesDialog* ui;
    // Keyed, and so ordered, by the action's data text; not owned.
    QMap<QString, QAction*> languageActions;
};
