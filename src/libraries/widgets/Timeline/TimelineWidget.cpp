/*
 * Joins the time ruler, the graphics view and the timeline scene into one panel and keeps them at
 * the same zoom. A zoom change, whether it comes from the view, a slot or the owner, ends in
 * setScale, which clamps the level, hands it to ruler and scene and announces it. Commands pass
 * straight through to the scene, and the scene's requests come back out as the panel's own
 * signals. The shared state is the zoom table and an index into it, so the table has to be filled
 * before a level is read.
 */
#include "Timeline/TimelineWidget.h"

#include "ui_TimelineWidget.h"

#include "Timeline/RulerProvider.h"
#include "Timeline/TimelineScene.h"

#include "Format/Format.h"

#include <QEvent>
#include <QScrollBar>
#include <QShortcut>

#include <algorithm>

namespace {

// The big intervals of the zoom levels (ms), from the finest.
long long const bigIntervals[] = {40,     100,    250,    500,    750,    1000,   1500,    2000,    3000,   4000,
                                  5000,   7000,   10000,  15000,  20000,  30000,  60000,   90000,   120000, 180000,
                                  240000, 300000, 420000, 600000, 900000, 1200000, 1800000, 3600000};

// Counted from 0, this is the 90000 ms interval, at 900 ms per pixel. The header starts
// currentScaleIndex at the same number, so a change here needs one there too.
int const defaultScaleIndex = 17;

} // namespace

void initializeScales(QMap<long long, double>& scales)
{
    // A level's index is its position in the map, which sorts by key. It matches the position in
    // bigIntervals as long as that list rises without duplicates: an equal key would replace the
    // earlier entry and shorten the table.
    scales.clear();
    for (long long interval : bigIntervals)
        scales.insert(interval, static_cast<double>(interval) / 100.0);
}

// The default level is not applied here: the owner chooses one with setScale.
TimelineWidget::TimelineWidget(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui_TimelineWidget>())
{
    // Creates the child widgets, so it must run before anything reads ui->timelineView or
    // ui->ruler.
    ui->setupUi(this);
    scene = new TimelineScene(ui->timelineView);
    ui->ruler->setTimelineStyle(ui->timelineView);
    rulerProvider = new RulerProvider(this);
    ui->ruler->setRuler(rulerProvider->rulerObject());
    scene->setRuler(rulerProvider->rulerObject());
    forwardSceneSignals();
    ui->timelineView->setScene(scene);
    ui->ruler->setScrollBar(ui->timelineView->horizontalScrollBar());
    initializeScales(scales);
    // Just the sign of delta counts: 120 and 240 both move one level up, -120 one level down, and
    // 0 leaves the zoom alone.
    connect(ui->timelineView, &TimelineGraphicsView::scaleChanged, this, [this](int delta) {
        if (delta != 0)
            setScale(currentScaleIndex + (delta > 0 ? 1 : -1));
    });
    createShortcuts();
}

// Defined here because the header only forward-declares Ui_TimelineWidget, and unique_ptr needs
// the complete type to delete it.
TimelineWidget::~TimelineWidget() = default;

void TimelineWidget::forwardSceneSignals()
{
    connect(scene, &TimelineScene::playbackStopRequested, this, &TimelineWidget::playbackStopRequested);
    connect(scene, &TimelineScene::playbackToggleRequested, this, &TimelineWidget::playbackToggleRequested);
    connect(scene, &TimelineScene::playbackPlayAllRequested, this, &TimelineWidget::playbackPlayAllRequested);
    connect(scene, &TimelineScene::splitRequested, this, &TimelineWidget::splitRequested);
    connect(scene, &TimelineScene::fileInfoRequested, this, &TimelineWidget::fileInfoRequested);
    connect(scene, &TimelineScene::transitionSelected, this, &TimelineWidget::transitionSelected);
    connect(scene, &TimelineScene::transitionInspectorRequested, this, &TimelineWidget::transitionInspectorRequested);
    connect(scene, &TimelineScene::clipEditRequested, this, &TimelineWidget::clipEditRequested);
    connect(scene, &TimelineScene::editStarted, this, &TimelineWidget::editStarted);
    connect(scene, &TimelineScene::editFinished, this, &TimelineWidget::editFinished);
    connect(scene, &TimelineScene::focusRequested, this, &TimelineWidget::focusRequested);
    // Scene, view and ruler all feed the one focusRequested signal, as does mouseReleaseEvent, so
    // a listener needn't know which part was used.
    connect(ui->timelineView, &TimelineGraphicsView::focusRequested, this, &TimelineWidget::focusRequested);
    connect(ui->ruler, &TimelineRuler::focusRequested, this, &TimelineWidget::focusRequested);
    connect(scene, &TimelineScene::beatDetectionRequested, this, &TimelineWidget::beatDetectionRequested);
}

// The keys hold while the widget or any of its children, the view above all, has the focus.
void TimelineWidget::createShortcuts()
{
    struct Key
    {
        QKeySequence sequence;
        void (TimelineWidget::*slot)();
    };
    // SelectAll and Delete are standard keys that Qt resolves for the platform; the two Backspace
    // entries are fixed and lead to remove as well.
    Key const keys[] = {
        {QKeySequence::SelectAll, &TimelineWidget::selectAll},
        {QKeySequence::Delete, &TimelineWidget::remove},
        {QKeySequence(Qt::Key_Backspace), &TimelineWidget::remove},
        {QKeySequence(Qt::CTRL + Qt::Key_Backspace), &TimelineWidget::remove},
    };
    for (Key const& key : keys)
    {
        auto* const shortcut = new QShortcut(key.sequence, this);
        // With Qt's default context, the whole window, Backspace would remove clips even while
        // another panel has the focus.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, key.slot);
    }
}

void TimelineWidget::setTimeline(Timeline::Object const* timeline)
{
    // Scene and ruler are given the same timeline together, so that the ruler doesn't measure a
    // different one from the one on show.
    scene->setTimeline(timeline);
    ui->ruler->setObject(timeline);
}

void TimelineWidget::addFiles(QStringList const& paths)
{
    scene->addFiles(paths);
}

void TimelineWidget::setSupportedFileExtensions(QSet<QString> const& patterns)
{
    scene->setDropExtensions(patterns);
}

QList<QAction*> TimelineWidget::menuActions() const
{
    return scene->menuActions();
}

int TimelineWidget::scalesCount() const
{
    return scales.size();
}

int TimelineWidget::defaultScale() const
{
    return defaultScaleIndex;
}

QPair<long long, double> TimelineWidget::currentScale() const
{
    // Walks from the finest level, so the index must lie within the filled table; setScale sees to
    // that by clamping. Index 17 gives 90000 and 900.0.
    auto const level = std::next(scales.cbegin(), currentScaleIndex);
    return qMakePair(level.key(), level.value());
}

void TimelineWidget::scrollToBegin()
{
    ui->timelineView->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
}

TimelineScene* TimelineWidget::timelineScene() const
{
    return scene;
}

void TimelineWidget::setScale(int index)
{
    // With 28 levels, 40 becomes 27 and -3 becomes 0, so stepping past either end is harmless. The
    // end level is then simply applied and announced again, as there is no check for an unchanged
    // index.
    currentScaleIndex = std::max(0, std::min(scalesCount() - 1, index));
    QPair<long long, double> const level = currentScale();
    ui->ruler->setScaleFactor(level.second);
    ui->ruler->setBigIntervalTime(level.first);
    scene->setScaleFactor(level.second);
    // Emitted after the index is stored and both ruler and scene have the factor, so a slot that
    // asks for currentScale gets the new level. The text overload follows from updateScaleText.
    emit scaleChanged(currentScaleIndex);
    updateScaleText();
}

void TimelineWidget::zoomIn()
{
    setScale(currentScaleIndex + 1);
}

void TimelineWidget::zoomOut()
{
    setScale(currentScaleIndex - 1);
}

void TimelineWidget::selectAll()
{
    scene->selectAll();
}

void TimelineWidget::copy()
{
    scene->copy();
}

void TimelineWidget::cut()
{
    scene->cut();
}

void TimelineWidget::paste()
{
    scene->paste();
}

void TimelineWidget::remove()
{
    scene->remove();
}

void TimelineWidget::updateScaleText()
{
    emit scaleChanged(Format::formatSignificant(currentScale().first));
}

// The ruler starts where the track headers end.
void TimelineWidget::updateSpacing()
{
    // The ruler's x serves both as the scene's header space and as the ruler's left margin, which
    // keeps time zero lined up in the two. It depends on the layout, hence the fresh reading on
    // show and on resize.
    int const x = ui->ruler->x();
    scene->setLeftHeaderSpace(x);
    ui->ruler->setBeginPadding(ui->timelineView->sceneBeginPadding());
    ui->ruler->setLeftMargin(x);
}

void TimelineWidget::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    updateSpacing();
}

void TimelineWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateSpacing();
}

void TimelineWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    emit focusRequested();
}

void TimelineWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        // Texts made in the previous language have to be built again. The zoom itself is
        // unchanged, so the text is sent without going through setScale.
        scene->retranslate();
        updateScaleText();
    }
    QFrame::changeEvent(event);
}
