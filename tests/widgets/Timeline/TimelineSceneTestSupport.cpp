/*
 * Runs a timeline scene inside an exposed window with the real controllers around it, so that a
 * test can build a document, show it and act on it with mouse and tool tip events. A test takes a
 * draft, fills it through the clip helpers and place(), and hands it to show(), after which the
 * owner holds the document and the fixture keeps only its address. Names and pictures stay in the
 * fixture, because clips refer to them by pointer. Showing, closing and tearing down each end in
 * settle(), so later checks see the deferred work done. The probes act as further views that send
 * changes and count the requests.
 */
#include "TimelineSceneTestSupport.h"

#include "TestWaits.h"

#include "Timeline/TrackHeaderItem.h"

#include "Effect/Object.h"
#include "Message/Subscriber.h"
#include "Title/Item.h"
#include "Title/Preset.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>

namespace {

// The Default theme as the application installs it, once per process.
void installTheme()
{
    // The static local is initialised on the first call only, so the sheet is read once and later
    // fixtures reuse the result. A sheet that could not be opened is not tried again, and the
    // check below then fails in each test that builds the fixture.
    static bool const installed = [] {
        QFile sheet(QStringLiteral(":/themes/Default/Default.qss"));
        if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        return true;
    }();
    EXPECT_TRUE(installed);
}

} // namespace

std::string nameOf(Timeline::Clip const* clip)
{
    // A null clip and a clip with a null name give the same fallback, so a failure message can be
    // built from any lookup result.
    return clip && clip->name ? clip->name->toStdString() : std::string("a clip without a name");
}

TimelineOwnerProbe::TimelineOwnerProbe()
    : Message::Details::Agent("TimelineOwnerProbe")
{
}

void TimelineOwnerProbe::offer(Timeline::Object* timeline)
{
    doAdd(timeline, false);
}

void TimelineOwnerProbe::drop(Timeline::Object const* timeline)
{
    doRemove(timeline);
}

int TimelineOwnerProbe::changeRequests() const
{
    return requests.count;
}

PlayHeadProbe::PlayHeadProbe()
    : Message::Details::Agent("PlayHeadProbe")
    , head(new Composition::Marker)
{
    Composition::MarkerView::doAdd(head, true);
}

PlayHeadProbe::~PlayHeadProbe()
{
    // A probe that was never attached has no composition to leave. Otherwise the composition gives
    // up both references, the current marker and the set entry, and the block ends the chain
    // before the marker is removed and deleted, so the composition is not left pointing at freed
    // memory.
    if (attached)
    {
        Composition::CompositionView::SetterChain chain(*this, attached);
        chain->marker = nullptr;
        chain->markers.erase(head);
    }
    Composition::MarkerView::doRemove(head);
    delete head;
}

void PlayHeadProbe::attach(Composition::Object const* composition, long long position)
{
    {
        // The marker learns its parent and position first, in a chain that ends with this block.
        // Only then does the composition receive it, so whoever reacts to the composition's change
        // finds a marker that is already placed.
        Composition::MarkerView::SetterChain chain(*this, head);
        chain->parent = composition;
        chain->position = position;
    }
    Composition::CompositionView::SetterChain chain(*this, composition);
    chain->marker = head;
    chain->markers.insert(head);
    attached = composition;
}

void PlayHeadProbe::moveTo(long long position)
{
    Composition::MarkerView::SetterChain chain(*this, head);
    chain->position = position;
    chain->user = false;
}

Composition::Marker const& PlayHeadProbe::marker() const
{
    return *head;
}

// The order matters here: the theme is installed before the window is shown, and the view is
// exposed and polished before the scene is built, so the scene can read style values and a real
// viewport size from the view. The layout makes the window the parent of the view, which is why
// the destructor deletes the scene but not the view.
TimelineSceneTest::TimelineSceneTest()
    : view(new TimelineGraphicsView)
{
    installTheme();
    auto* const layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    window.resize(1280, 720);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    view->ensurePolished();
    scene = new TimelineScene(view);
    view->setScene(scene);
    scene->setLeftHeaderSpace(static_cast<int>(TimelineScene::TrackHeaderItem::Width));
}

TimelineSceneTest::~TimelineSceneTest()
{
    // The scene lets go of the document before the owner drops it, and the first settle() runs
    // what that left behind while the scene still exists. The scene is deleted here, ahead of the
    // members, so the kept names and pictures outlive its items.
    scene->setTimeline(nullptr);
    for (Timeline::Object const* timeline : shown)
        owner.drop(timeline);
    settle();
    delete scene;
    settle();
}

Timeline::Clip* TimelineSceneTest::video(long long sourceDuration, QString const& name)
{
    auto* const clip = new Timeline::Clip;
    clip->type = Timeline::Clip::VideoClip;
    clip->sourceDuration = sourceDuration;
    // Only a null string leaves the clip unnamed; an empty string that is not null is kept as a
    // name.
    clip->name = name.isNull() ? nullptr : keep(name);
    return clip;
}

Timeline::Clip* TimelineSceneTest::photo(QString const& name)
{
    // A photo is a video clip without a length of its own: the type stays VideoClip, and the 0 is
    // never used for timing because place() takes the placed duration for unlimited clips.
    Timeline::Clip* const clip = video(0, name);
    clip->unlimitedDuration = true;
    return clip;
}

Timeline::Clip* TimelineSceneTest::sound(long long sourceDuration, QString const& name)
{
    Timeline::Clip* const clip = video(sourceDuration, name);
    clip->type = Timeline::Clip::AudioClip;
    return clip;
}

Timeline::Clip* TimelineSceneTest::title(std::string const& html)
{
    auto* const preset = new Overlay::Preset;
    Overlay::Item text;
    text.type = Overlay::Item::TextType;
    text.text = html;
    preset->items.push_back(text);
    auto* const clip = new Timeline::Clip;
    clip->type = Timeline::Clip::TitleClip;
    clip->unlimitedDuration = true;
    clip->overlay = preset;
    return clip;
}

Timeline::Clip const* TimelineSceneTest::place(Timeline::Object& document, Timeline::Clip* clip, int track,
                                               long long start, long long duration, long long transition, int level)
{
    clip->timeline = &document;
    Timeline::ClipTiming timing;
    timing.track = track;
    timing.trackLevel = level;
    timing.timestamp = start;
    timing.duration = duration;
    // A video of 10000 placed for 4000 keeps a source duration of 10000, while a photo or title
    // placed for 4000 gets 4000.
    timing.sourceDuration = clip->unlimitedDuration ? duration : clip->sourceDuration;
    timing.transitionDuration = transition;
    document.clips[clip] = timing;
    return clip;
}

void TimelineSceneTest::link(Timeline::Object& document, Timeline::Clip const* slave, Timeline::Clip const* master)
{
    // The link stores how far the slave starts after its master: starts of 5000 and 4000 give
    // 1000, and a slave that starts earlier gives a negative offset. Both clips must have been
    // placed before, since at() throws for a clip the document does not hold.
    document.links[slave] =
        Timeline::Link(master, document.clips.at(slave).timestamp - document.clips.at(master).timestamp);
}

Types::String const* TimelineSceneTest::keep(QString const& text)
{
    // Adding at the end of a deque does not move the elements already in it, so pointers handed
    // out earlier stay valid.
    names.emplace_back(text);
    return &names.back();
}

Types::Image const* TimelineSceneTest::keepPicture(QPixmap const& picture)
{
    pictures.emplace_back(picture);
    return &pictures.back();
}

Effect::Object* TimelineSceneTest::effect(unsigned kind, unsigned group, std::string const& tag)
{
    auto* const result = new Effect::Object;
    result->id = kind;
    result->uniqueId = group;
    result->tag = tag;
    return result;
}

Timeline::Object* TimelineSceneTest::draft()
{
    drafts.push_back(std::make_unique<Timeline::Object>());
    return drafts.back().get();
}

Timeline::Object const* TimelineSceneTest::show(Timeline::Object* document)
{
    auto const entry = std::find_if(drafts.begin(), drafts.end(),
                                    [document](auto const& held) { return held.get() == document; });
    if (entry != drafts.end())
    {
        // Ownership has to leave the unique_ptr before the entry is erased, or the erase would
        // delete the document that is about to be offered.
        entry->release();
        drafts.erase(entry);
    }
    owner.offer(document);
    shown.push_back(document);
    scene->setTimeline(document);
    settle();
    return document;
}

void TimelineSceneTest::close(Timeline::Object const* document)
{
    if (scene->timeline() == document)
        scene->setTimeline(nullptr);
    // Forgetting the document here keeps the destructor from dropping it a second time.
    shown.erase(std::remove(shown.begin(), shown.end(), document), shown.end());
    owner.drop(document);
    settle();
}

void TimelineSceneTest::settle()
{
    pumpAWhile();
}

TimelineScene::ClipItem* TimelineSceneTest::itemOf(Timeline::Clip const* clip) const
{
    for (TimelineScene::ClipItem* item : itemsOfKind<TimelineScene::ClipItem>())
    {
        // A hidden item counts as no item, so the result is null both for a clip without an item
        // and for one whose item is not visible.
        if (item->clip == clip && item->isVisible())
            return item;
    }
    return nullptr;
}

QPoint TimelineSceneTest::viewPoint(QPointF const& scenePoint) const
{
    return view->mapFromScene(scenePoint);
}

QString TimelineSceneTest::toolTipAt(QPointF const& scenePoint)
{
    QWidget* const viewport = view->viewport();
    QPoint const at = viewPoint(scenePoint);
    QHelpEvent request(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &request);
    // A tip that is hidden stays visible for a moment; the event says whether one was shown.
    QString const text = request.isAccepted() ? QToolTip::text() : QString();
    // Hiding the tip keeps its text from lingering into the next request.
    QToolTip::hideText();
    return text;
}

namespace {

QPoint windowPoint(TimelineGraphicsView const* view, QPointF const& scenePoint)
{
    // The mouse helpers send their events to the native window, so a scene point goes through
    // viewport coordinates into those of the window. Qt then picks the widget under the point, as
    // it does for real input.
    return view->viewport()->mapTo(view->window(), view->mapFromScene(scenePoint));
}

} // namespace

void TimelineSceneTest::press(QPointF const& scenePoint, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, modifiers, windowPoint(view, scenePoint));
}

void TimelineSceneTest::move(QPointF const& scenePoint)
{
    QTest::mouseMove(window.windowHandle(), windowPoint(view, scenePoint));
}

void TimelineSceneTest::release(QPointF const& scenePoint)
{
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPoint(view, scenePoint));
}

void TimelineSceneTest::drag(QPointF const& from, QPointF const& to)
{
    press(from);
    QPoint const start = windowPoint(view, from);
    QPoint const end = windowPoint(view, to);
    // A path of 100 pixels straight across gives 10 moves, and one shorter than 10 pixels still
    // gives one. Multiplying by i before dividing makes the last move land exactly on the end
    // point. Both ends are converted before the first move, so scrolling during the drag does not
    // bend the path.
    int const steps = std::max(1, (end - start).manhattanLength() / 10);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window.windowHandle(), start + (end - start) * i / steps);
    release(to);
}
