#pragma once

#include "State/View.h"
#include "Timeline/View.h"
#include "Util/Scheduler.h"

#include <QDialog>
#include <QSet>

#include <set>

class QAbstractButton;
class QTime;
class Ui_ClipPropertiesInspector;

// The modal "Transition Properties" of a clip: the transition's name and duration, with a
// duration for every transition of the project, the default duration and removal. Each change
// goes to the timeline while the dialog is open, at most once per 200 ms, and everything the
// dialog changed is one undo step: OK commits it, Cancel rolls it back.
class ClipPropertiesInspector
    : public QDialog
    , private Timeline::View
    , private State::View<Timeline::Object>
{
    Q_OBJECT

public:
    explicit ClipPropertiesInspector(QWidget* parent);
    ~ClipPropertiesInspector() override;

    void setTimeline(Timeline::Object const* timeline);

public slots:
    // Runs the dialog for the clip and returns once it has closed.
    void showTransitionInspector(Timeline::Clip const* clip);
    // A pending change is applied before the step is committed, and dropped by a cancel.
    void accept() override;
    void reject() override;

    void buttonClicked(QAbstractButton* button);
    void changeTransitionDuration(QTime const& time);
    void removeTransition();
    void applyTransitionDurationToAll();
    void updateInspector();

protected:
    void changeEvent(QEvent* event) override;

private:
    class FillingScope;
    using Timeline::View::publish;
    using State::View<Timeline::Object>::publish;

    // The form is built when the dialog is first shown. The main window makes the dialog
    // before the theme applies, and the buttons would take the desktop's pictures in place of
    // the theme's texts alone; the window also comes up sooner without it.
    void buildForm();
    void fillTransitionBlock();
    void applySettings();
    void timelineChanged() override;

    Timeline::Object const* timeline() const;
    // The clip's timing while the timeline still holds it.
    Timeline::ClipTiming const* timingOf(Timeline::Clip const* clip) const;
    bool carriesTransition(Timeline::Clip const* clip) const;
    void markPending(QWidget* control);
    void removeShownTransition();
    void setShownDurations(long long duration);
    void sendTransaction(std::uint32_t action);

    // Null until the dialog is first shown.
    Ui_ClipPropertiesInspector* form = nullptr;
    std::set<Timeline::Clip const*> shownClips;
    QSet<QWidget*> pendingControls;
    Zanvel::Util::Scheduler<ClipPropertiesInspector> applyScheduler;
    bool filling = false;
    int fillingDepth = 0;
};
