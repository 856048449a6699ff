/*
 * Shows the progress reported to it on a bar, and replaces the bar with closing texts once told
 * that the slideshow is made.
 */
#include "StepFinish.h"

#include "ui_StepFinish.h"

StepFinish::StepFinish(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::StepFinish)
{
    ui->setupUi(this);
}

StepFinish::~StepFinish()
{
    delete ui;
}

void StepFinish::changeProgress(int minimum, int maximum, int value)
{
    // The range goes first, because QProgressBar ignores a value outside its current range.
    ui->progressBar->setMinimum(minimum);
    ui->progressBar->setMaximum(maximum);
    ui->progressBar->setValue(value);
}

void StepFinish::setSlideshowCreated()
{
    ui->progressBar->hide();
    ui->captionLabel->setText(tr("Slideshow was successfully created"));
    ui->progressMessageLabel->setText(tr("Click OK to close slideshow master and go to the editor."));
}
