#pragma once

#include "Slideshow/View.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QTime;

namespace Ui {
class StepTransition;
} // namespace Ui

// The wizard's second page: one of six transition styles for the whole slideshow, each a row of
// a button, a caption and a description that react to the mouse as one, and the longest
// transition. A button's place in the group is the transition pack it stands for. Shown for
// the first time, the page chooses crossfades. It follows the wizard's slideshow and edits it
// only through requests.
class StepTransition
    : public QWidget
    , private Slideshow::View
{
    Q_OBJECT

public:
    StepTransition(Slideshow::Object const* slideshow, QWidget* parent = nullptr);
    ~StepTransition() override;

public slots:
    void changeStyle(QAbstractButton* button);
    void changeDuration(QTime const& duration);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void slideshowChanged() override;
    void updateTransition();
    void updateDuration();
    void setPack(int pack);
    Slideshow::Object const* slideshow() const;

    Ui::StepTransition* const ui;
    QButtonGroup* const group;
    // Each style button with its caption, in pack order.
    QList<QPair<QAbstractButton*, QLabel*>> captions;
    bool shown = false;
};
