/*
 * Edits a title clip through one item editor per element and writes the result back as a new
 * preset and duration. load() builds an OverlayState from the clip, compares it with cachedState,
 * and otherwise refreshes or creates the editors and records in storedAtLoad what each of them
 * stores. Changes of the editors, the time or the speed schedule apply(), which collects the
 * elements again and writes only a real difference. shownState keeps the loaded elements for
 * apply() to fall back on, so it must be in step with the editors.
 */
#include "Player/OverlayPresetEditor.h"

#include "Player/SvgEditor.h"
#include "Player/TitleEditor.h"
#include "ui_OverlayPresetEditor.h"

#include "AbstractDecorator.h"
#include "Composition/Range.h"
#include "SceneHelper.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QMultiMap>
#include <QTime>

#include <functional>

namespace {

// The editor of each kind of element; other kinds get none and are carried through as they are.
std::map<int, std::function<AbstractItemEditor*(QObject*)>> const editorMakers = {
    {Overlay::Item::TextType, [](QObject* parent) -> AbstractItemEditor* { return new TitleEditor(parent); }},
    {Overlay::Item::SvgType, [](QObject* parent) -> AbstractItemEditor* { return new SvgEditor(parent); }},
};

// The slider shows the speed in hundredths; the slowest speed is a tenth.
int constexpr slowestSpeed = 10;
// 500 on the slider stands for a scriptSpeed of 5.0.
int constexpr fastestSpeed = 500;

// Splits milliseconds into clock fields: 3723004 gives 1 h, 2 min, 3 s and 4 ms. The duration must
// stay under 24 hours, as QTime has no later hour.
QTime timeOf(long long duration)
{
    return QTime(int(duration / 3600000), int(duration % 3600000 / 60000), int(duration % 60000 / 1000),
                 int(duration % 1000));
}

long long durationOf(QTime const& time)
{
    return time.hour() * 3600000LL + time.minute() * 60000LL + time.second() * 1000LL + time.msec();
}

// Null for no clip and for a clip outside a timeline; load() and apply() use that as their test
// for a clip they can work on.
Timeline::ClipTiming const* timingOf(Timeline::Clip const* clip)
{
    return clip != nullptr && clip->timeline != nullptr ? clip->timeline->timingOf(clip) : nullptr;
}

} // namespace

OverlayPresetEditor::OverlayPresetEditor(QWidget* parent)
    : Message::Details::Agent("OverlayPresetEditor")
    , AbstractPlayerPanel(parent)
    , ui(new Ui::OverlayPresetEditor)
{
    ui->setupUi(this);
    ui->timeEdit->setMinimumTime(timeOf(Timeline::Clip::MIN_DURATION));
    ui->animationSpeed->setRange(slowestSpeed, fastestSpeed);
    connectForm();
}

OverlayPresetEditor::~OverlayPresetEditor()
{
    // Has to run while ui and the selection group still exist. The editors are made without a
    // parent, so dropEditors() is what deletes them.
    reset();
}

void OverlayPresetEditor::connectForm()
{
    connect(ui->timeEdit, &QTimeEdit::timeChanged, this, &OverlayPresetEditor::scheduleApply);
    connect(ui->animationSpeed, &QSlider::valueChanged, this, &OverlayPresetEditor::scheduleApply);
    connect(ui->animationSpeed, &QSlider::valueChanged, this, [this](int value) {
        ui->animationSpeed->setToolTip(tr("%1x").arg(value / 100.0, 0, 'f', 2));
    });
    connect(ui->pushButtonUndo, &QToolButton::clicked, this, &OverlayPresetEditor::undoRequested);
    connect(ui->pushButtonApply, &QToolButton::clicked, this, &OverlayPresetEditor::done);
    // The ids are the page indexes of stackedPanels, so the order of the pages in the form and
    // these numbers must change together.
    ui->buttonGroup->setId(ui->commonSettingsButton, 0);
    ui->buttonGroup->setId(ui->textSettingsButton, 1);
    ui->buttonGroup->setId(ui->colorSettingsButton, 2);
    ui->buttonGroup->setExclusive(true);
    connect(ui->buttonGroup, &QButtonGroup::idToggled, ui->stackedPanels,
            [this](int id, bool) { ui->stackedPanels->setCurrentIndex(id); });
    connect(&sceneEditor, &SceneEditor::backgroundRequest, this, &OverlayPresetEditor::answerBackground);
    connect(&selectionGroup, &SelectionGroup::selectionChanged, this, &OverlayPresetEditor::onSelectionChanged);
}

// The picture below the title: the clips with the other titles, without this one.
void OverlayPresetEditor::answerBackground(Timeline::Clip const* clip, long long time)
{
    // Stays null for a clip outside a timeline; the scene editor gets its answer in that case too.
    Types::Image const* picture = nullptr;
    if (clip != nullptr && clip->timeline != nullptr)
    {
        picture = requestSnapshot(clip->timeline, time, Composition::CompositionSnapshotRequest::Titles,
                                  {clip->range});
    }
    sceneEditor.onBackgroundRequested(picture);
}

bool OverlayPresetEditor::canAccept(Timeline::Clip const* clip) const
{
    return clip != nullptr && clip->overlay != nullptr;
}

AbstractItemEditor* OverlayPresetEditor::editorOf(QGraphicsItem* item) const
{
    if (item == nullptr)
        return nullptr;
    // The item may be a child of a decorator, such as one of its handles, so the search goes by
    // its topmost parent. This works only while the decorators themselves are top-level items.
    QGraphicsItem* const top = item->topLevelItem();
    for (auto const& entry : editorIndexes)
    {
        if (entry.first->decorator() != nullptr && entry.first->decorator() == top)
            return entry.first;
    }
    return nullptr;
}

bool OverlayPresetEditor::validateCache(OverlayState const* state) const
{
    return state != nullptr && cachedState != nullptr && (state == cachedState.get() || *state == *cachedState);
}

void OverlayPresetEditor::load()
{
    Timeline::Clip const* const clip = currentClip();
    Timeline::ClipTiming const* const timing = timingOf(clip);
    if (timing == nullptr || clip->overlay == nullptr)
        return;
    // The scene is taken before the cache check, so it is claimed even when the state is unchanged
    // and nothing gets rebuilt.
    sceneEditor.sceneClient()->use();
    OverlayState const state = OverlayState::of(*clip->overlay, timing->duration);
    if (validateCache(&state))
        return;
    cachedState = std::make_unique<OverlayState>(state);
    showElements(state);
    showDurationAndSpeed(state);
    updateZOrder();
    storedAtLoad.clear();
    // The baseline is what the editors store, not the loaded elements: storing may write an
    // untouched element differently, and comparing with the loaded one would then report a change.
    for (auto const& [index, editor] : editors)
        storedAtLoad.emplace(index, editor->store());
}

void OverlayPresetEditor::showElements(OverlayState const& state)
{
    // Editors of elements that went or changed their kind would write the old ones back.
    if (shownState != nullptr && !shownState->sameKinds(state))
        dropEditors();
    // Replaced only after the check above, which needs the kinds of the elements shown before.
    shownState = std::make_unique<OverlayState>(state);
    selectionGroup.clear();
    std::vector<AbstractDecorator*> added;
    for (auto const& [index, element] : state.items)
    {
        auto const found = editors.find(index);
        if (found != editors.end())
            found->second->refresh(element);
        else if (AbstractItemEditor* const editor = makeEditor(index, element))
            added.push_back(editor->decorator());
    }
    for (auto const& entry : editors)
    {
        if (entry.second->decorator() != nullptr)
            selectionGroup.addItem(entry.second->decorator());
    }
    for (AbstractDecorator* decorator : added)
    {
        if (decorator != nullptr)
            decorator->show();
    }
    // Selects the first new element so that its pages open. When all editors were only refreshed,
    // added is empty and no selection is forced.
    if (!added.empty() && added.front() != nullptr && selectionGroup.currentSelection().isEmpty())
        added.front()->setSelected(true);
}

AbstractItemEditor* OverlayPresetEditor::makeEditor(int index, Overlay::Item const& element)
{
    auto const maker = editorMakers.find(element.type);
    if (maker == editorMakers.end())
        return nullptr;
    AbstractItemEditor* const editor = maker->second(nullptr);
    // The editor gets its scene helper before edit() is called, and its decorator is asked for
    // only afterwards. An editor may have no decorator or lack either page, hence the checks. The
    // decorator stays hidden until showElements() has made all the editors.
    editor->sceneHelper = sceneEditor.sceneHelper();
    if (QWidget* const page = editor->textSettingsPage())
        ui->textStackedWidget->addWidget(page);
    if (QWidget* const page = editor->colorSettingsPage())
        ui->colorStackedWidget->addWidget(page);
    editor->edit(&element);
    if (editor->decorator() != nullptr)
        editor->decorator()->hide();
    editors.emplace(index, editor);
    editorIndexes.emplace(editor, index);
    // Connected after edit(), so that filling the editor for the first time schedules no apply.
    connect(editor, &AbstractItemEditor::changed, this, &OverlayPresetEditor::scheduleApply);
    return editor;
}

void OverlayPresetEditor::showDurationAndSpeed(OverlayState const& state)
{
    ui->timeEdit->setTime(timeOf(state.duration));
    // The speed travels in hundredths: 1.5 is shown as 150, and apply() divides 150 by 100 again.
    ui->animationSpeed->setValue(int(state.preset.scriptSpeed * 100));
}

// Two requests in one undo step: the preset of the clip, then its duration in the document.
void OverlayPresetEditor::apply()
{
    // Emptied first, so that an apply that gives up below leaves no match and the next load shows
    // the clip afresh.
    cachedState.reset();
    Timeline::Clip const* const clip = currentClip();
    if (timingOf(clip) == nullptr || shownState == nullptr)
        return;
    // Starts from the clip's own preset to keep the values this panel does not show. The zero
    // duration is a placeholder that the time field's value replaces below.
    OverlayState state = OverlayState::of(clip->overlay != nullptr ? *clip->overlay : Overlay::Preset(), 0);
    state.items.clear();
    for (auto const& [index, element] : shownState->items)
        state.items.emplace(index, storedElement(index, element));
    state.duration = durationOf(ui->timeEdit->time());
    state.preset.scriptSpeed = ui->animationSpeed->value() / 100.0;
    // The setters in load() schedule an apply as well; without this test, opening a title could
    // add an undo step that changes nothing.
    if (changesNothing(state, clip))
    {
        cachedState = std::make_unique<OverlayState>(state);
        return;
    }

    TimelineAgent::Transaction const transaction(timelineAgent);
    timelineAgent.clipChange(clip)->overlay = new Overlay::Preset(state.assembled());
    // Set before the transaction ends, so that a load following this change finds an equal state
    // and keeps the editors, with their selection, as they are.
    cachedState = std::make_unique<OverlayState>(state);
    timelineAgent.timelineChange()->timingOf(clip)->duration = state.duration;
}

// An editor stores its element anew: the text as its document writes it, the place as its
// item's transform gives it back.
Overlay::Item OverlayPresetEditor::storedElement(int index, Overlay::Item const& shown) const
{
    auto const editor = editors.find(index);
    if (editor == editors.end())
        return shown;
    Overlay::Item stored = editor->second->store();
    auto const atLoad = storedAtLoad.find(index);
    // An untouched element goes back exactly as loaded. One that was moved and then returned to
    // the same stored value counts as untouched too.
    return atLoad != storedAtLoad.end() && atLoad->second == stored ? shown : stored;
}

bool OverlayPresetEditor::changesNothing(OverlayState const& state, Timeline::Clip const* clip) const
{
    // The timing is used unchecked: the caller must have made sure that the clip has one, as
    // apply() does. A clip without a preset counts as changed.
    return clip->overlay != nullptr && state.assembled() == *clip->overlay
        && state.duration == timingOf(clip)->duration;
}

void OverlayPresetEditor::reset()
{
    dropEditors();
    cachedState.reset();
    shownState.reset();
    storedAtLoad.clear();
}

// The pages go with their editors.
void OverlayPresetEditor::dropEditors()
{
    // The group is emptied before the editors are deleted, so that it does not hold on to
    // decorators of editors that are gone.
    selectionGroup.clear();
    for (auto const& entry : editors)
    {
        // QStackedWidget::removeWidget only takes the page out of the stack and does not delete
        // it. The pages must be fetched before their editor is deleted.
        if (QWidget* const page = entry.second->textSettingsPage())
            ui->textStackedWidget->removeWidget(page);
        if (QWidget* const page = entry.second->colorSettingsPage())
            ui->colorStackedWidget->removeWidget(page);
        delete entry.second;
    }
    editors.clear();
    editorIndexes.clear();
}

void OverlayPresetEditor::updateZOrder()
{
    SceneHelper* const helper = sceneEditor.sceneHelper();
    QGraphicsScene* const scene = helper != nullptr ? helper->scene() : nullptr;
    if (scene == nullptr)
        return;
    // Among equal areas the item inserted later comes first.
    QMultiMap<long, QGraphicsItem*> byArea;
    for (QGraphicsItem* item : scene->items(Qt::DescendingOrder))
    {
        QRectF const bounds = item->sceneBoundingRect();
        byArea.insert(long(bounds.width() * bounds.height() + 0.5), item);
    }
    // The map runs from the smallest area up while z counts down: with areas of 100 and 5000, the
    // smaller item gets 2 and the larger 1. The scene's list includes child items, whose z orders
    // them only among their siblings.
    qreal z = byArea.size();
    for (QGraphicsItem* item : byArea)
        item->setZValue(z--);
}

void OverlayPresetEditor::onSelectionChanged(QSet<QGraphicsItem*> const& selection)
{
    // The pages belong to a single element, so an empty or multiple selection disables them. It
    // also returns early, which leaves the strip on the page it was showing.
    AbstractItemEditor* const editor = selection.size() == 1 ? editorOf(*selection.begin()) : nullptr;
    QWidget* const textPage = editor != nullptr ? editor->textSettingsPage() : nullptr;
    QWidget* const colorPage = editor != nullptr ? editor->colorSettingsPage() : nullptr;
    ui->textSettingsButton->setEnabled(textPage != nullptr);
    ui->textStackedWidget->setEnabled(textPage != nullptr);
    ui->colorSettingsButton->setEnabled(colorPage != nullptr);
    ui->colorStackedWidget->setEnabled(colorPage != nullptr);
    if (editor == nullptr)
        return;
    if (textPage != nullptr)
        ui->textStackedWidget->setCurrentWidget(textPage);
    if (colorPage != nullptr)
        ui->colorStackedWidget->setCurrentWidget(colorPage);
    // When the open strip page has no counterpart for the new element, the common page takes over;
    // checking its button switches stackedPanels through idToggled.
    if ((textPage == nullptr && ui->textSettingsButton->isChecked()) ||
        (colorPage == nullptr && ui->colorSettingsButton->isChecked()))
        ui->commonSettingsButton->setChecked(true);
}

void OverlayPresetEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        ui->retranslateUi(this);
        // The editors' pages are added at run time and are not part of the form, so retranslateUi
        // does not reach them.
        for (auto const& entry : editorIndexes)
            entry.first->retranslate();
    }
    QWidget::changeEvent(event);
}
