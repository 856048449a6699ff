#pragma once

#include <QDialog>
#include <QString>

class Ui_ExportResultDialog;

// The outcome of a finished export: on success the saved file's name and the choice to open
// its folder, remembered in the settings when confirmed with OK; on failure the error, its
// description and the support contact.
class ExportResultDialog : public QDialog
{
    Q_OBJECT

public:
    enum Result
    {
        Failure = 0,
        Success = 1,
    };

    explicit ExportResultDialog(QWidget* parent);
    ~ExportResultDialog() override;

    void setResult(Result result);
    void setOutputFileName(QString fileName);
    // Rich text: links in it open in the system browser.
    void setErrorDescription(QString text);
    // Whether the user asked to see the saved file; never after a failure.
    bool openDirectorySelected() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateView();

    Ui_ExportResultDialog* ui;
    Result exportResult = Failure;
};
