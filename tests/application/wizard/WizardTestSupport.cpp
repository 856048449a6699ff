#include "WizardTestSupport.h"

#include "SharedTestMedia.h"
#include "TestWaits.h"

#include "Media/File.h"
#include "Settings/Settings.h"
#include "Slideshow/Audio.h"
#include "Slideshow/Object.h"
#include "Slideshow/Slide.h"
#include "Transition/Register.h"
#include "Types/String.h"


#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QTest>

#include <cstdlib>

ProgressStandIn::ProgressStandIn()
    : Message::Details::Agent("ProgressStandIn")
{
    owner.adder.subscribe(static_cast<Progress::Object const*>(nullptr));
}

ProgressStandIn::~ProgressStandIn()
{
    owner.adder.unsubscribe(static_cast<Progress::Object const*>(nullptr));
}

void ProgressStandIn::addRequested(Progress::Object* record)
{
    titles.append(record->title ? QString(*record->title) : QString());
    Message::View<Progress::Object>::addRequested(record);
}

void ProgressStandIn::changeRequested(Progress::Object* record, Progress::Object* requested)
{
    Message::View<Progress::Object>::changeRequested(record, requested);
    QCoreApplication::processEvents();
}

void ProgressStandIn::removeRequested(Progress::Object* record)
{
    Message::View<Progress::Object>::removeRequested(record);
    delete record;
}

StockTransitionsPage::StockTransitionsPage()
    : Message::Details::Agent("StockTransitionsPage")
{
    container.stock = true;
    Message::View<EditorCollection::Container<Transition::Object>>::SetterChain(*this, &container, false);
}

StockTransitionsPage::~StockTransitionsPage()
{
    doRemove(&container);
}

ModelClient::ModelClient()
    : Message::Details::Agent("ModelClient")
{
}

ModelClient::~ModelClient()
{
    for (Timeline::Object const* timeline : timelines)
        Message::View<Timeline::Object>::doRemove(timeline);
}

Slideshow::Object const* ModelClient::addSlideshow()
{
    auto chain = slideshowAdd(nullptr);
    return &*chain;
}

void ModelClient::addSlides(Slideshow::Object const* slideshow, QStringList const& paths)
{
    for (QString const& file : paths)
    {
        Types::String const path(file);
        Slideshow::SlideAddRequest request;
        request.target = slideshow;
        request.path = &path;
        publish(request);
    }
}

void ModelClient::addAudio(Slideshow::Object const* slideshow, QString const& file)
{
    Types::String const path(file);
    Slideshow::AudioAddRequest request;
    request.target = slideshow;
    request.path = &path;
    publish(request);
}

void ModelClient::removeSlideshow(Slideshow::Object const* slideshow)
{
    Message::View<Slideshow::Object>::doRemove(slideshow);
}

Timeline::Object const* ModelClient::addTimeline()
{
    auto* const timeline = new Timeline::Object;
    Media::Video& video = *timeline;
    video.width = 320;
    video.height = 240;
    video.frameRateN = 25;
    video.frameRateD = 1;
    Message::View<Timeline::Object>::doAdd(timeline, false);
    timelines.push_back(timeline);
    return timeline;
}

namespace {

// The sound of the previews goes nowhere; set before the device controller opens a device.
struct SilentSound
{
    SilentSound()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
} const silentSound;

} // namespace

WizardWorld::WizardWorld()
{
    Settings::setDownloadableResourcesPath(path(QString()));
    QDir().mkpath(stockMusicFolder());
    Transition::Register();
}

WizardWorld::~WizardWorld()
{
    pumpAWhile();
}

QString WizardWorld::media(std::string const& name)
{
    return QString::fromStdString(SharedTestMedia(name));
}

QString WizardWorld::stockMusicFolder() const
{
    return path(QString()) + Settings::stockMusicPath();
}

void WizardWorld::installStockTracks(QStringList const& names)
{
    for (QString const& name : names)
    {
        QString const source = QStringLiteral(PELORIN_STOCK_DIR "/dl/stock/audio/") + name + QStringLiteral(".mp3");
        ASSERT_TRUE(QFile::copy(source, stockMusicFolder() + name + QStringLiteral(".mp3"))) << source.toStdString();
    }
}

bool WizardWorld::waitForSlides(Slideshow::Object const* slideshow, std::size_t count)
{
    return waitUntil([slideshow, count] {
        if (slideshow->slides.size() != count)
            return false;
        for (Slideshow::Slide const* slide : slideshow->slides)
        {
            if (!slide->isBroken && !slide->preview)
                return false;
        }
        return true;
    });
}

bool WizardWorld::waitForMusic(Slideshow::Object const* slideshow, std::size_t count)
{
    return waitUntil([slideshow, count] {
        if (slideshow->audios.size() != count)
            return false;
        for (Slideshow::Audio const* audio : slideshow->audios)
        {
            if (!audio->isBroken && !(audio->file && audio->file->isOpened && audio->endPosition > 0))
                return false;
        }
        return true;
    });
}

void PrintTo(QString const& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace Gesture {

QPoint viewPoint(QGraphicsView* view, QGraphicsItem* item, QPointF const& local)
{
    return view->mapFromScene(item->mapToScene(local));
}

void hover(QGraphicsView* view, QPoint point)
{
    QTest::mouseMove(view->viewport(), point);
    QCoreApplication::processEvents();
}

void click(QGraphicsView* view, QPoint point, Qt::KeyboardModifiers modifiers)
{
    hover(view, point);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, point);
    QCoreApplication::processEvents();
}

// QTest's moves carry no buttons; the view needs real events with the button held.
void drag(QGraphicsView* view, QPoint from, QPoint to, int steps)
{
    hover(view, from);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= steps; ++step)
    {
        QPoint const at = from + (to - from) * step / steps;
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
}

} // namespace Gesture
