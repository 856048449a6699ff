#pragma once

#include <QWidget>

namespace Ui {
class StepFinish;
} // namespace Ui

// The wizard's last page: a busy bar while the slideshow is built, then the success texts.
class StepFinish : public QWidget
{
    Q_OBJECT

public:
    explicit StepFinish(QWidget* parent = nullptr);
    ~StepFinish() override;

    void setSlideshowCreated();

public slots:
    void changeProgress(int minimum, int maximum, int value);

private:
    Ui::StepFinish* const ui;
};
