#pragma once

#include "SelectionPick.h"

#include "Composition/View.h"
#include "State/Object.h"
#include "State/View.h"
#include "Timeline/View.h"
#include "Util/Scheduler.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace Action {

// Switches the window's controls on and off (or shows and hides them) by the named condition
// each declares in its "condition" property (ControlConditions.h). The conditions follow the
// project timeline, its document state, the composition the player shows, the clip selection
// and the flags the window sets. A change only marks the names it affects; one pass on the next
// event-loop turn evaluates the marked names and sets their controls, so any number of changes
// in between costs one pass. GUI thread only.
class ControlAvailabilityController
    : public QObject
    , public Timeline::View
    , public State::View<Timeline::Object>
    , public Composition::View
{
    Q_OBJECT

public:
    explicit ControlAvailabilityController(QObject* parent = nullptr);
    // Gives the document state its record back.
    ~ControlAvailabilityController() override;

    // The project timeline; called once. Its document state is followed from then on.
    void setTimeline(Timeline::Object const* timeline);
    // The composition the player shows now; null for none.
    void setComposition(Composition::Object const* composition);

    // Registers the controls found: every menu of the menu bar with its actions; the menu and
    // its actions; the action(s); the widget and its widget descendants.
    void parse(QMenuBar* menuBar);
    void parse(QMenu* menu);
    void parse(QAction* action);
    void parse(QList<QAction*> const& actions);
    void parse(QWidget* widget);
    // Registers one control under the name its "condition" holds (none when empty).
    void parseControl(QObject* control);

    // Marks names for evaluation: at once with `now`, otherwise in one pass on the next turn.
    void markAsDirty(QStringList const& names, bool now = false);
    // Names forced off until enabled again; both evaluate at once.
    void enableConditions(QStringList const& names);
    void disableConditions(QStringList const& names);
    bool conditionEnabled(QString const& name) const;

    // The editing conditions, while the player shows a preview or full screen.
    void setEditingEnabled(bool enabled);
    void setProjectActionsEnabled(bool enabled);
    // While a voice-over counts down or records: editing, the project and the positioning off.
    void setVoiceOverInProgress(bool inProgress);
    void setTransitonSelected(bool selected);

    // One pass over the marked names.
    void updateControls();

    // The evaluation of one name now, without touching any control.
    bool evaluate(QString const& name);

public slots:
    void removeControl(QObject* control);
    void handleStartState();

protected:
    using Composition::View::markerChanged;
    using State::View<Timeline::Object>::stateChanged;
    using Timeline::View::selected;
    using Timeline::View::timelineChanged;
    void markerChanged() override;
    void stateChanged() override;
    void selected(Timeline::Clip const* clip, bool selected) override;
    void timelineChanged() override;

private:
    class Pass;

    // What passes work out of the selection and the timeline's clips, kept until either
    // changes: a pass comes with every move of the play head.
    struct Held
    {
        // The selected clips that the timeline holds, and how many of them are sound clips.
        std::optional<std::set<Timeline::Clip const*>> selected;
        int audioCount = 0;
        std::optional<SelectionPick> selectionPick;
        std::optional<bool> slideshow;
        std::optional<bool> videoTrack;
        // Where a cut may fall in each of the selected clips that the split cuts (ms, both ends
        // inside), in order of their starts, and the longest of those spans.
        struct CutSpan
        {
            long long from;
            long long to;
            Timeline::Clip const* clip;
        };
        std::optional<std::vector<CutSpan>> cutSpans;
        long long longestCutSpan = 0;
        // Where the timeline lets each clip the play head has come into be cut (its cutRange).
        std::map<Timeline::Clip const*, std::optional<std::pair<long long, long long>>> cutRanges;
    };

    QMap<QString, QSet<QObject*>> controls;
    QSet<QString> dirtyConditions;
    QSet<QString> disabledConditions;
    bool transitionSelected = false;
    Timeline::Object const* timeline = nullptr;
    Held held;
    State::Object<Timeline::Object> timelineState;
    Zanvel::Util::Scheduler<ControlAvailabilityController> updateScheduler;
};

} // namespace Action
