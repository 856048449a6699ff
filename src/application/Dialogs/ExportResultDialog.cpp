/*
 * Shows one outcome at a time: setting the result swaps the success and failure pages and the
 * window title, while the texts are filled in separately. The tick box for opening the output
 * starts from the stored choice; accept() stores it again, and closing the dialog any other way
 * leaves the setting alone. Until a result is set, the outcome counts as a failure, so the
 * question about opening the folder is answered with no.
 */
#include "ExportResultDialog.h"

#include "ui_ExportResultDialog.h"

#include "Settings/Customization.h"
#include "Settings/Settings.h"
#include "Workaround.h"

ExportResultDialog::ExportResultDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_ExportResultDialog)
{
    ui->setupUi(this);
    Workaround::Ui::apply(this);
    ui->openOutputCheckBox->setChecked(Settings::openOutputAfterExport());
    ui->supportInfo->setText(tr("Please contact <a href=\"%1\">%2</a> to solve your problem.")
                                 .arg(Customization::supportMailLink())
                                 .arg(Customization::supportMail()));
}

ExportResultDialog::~ExportResultDialog()
{
    delete ui;
}

void ExportResultDialog::setResult(Result result)
{
    exportResult = result;
    updateView();
}

// The label guesses its text format, so the name goes in escaped: a file name never renders
// as markup.
void ExportResultDialog::setOutputFileName(QString fileName)
{
    ui->description->setText(tr("Your file '%1' has been saved successfully.").arg(fileName.toHtmlEscaped()));
}

void ExportResultDialog::setErrorDescription(QString text)
{
    ui->errorDescription->setText(QString("<p>%1</p>").arg(text));
}

bool ExportResultDialog::openDirectorySelected() const
{
    return exportResult == Success && ui->openOutputCheckBox->isChecked();
}

void ExportResultDialog::accept()
{
    Settings::setOpenOutputAfterExport(ui->openOutputCheckBox->isChecked());
    QDialog::accept();
}

void ExportResultDialog::showEvent(QShowEvent* event)
{
    // The texts and the page swap decide how much room is needed, so the dialog is fitted first,
    // placed over its parent by that size, and pinned last; pinned earlier, it could no longer be
    // fitted.
    QDialog::showEvent(event);
    adjustSize();
    adjustPosition(parentWidget());
    setFixedSize(size());
}

void ExportResultDialog::updateView()
{
    if (exportResult == Failure)
    {
        ui->successPage->hide();
        ui->failurePage->show();
        setWindowTitle(tr("Failure"));
    }
    else if (exportResult == Success)
    {
        ui->successPage->show();
        ui->failurePage->hide();
        setWindowTitle(tr("Success"));
    }
    adjustSize();
}
