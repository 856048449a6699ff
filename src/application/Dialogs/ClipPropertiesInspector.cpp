/*
 * Shows one clip's transition in a modal dialog and turns control changes into timeline edits. The
 * change slots only note a control in pendingControls and start the scheduler; applySettings()
 * later reads the controls and writes the edit through a SetterChain. Timeline changes come back
 * through timelineChanged(), which queues updateInspector() to refill the controls from the
 * timeline. showTransitionInspector() brackets all of this between a transaction's start and its
 * commit or rollback, and shownClips is filled only while it runs.
 */
#include "ClipPropertiesInspector.h"

#include "ui_ClipPropertiesInspector.h"

#include "Workaround.h"

#include "EditorCollection/Translator.h"
#include "Transition/Object.h"

#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// A duration as a time of day; the time edit shows no more than a day.
QTime timeOf(long long milliseconds)
{
    // The last millisecond of a day is 86399999. Without the clamp QTime would wrap at midnight,
    // so 25 hours (90000000 ms) would read 01:00 instead of 23:59:59.999. The clamp also keeps the
    // value within int.
    long long const lastOfDay = 24LL * 60 * 60 * 1000 - 1;
    return QTime(0, 0).addMSecs(int(std::clamp(milliseconds, 0LL, lastOfDay)));
}

} // namespace

// Control signals are ignored while the dialog fills its controls; scopes nest.
class ClipPropertiesInspector::FillingScope
{
public:
    explicit FillingScope(ClipPropertiesInspector& dialog)
        : dialog(dialog)
    {
        if (dialog.fillingDepth++ == 0)
            dialog.filling = true;
    }

    ~FillingScope()
    {
        // Only the outermost scope clears the flag: with two nested scopes the depth runs 1, 2, 1,
        // 0, and signals stay ignored until the last step.
        if (--dialog.fillingDepth == 0)
            dialog.filling = false;
    }

    // A copy would lower the depth a second time on destruction, so copying is ruled out.
    FillingScope(FillingScope const&) = delete;
    FillingScope& operator=(FillingScope const&) = delete;

private:
    ClipPropertiesInspector& dialog;
};

ClipPropertiesInspector::ClipPropertiesInspector(QWidget* parent)
    : Message::Details::Agent("ClipPropertiesInspector")
    , QDialog(parent)
    , applyScheduler(this, &ClipPropertiesInspector::applySettings, 200)
{
}

ClipPropertiesInspector::~ClipPropertiesInspector()
{
    // The form is a plain struct, not a child object of the dialog, so it is deleted by hand. It
    // is still null if the dialog was never shown, which delete accepts.
    delete form;
}

void ClipPropertiesInspector::buildForm()
{
    if (form != nullptr)
        return;
    form = new Ui_ClipPropertiesInspector;
    form->setupUi(this);
    Workaround::Ui::apply(this);
}

void ClipPropertiesInspector::setTimeline(Timeline::Object const* timeline)
{
    // The old timeline is dropped first, so at most one is observed and timeline() has no choice
    // to make. A null argument just ends the observing.
    if (Timeline::Object const* const before = this->timeline())
        timelineForget(before);
    if (timeline != nullptr)
        timelineObserve(timeline);
}

Timeline::Object const* ClipPropertiesInspector::timeline() const
{
    auto const& held = Message::View<Timeline::Object>::records;
    return held.empty() ? nullptr : held.begin()->first;
}

Timeline::ClipTiming const* ClipPropertiesInspector::timingOf(Timeline::Clip const* clip) const
{
    // Null means either that no timeline is observed or that the timeline has no timing for the
    // clip.
    Timeline::Object const* const target = timeline();
    return target != nullptr ? target->timingOf(clip) : nullptr;
}

// A clip the timeline no longer holds carries nothing, and is not looked at.
bool ClipPropertiesInspector::carriesTransition(Timeline::Clip const* clip) const
{
    return timingOf(clip) != nullptr && clip->transition != nullptr;
}

void ClipPropertiesInspector::showTransitionInspector(Timeline::Clip const* clip)
{
    if (clip == nullptr || timeline() == nullptr)
        return;
    buildForm();
    shownClips.insert(clip);
    {
        // The braces end this scope before exec(). If it lasted longer, markPending() would
        // discard the user's own changes.
        FillingScope const scope(*this);
        form->transitionFrame->hide();
        form->transitionDurationEdit->clearFocus();
        form->transitionDurationEdit->setCurrentSection(QDateTimeEdit::SecondSection);
        form->applyToAllTransitions->setChecked(false);
        setWindowTitle(tr("Transition Properties"));
        form->changesToAllLabels->hide();
        fillTransitionBlock();
    }
    // A previous showing left the size fixed. The constraint is lifted so that the dialog can
    // adapt to its present content, then set again so that the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    adjustSize();
    adjustPosition(parentWidget());
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // exec() blocks until the dialog closes, so every edit made in it falls between Start and the
    // closing action. Any result but Accepted rolls back.
    sendTransaction(State::Transaction<Timeline::Object>::Start);
    int const result = exec();
    sendTransaction(result == QDialog::Accepted ? State::Transaction<Timeline::Object>::Commit
                                                : State::Transaction<Timeline::Object>::Rollback);
    // Refreshes still queued find the set empty and return early.
    shownClips.clear();
}

void ClipPropertiesInspector::sendTransaction(std::uint32_t action)
{
    State::Transaction<Timeline::Object> transaction;
    transaction.target = timeline();
    transaction.action = action;
    publish(transaction);
}

void ClipPropertiesInspector::fillTransitionBlock()
{
    bool const any = std::any_of(shownClips.begin(), shownClips.end(),
        [this](Timeline::Clip const* clip) { return carriesTransition(clip); });
    // updateInspector() reads this visibility afterwards to decide whether to close the dialog.
    form->transitionFrame->setVisible(any);
    if (!any)
        return;

    QStringList names;
    for (Timeline::Clip const* clip : shownClips)
        names << (carriesTransition(clip) ? Translator::translate(clip->transition->tag) : QString());
    // Clips without a transition add empty names. Duplicates go first, so one removeOne() is
    // enough: "Fade", "", "Fade", "" becomes "Fade", "" and then "Fade".
    names.removeDuplicates();
    names.removeOne(QString());
    QString const name = names.join(QStringLiteral(", "));
    QLabel* const label = form->transitionNameLabel;
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, label->width()));
    // Converting to rich text keeps characters such as "<" in a name from being read as markup.
    label->setToolTip(Qt::convertFromPlainText(fontMetrics().elidedText(name, Qt::ElideRight, width())));

    // -1 stands for "none seen yet". Durations of 1000, 1000 and 2000 leave first at 1000 and
    // uniform false, so the edit gets the "undefined" look and the default duration.
    long long first = -1;
    bool uniform = true;
    for (Timeline::Clip const* clip : shownClips)
    {
        if (!carriesTransition(clip))
            continue;
        long long const duration = timingOf(clip)->transitionDuration;
        if (first < 0)
            first = duration;
        uniform = uniform && duration == first;
    }
    QTimeEdit* const edit = form->transitionDurationEdit;
    edit->setProperty("styleHint", uniform ? "normal" : "undefined");
    // A style sheet does not re-evaluate a changed property by itself; polishing again makes the
    // new styleHint visible.
    style()->unpolish(edit);
    style()->polish(edit);
    edit->setMinimumTime(timeOf(Timeline::Clip::MIN_DURATION));
    // A duration typed and not applied yet outlives a refresh; its apply follows.
    if (!pendingControls.contains(edit))
        edit->setTime(timeOf(uniform ? first : Timeline::Clip::DEFAULT_TRANSITION_DURATION));
}

void ClipPropertiesInspector::markPending(QWidget* control)
{
    if (filling)
        return;
    pendingControls.insert(control);
    applyScheduler.schedule();
}

void ClipPropertiesInspector::changeTransitionDuration(QTime const&)
{
    markPending(form->transitionDurationEdit);
}

void ClipPropertiesInspector::applyTransitionDurationToAll()
{
    // The check box is read only when the change is applied, so marking the duration edit sends
    // the duration again with the new reach.
    markPending(form->transitionDurationEdit);
}

void ClipPropertiesInspector::removeTransition()
{
    markPending(form->removeTransitionButton);
}

// A removal wins over a duration changed in the same burst.
void ClipPropertiesInspector::applySettings()
{
    if (pendingControls.isEmpty())
        return;
    // The time is measured from midnight, the reverse of timeOf(): 00:00:02.500 gives 2500.
    if (pendingControls.contains(form->removeTransitionButton))
        removeShownTransition();
    else
        setShownDurations(QTime(0, 0).msecsTo(form->transitionDurationEdit->time()));
    // The refresh this edit causes is queued, so it runs after the set is emptied and may write
    // the timeline's value into the edit.
    pendingControls.clear();
}

void ClipPropertiesInspector::removeShownTransition()
{
    if (shownClips.empty())
        return;
    Timeline::Clip const* const clip = *shownClips.begin();
    if (!carriesTransition(clip))
        return;
    // A transition lives in two places, the pointer on the clip and the duration in the timeline's
    // timing, so both are reset.
    clipChange(clip)->transition = nullptr;
    Message::View<Timeline::Object>::SetterChain edit(*this, timeline());
    auto const timing = edit->clips.find(clip);
    if (timing != edit->clips.end())
        timing->second.transitionDuration = 0;
}

// With "Apply duration to all transitions" checked every transition of the project gets it.
void ClipPropertiesInspector::setShownDurations(long long duration)
{
    bool const toAll = form->applyToAllTransitions->isChecked();
    Message::View<Timeline::Object>::SetterChain edit(*this, timeline());
    // Clips without a transition keep their timing. If A and B have transitions, C has none and A
    // is shown, A alone is changed, or A and B with the box checked.
    for (auto& [clip, timing] : edit->clips)
    {
        bool const shown = shownClips.count(clip) != 0;
        if (clip != nullptr && clip->transition != nullptr && (toAll || shown))
            timing.transitionDuration = duration;
    }
}

void ClipPropertiesInspector::buttonClicked(QAbstractButton* button)
{
    if (button != form->buttonBox->button(QDialogButtonBox::RestoreDefaults))
        return;
    FillingScope const scope(*this);
    // The defaults win over a duration typed just before; the edit follows the timeline.
    pendingControls.remove(form->transitionDurationEdit);
    bool const toAll = form->applyToAllTransitions->isChecked();
    // Declared after the scope, the chain is destroyed before it, while control signals are still
    // ignored. A removal that is pending stays pending.
    Message::View<Timeline::Object>::SetterChain edit(*this, timeline());
    for (auto& [clip, timing] : edit->clips)
    {
        bool const chosen = toAll || shownClips.count(clip) != 0;
        if (chosen && clip != nullptr && clip->transition != nullptr
            && timing.transitionDuration != Timeline::Clip::DEFAULT_TRANSITION_DURATION)
            timing.transitionDuration = Timeline::Clip::DEFAULT_TRANSITION_DURATION;
    }
}

void ClipPropertiesInspector::accept()
{
    applySettings();
    QDialog::accept();
}

void ClipPropertiesInspector::reject()
{
    // An apply already scheduled then finds nothing to do and cannot edit the timeline after the
    // cancel.
    pendingControls.clear();
    QDialog::reject();
}

void ClipPropertiesInspector::timelineChanged()
{
    // Waiting for the event loop lets the edit that caused the change finish before the controls
    // are read and refilled.
    QTimer::singleShot(0, this, &ClipPropertiesInspector::updateInspector);
}

// Once the clip shown carries no transition any more, the dialog has done its job.
void ClipPropertiesInspector::updateInspector()
{
    // A filled set also guarantees that the form exists, since buildForm() runs before the clip is
    // inserted.
    if (shownClips.empty())
        return;
    fillTransitionBlock();
    // isHidden() reports the explicit hide made by fillTransitionBlock(), whereas isVisible()
    // would also depend on the dialog being shown. Accepting commits the removal.
    if (form->transitionFrame->isHidden())
        accept();
}

void ClipPropertiesInspector::changeEvent(QEvent* event)
{
    // A language change can arrive before the first showing, when there is no form yet.
    if (event->type() == QEvent::LanguageChange && form != nullptr)
    {
        QString const title = windowTitle();
        form->retranslateUi(this);
        setWindowTitle(title);
    }
    QDialog::changeEvent(event);
}
