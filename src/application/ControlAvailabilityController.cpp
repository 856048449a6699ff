/*
 * Keeps menu actions and widgets enabled or visible according to named conditions. The parse
 * overloads end in parseControl, which files a control under its condition name, while model
 * callbacks and the window's flags put names into a dirty set. updateControls empties that set,
 * asks a Pass for each value and writes it to the filed controls through setState. Names forced
 * off override their rule, and the callbacks for selection and timeline changes clear the held
 * results before they mark names, so that the next pass works them out afresh.
 */
#include "ControlAvailabilityController.h"

#include "ControlAvailabilityPass.h"
#include "ControlConditions.h"
#include "IPCController.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace Action {

namespace {

// The names each model change can affect.
QStringList const compositionNames = {COND_COMPOSITION, COND_GOBACKWARD, COND_GOFORWARD, COND_FULLSCREEN};
// The rules for these names read the play head's position, so a move of it can change them.
QStringList const markerNames = {COND_GOBACKWARD, COND_GOFORWARD, COND_SPLIT, COND_VOICEOVER};
QStringList const stateNames = {COND_UNDO, COND_REDO, COND_PASTE};
QStringList const selectionNames
    = {COND_SELECTION, COND_VIDEOSELECTED, COND_ONEVIDEOSELECTED, COND_SPLIT, COND_INSPECTOR, COND_BEATDETECTION};
QStringList const timelineNames = {COND_EXPORT, COND_VOICEOVER, COND_SLIDESHOW};
QStringList const startStateNames = {COND_OXBRIN, COND_TALDOR};

// The groups the window switches.
QStringList const editingNames = {COND_SELECTION, COND_VIDEOSELECTED, COND_ONEVIDEOSELECTED, COND_UNDO, COND_REDO,
                                  COND_PASTE, COND_SPLIT, COND_EDITABLE, COND_VOICEOVER, COND_SLIDESHOW,
                                  COND_INSPECTOR, COND_BEATDETECTION};
QStringList const voiceOverNames = {COND_FULLSCREEN, COND_GOFORWARD,  COND_GOBACKWARD, COND_PROJECT_SETTINGS,
                                    COND_TIMELINE,   COND_POSITIONING, COND_SLIDESHOW};

} // namespace

void setState(QObject* control, bool value)
{
    QVariant const action = control->property(COND_ACTION);
    // A control without conditionAction, or with a text other than "hide", falls to "enabled".
    // QAction and QWidget both have the two properties, so one call serves either kind.
    bool const drivesVisibility = action.isValid() && action.toString() == COND_ACTION_HIDE;
    control->setProperty(drivesVisibility ? "visible" : "enabled", value);
}

// Agent is a virtual base reached through the views, so this most derived class has to construct
// it.
ControlAvailabilityController::ControlAvailabilityController(QObject* parent)
    : Message::Details::Agent("ControlAvailabilityController")
    , QObject(parent)
    , updateScheduler(this, &ControlAvailabilityController::updateControls)
{
    connect(&IPC::Controller::instance(), &IPC::Controller::startStateChanged, this,
            &ControlAvailabilityController::handleStartState);
}

ControlAvailabilityController::~ControlAvailabilityController()
{
    // The record is a member and is destroyed before the view bases, so it must leave the view
    // here. A null target means that it was never added.
    if (timelineState.target != nullptr)
        State::View<Timeline::Object>::doRemove(&timelineState);
}

void ControlAvailabilityController::setTimeline(Timeline::Object const* document)
{
    // The first timeline stays: a later call is ignored, while a null one leaves the slot open.
    if (timeline != nullptr)
        return;
    timeline = document;
    if (timeline == nullptr)
        return;
    timelineObserve(timeline);
    timelineState.target = timeline;
    State::View<Timeline::Object>::doAdd(&timelineState, false);
}

void ControlAvailabilityController::setComposition(Composition::Object const* composition)
{
    auto const& observed = CompositionView::records;
    // Relies on forget() erasing the record from this same map; otherwise the loop would not end.
    // Emptying the map first leaves at most one composition, which Pass depends on when it takes
    // the first record.
    while (!observed.empty())
        CompositionView::forget(observed.begin()->first);
    if (composition != nullptr)
        CompositionView::observe(composition);
    markAsDirty(compositionNames);
}

void ControlAvailabilityController::parse(QMenuBar* menuBar)
{
    // findChildren searches recursively, so submenus are registered here; the overload for one
    // menu does not descend into them.
    for (QMenu* menu : menuBar->findChildren<QMenu*>())
        parse(menu);
}

void ControlAvailabilityController::parse(QMenu* menu)
{
    parseControl(menu);
    parse(menu->actions());
}

void ControlAvailabilityController::parse(QAction* action)
{
    parseControl(action);
}

void ControlAvailabilityController::parse(QList<QAction*> const& actions)
{
    for (QAction* action : actions)
        parse(action);
}

void ControlAvailabilityController::parse(QWidget* widget)
{
    parseControl(widget);
    for (QObject* child : widget->children())
    {
        if (child->isWidgetType())
            parse(static_cast<QWidget*>(child));
    }
}

void ControlAvailabilityController::parseControl(QObject* control)
{
    QVariant const condition = control->property(COND_PROPERTY);
    QString const name = condition.isValid() ? condition.toString() : QString();
    if (name.isEmpty())
        return;
    QSet<QObject*>& named = controls[name];
    if (named.contains(control))
        return;
    named.insert(control);
    // A control can be filed under several names, and the unique connection keeps it to one
    // removal call. The pointer serves only as a key there, since the control is already being
    // destroyed.
    connect(control, &QObject::destroyed, this, &ControlAvailabilityController::removeControl, Qt::UniqueConnection);
    markAsDirty({name});
}

void ControlAvailabilityController::markAsDirty(QStringList const& names, bool now)
{
    for (QString const& name : names)
        dirtyConditions.insert(name);
    // An immediate pass takes the whole dirty set, including names marked earlier for the
    // scheduled one.
    if (now)
        updateControls();
    else
        updateScheduler.schedule();
}

void ControlAvailabilityController::enableConditions(QStringList const& names)
{
    for (QString const& name : names)
        disabledConditions.remove(name);
    markAsDirty(names, true);
}

void ControlAvailabilityController::disableConditions(QStringList const& names)
{
    for (QString const& name : names)
        disabledConditions.insert(name);
    markAsDirty(names, true);
}

bool ControlAvailabilityController::conditionEnabled(QString const& name) const
{
    return !disabledConditions.contains(name);
}

void ControlAvailabilityController::setEditingEnabled(bool enabled)
{
    if (enabled)
        enableConditions(editingNames);
    else
        disableConditions(editingNames);
}

void ControlAvailabilityController::setProjectActionsEnabled(bool enabled)
{
    if (enabled)
        enableConditions({COND_PROJECT});
    else
        disableConditions({COND_PROJECT});
}

void ControlAvailabilityController::setVoiceOverInProgress(bool inProgress)
{
    // The groups share COND_SLIDESHOW. Disabled names form a set, not a count, so a single enable
    // undoes any number of disables.
    setEditingEnabled(!inProgress);
    setProjectActionsEnabled(!inProgress);
    if (inProgress)
        disableConditions(voiceOverNames);
    else
        enableConditions(voiceOverNames);
}

void ControlAvailabilityController::setTransitonSelected(bool selected)
{
    transitionSelected = selected;
    markAsDirty({COND_INSPECTOR});
}

void ControlAvailabilityController::updateControls()
{
    // Taking the set out first means that names marked while controls are being switched wait for
    // a later pass instead of changing the set under this loop.
    QSet<QString> const names = std::exchange(dirtyConditions, {});
    Pass pass(*this);
    QHash<QString, bool> values;
    // A disabled name skips its rule, and with it any walk over the selection or timeline. All
    // values are worked out before the first control is touched.
    for (QString const& name : names)
        values.insert(name, !disabledConditions.contains(name) && pass.value(name));
    for (auto value = values.cbegin(); value != values.cend(); ++value)
    {
        // value() returns a copy of the set, so registering or removing a control meanwhile does
        // not disturb the iteration.
        for (QObject* control : controls.value(value.key()))
            setState(control, value.value());
    }
}

bool ControlAvailabilityController::evaluate(QString const& name)
{
    return !disabledConditions.contains(name) && Pass(*this).value(name);
}

void ControlAvailabilityController::removeControl(QObject* control)
{
    for (QSet<QObject*>& named : controls)
        named.remove(control);
}

void ControlAvailabilityController::handleStartState()
{
    markAsDirty(startStateNames);
}

void ControlAvailabilityController::markerChanged()
{
    // The held results stay, because none of them depends on where the play head is.
    markAsDirty(markerNames);
}

void ControlAvailabilityController::stateChanged()
{
    markAsDirty(stateNames);
}

void ControlAvailabilityController::selected(Timeline::Clip const*, bool)
{
    // Must come before the next pass, which would otherwise answer from the old selection.
    held = Held();
    markAsDirty(selectionNames);
}

void ControlAvailabilityController::timelineChanged()
{
    held = Held();
    markAsDirty(timelineNames);
}

} // namespace Action
