/*
 * Hosts six property editors on one form and passes clips, loads, applies and resets on to them. A
 * new clip set goes to each editor, which keeps the clips it can edit; editors left with none are
 * skipped by load() and apply(). A control the user moves makes its editor emit
 * scheduleApplyRequested, scheduleApply() notes that sender, and the next apply() runs just the
 * noted editors. While the tool itself moves the controls, the editors' signals are blocked so
 * that nothing is noted.
 */
#include "Edit/GeneralSettingsEditor.h"

#include "Edit/DurationEditor.h"
#include "Edit/FadeInEditor.h"
#include "Edit/FadeOutEditor.h"
#include "Edit/OpacityEditor.h"
#include "Edit/SpeedEditor.h"
#include "Edit/VolumeEditor.h"
#include "ui_GeneralControlPanel.h"

#include "Timeline/Object.h"

#include <QEvent>
#include <QSignalBlocker>

namespace {

// Keeps a row of controls as enabled as whichever of them changes: the editors switch only a
// row's main control.
class EditableHandler : public QObject
{
public:
    EditableHandler(QList<QWidget*> const& rowWidgets, QObject* parent)
        : QObject(parent)
        , widgets(rowWidgets)
    {
        for (QWidget* widget : widgets)
            widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* const changed = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::EnabledChange && changed != nullptr && widgets.contains(changed))
        {
            // Reads the state the widget has now, since Qt sends this event after the change.
            bool const enabled = !changed->testAttribute(Qt::WA_Disabled);
            for (QWidget* widget : widgets)
            {
                // Without taking the filter off, setEnabled() on a neighbour would send its own
                // event back into this method in the middle of the loop.
                widget->removeEventFilter(this);
                widget->setEnabled(enabled);
                widget->installEventFilter(this);
            }
        }
        // The event is only watched, not consumed, so the widget still handles it.
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QWidget*> const widgets;
};

QString percentText(int value)
{
    return QStringLiteral("%1%2").arg(value).arg(QStringLiteral("%"));
}

} // namespace

GeneralSettingsEditor::GeneralSettingsEditor(QWidget* parent)
    : AbstractTimelineTool(parent)
    , form(std::make_unique<Ui::GeneralControlPanel>())
{
    form->setupUi(this);
    setEnabled(true);
    // Tool tips and rows are set up before the editors exist, because editor constructors already
    // reset their controls. The fade editors, for example, disable their slider there, and the
    // row's handler passes that on to the spin box and label.
    connectToolTips();
    groupRows();
    editors = {new SpeedEditor(form->speedSlider, access(), this),
               new VolumeEditor(form->volumeSlider, access(), this),
               new OpacityEditor(form->opacitySlider, access(), this),
               new DurationEditor(form->durationEdit, access(), this),
               new FadeInEditor(form->fadeInSlider, form->fadeInSpinBox, access(), this),
               new FadeOutEditor(form->fadeOutSlider, form->fadeOutSpinBox, access(), this)};
    for (AbstractPropertyEditor* editor : editors)
        connect(editor, &AbstractPropertyEditor::scheduleApplyRequested, this, &GeneralSettingsEditor::scheduleApply);
    connect(&access(), &ClipAccess::clipsAboutToBeChanged, this, &GeneralSettingsEditor::onClipsAboutToBeChanged);
}

GeneralSettingsEditor::~GeneralSettingsEditor() = default;

void GeneralSettingsEditor::retranslate()
{
    form->retranslateUi(this);
}

bool GeneralSettingsEditor::isApplied() const
{
    // The same answer whatever the clips hold; clear() correspondingly leaves the document alone.
    return false;
}

void GeneralSettingsEditor::clear()
{
}

bool GeneralSettingsEditor::canAccept(ClipSet const& clips) const
{
    Timeline::Object const* const timeline = document();
    if (timeline == nullptr || clips.empty())
        return false;
    Timeline::ClipTiming const* const first = timeline->timingOf(*clips.begin());
    for (Timeline::Clip const* clip : clips)
    {
        Timeline::ClipTiming const* const timing = timeline->timingOf(clip);
        // One clip without a timing, or on another track than the first, rejects the whole set.
        if (first == nullptr || timing == nullptr || timing->track != first->track)
            return false;
    }
    return true;
}

void GeneralSettingsEditor::load()
{
    for (AbstractPropertyEditor* editor : editors)
    {
        if (editor->clips().empty())
            continue;
        // Silences the editor, not its controls: the slider still updates its tool tip and spin
        // box, but the editor's request for an apply goes nowhere.
        QSignalBlocker const blocker(editor);
        editor->load();
    }
}

// The edits of all editors the user changed become one undo step.
void GeneralSettingsEditor::apply()
{
    // Emptied before the editors run, so a request that arrives during the apply is kept for the
    // next one.
    QSet<QObject*> const pending = std::exchange(pendingEditors, {});
    TimelineAgent::Transaction const transaction(agent());
    for (QObject* object : pending)
    {
        auto* const editor = qobject_cast<AbstractPropertyEditor*>(object);
        if (editor != nullptr && !editor->clips().empty())
            editor->apply();
    }
}

void GeneralSettingsEditor::reset()
{
    for (AbstractPropertyEditor* editor : editors)
    {
        QSignalBlocker const blocker(editor);
        editor->reset();
    }
}

void GeneralSettingsEditor::scheduleApply()
{
    // sender() is null when this is called directly rather than through a signal; then an apply is
    // scheduled without noting an editor.
    if (QObject* const editor = sender())
        pendingEditors.insert(editor);
    AbstractTimelineTool::scheduleApply();
}

void GeneralSettingsEditor::onClipsAboutToBeChanged(ClipAccess::ClipSet, ClipAccess::ClipSet to, bool)
{
    // Only hands the set over; the controls keep their values until load() or reset().
    for (AbstractPropertyEditor* editor : editors)
        editor->setClips(to);
}

void GeneralSettingsEditor::connectToolTips()
{
    for (QSlider* slider : {form->speedSlider, form->volumeSlider, form->opacitySlider})
        connect(slider, &QSlider::valueChanged, this, [slider](int v) { slider->setToolTip(percentText(v)); });
    for (ZDoubleSlider* slider : {form->fadeInSlider, form->fadeOutSlider})
        connect(slider, &ZDoubleSlider::doubleValueChanged, this, [slider](double seconds) {
            // The unit is translated when the value changes, so 1.5 gives "1.5 sec" in the
            // language of that moment.
            slider->setToolTip(QStringLiteral("%1%2").arg(seconds).arg(tr(" sec")));
        });
}

void GeneralSettingsEditor::groupRows()
{
    QList<QList<QWidget*>> const rows = {
        {form->volumeSlider, form->volumeLabel, form->volumeSpinBox},
        {form->speedSlider, form->speedLabel, form->speedSpinBox},
        {form->opacitySlider, form->opacityLabel, form->opacitySpinBox},
        {form->durationEdit, form->durationLabel},
        {form->fadeInSlider, form->fadeInSpinBox, form->fadeInLabel},
        {form->fadeOutSlider, form->fadeOutSpinBox, form->fadeOutLabel},
    };
    // The handler is owned by this tool through its parent, so the pointer need not be kept.
    for (QList<QWidget*> const& row : rows)
        new EditableHandler(row, this);
}
