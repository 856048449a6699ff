/*
 * Prepares the scratch folder as the place of the stock files and gives the tests their waits and
 * mouse gestures. The waits poll the slideshow while files open in the background, and count a
 * broken file as finished. The gestures turn a point on an item into a viewport position and send
 * the mouse events there, running the event loop after each so that the view has reacted before
 * the next.
 */
#include "WizardTestSupport.h"

#include "SharedTestMedia.h"
#include "TestWaits.h"

#include "Media/File.h"
#include "Settings/Settings.h"
#include "Slideshow/Audio.h"
#include "Slideshow/Object.h"
#include "Slideshow/Slide.h"
#include "Types/String.h"


#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QTest>

#include <cstdlib>

WizardWorld::WizardWorld()
{
    Settings::setDownloadableResourcesPath(path(QString()));
    // mkpath also makes the missing parent folders.
    QDir().mkpath(stockMusicFolder());
}

WizardWorld::~WizardWorld()
{
    // Runs before the base classes go, so late events still find the controllers.
    pumpAWhile();
}

QString WizardWorld::media(std::string const& name)
{
    return QString::fromStdString(SharedTestMedia(name));
}

QString WizardWorld::stockMusicFolder() const
{
    // Joined without a separator, and file names are appended in the same way, so the stock path
    // has to bring its own slashes.
    return path(QString()) + Settings::stockMusicPath();
}

void WizardWorld::installStockTracks(QStringList const& names)
{
    for (QString const& name : names)
    {
        QString const source = QStringLiteral(PELORIN_STOCK_DIR "/dl/stock/audio/") + name + QStringLiteral(".mp3");
        // QFile::copy does not overwrite, so a name given twice fails, and the names after a
        // failure are not copied.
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
            // A broken slide never gets a preview; waiting for one would use up the whole time
            // limit.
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
            // Being opened is not enough: the end position has to be known too, as trimming works
            // on it.
            if (!audio->isBroken && !(audio->file && audio->file->isOpened && audio->endPosition > 0))
                return false;
        }
        return true;
    });
}

// gtest finds this by argument, so it has to stay in QString's namespace, the global one.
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
    // A graphics view takes its mouse events on the viewport, not on the view itself.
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
        // Multiplying before dividing makes the last step land exactly on the target: over 100
        // pixels in 10 steps, step 3 is at 30 and step 10 at 100.
        QPoint const at = from + (to - from) * step / steps;
        // A move is caused by no button, while the left one is reported as held.
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
}

} // namespace Gesture
