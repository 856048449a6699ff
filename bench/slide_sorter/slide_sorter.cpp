// The slide sorter and the wizard under load, each beside a peer doing the same work in the
// same run:
//   adding    1000 slides reach the sorter in one change of their slideshow (one slideAdded
//             each) until the grid is laid out; peer: a plain QGraphicsScene adding 1000
//             rectangles and placing them in the same grid.
//   drag      one slide dragged over the grid in 200 moves, each timed with the events it leaves;
//             peer: the plain scene moving a selected rectangle by its own handling.
//   band      a rubber band from the corner over all slides in 20 moves; peer: the plain scene
//             selecting by the same rectangles.
//   wizard    100 photos and three minutes of clicks with beats: the photos' thumbnails, then
//             Finish until the timeline is built (beat analysis included); peer: the builder alone
//             on the same slideshow.
// Of seven runs of each sorter figure the best counts. Prints each figure beside its goal;
// asserts nothing.

#include "SlideCollectionScene.h"
#include "SlideCollectionView.h"
#include "SlideCollectionWidget.h"
#include "SlideshowMaster.h"

#include "SceneGestures.h"
#include "SharedTestMedia.h"
#include "TestStore.h"
#include "WizardProgram.h"

#include "Settings/Settings.h"
#include "Slideshow/Audio.h"
#include "Slideshow/Object.h"
#include "Slideshow/Slide.h"
#include "Slideshow/SlideshowBuilder.h"
#include "Types/Image.h"
#include "Types/String.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/CustomizationManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QTemporaryDir>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int constexpr slideCount = 1000;
// The path built from this has one point more, 201, because it includes the starting point;
// bandMoves works the same way.
int constexpr dragMoves = 200;
int constexpr bandMoves = 20;
int constexpr runs = 7;
int constexpr wizardPhotos = 100;
// Wide enough for ten columns: (1710 - 10) / 170 = 10, so 1000 slides make 100 rows, of which nine
// fit the height.
QSize const viewportSize(1710, 900);
// The goals only choose the word printed beside a figure; missing one does not change the exit
// code.
double constexpr goalAddingMs = 200;
double constexpr goalAddingRatio = 3;
double constexpr goalMoveMs = 8;
double constexpr goalWizardSeconds = 3;

// Elapsed time and not processor time, so waiting and work on other threads count too.
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

char const* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Several rounds, because handling one event can post another, such as a layout that asks for a
// repaint. It does not wait for work still running elsewhere.
void settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// Gives false only when 120 s are over and the latest check failed. A condition that already holds
// returns without handling any event.
template <class Condition>
bool waitFor(Condition condition)
{
    QDeadlineTimer const deadline(120000);
    while (!condition())
    {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The fields start at a huge value so that the first run always replaces them in keepBest().
struct Figures
{
    double adding = 1e9;
    double moveMean = 1e9;
    double moveP95 = 1e9;
    double band = 1e9;

    // Each field is kept on its own, so the best mean and the best 95th percentile may come from
    // different runs.
    void keepBest(Figures const& run)
    {
        adding = std::min(adding, run.adding);
        moveMean = std::min(moveMean, run.moveMean);
        moveP95 = std::min(moveP95, run.moveP95);
        band = std::min(band, run.band);
    }
};

// Needs at least one time, as it divides by the count and takes size - 1. The copy is sorted, not
// the caller's list.
void summariseMoves(std::vector<double> times, Figures& figures)
{
    double sum = 0;
    for (double time : times)
        sum += time;
    figures.moveMean = sum / static_cast<double>(times.size());
    std::sort(times.begin(), times.end());
    // For 200 times the index is 190, the 191st smallest, which leaves nine slower ones above it.
    figures.moveP95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

// The grid of the sorter's layout: 10 spacing, 160 by 90 cells.
QPointF cellPlace(int index, int columns)
{
    // The pitch is cell plus spacing, 170 by 100. Index 23 in ten columns is column 3, row 2, so
    // its corner lies at (520, 210).
    return QPointF(10 + (index % columns) * 170, 10 + (index / columns) * 100);
}

// A path over the grid: from the middle of the first cell through the cells of the first rows.
QList<QPointF> dragPath(int columns)
{
    QList<QPointF> path;
    // Two points per cell: an even step is the cell's middle at (80, 45), an odd one lies 85
    // further right at 165, in the gap between 160 and 170. The pointer so keeps alternating
    // between a slide and the space after it. Step 200 reaches cell 100, the first of the eleventh
    // row when there are ten columns.
    for (int step = 0; step <= dragMoves; ++step)
        path.append(cellPlace(step / 2, columns) + QPointF(80 + (step % 2) * 85, 45));
    return path;
}

QList<QPointF> bandPath(QPointF corner)
{
    QList<QPointF> path;
    // Starts at (2, 2), inside the margin before the first cell at (10, 10), so the press hits no
    // slide and a band can begin. The last step is exactly the corner.
    for (int step = 0; step <= bandMoves; ++step)
        path.append(QPointF(2, 2) + (corner - QPointF(2, 2)) * step / bandMoves);
    return path;
}

// A slideshow whose slides this view owns, with one thumbnail for all.
class BenchSlideshow : public Slideshow::View
{
public:
    // Offers the slideshow while it is still empty and then each slide, so that fill() only has to
    // link what is already known and the timing leaves out the making of the slides.
    BenchSlideshow()
        : Message::Details::Agent("BenchSlideshow")
        , picture(QPixmap(150, 100))
        , name(QStringLiteral("photo.jpg"))
    {
        Slideshow::Details::ObjectViewBase::doAdd(&slideshow, true);
        // The addresses of these elements are handed out here and again in fill(), so the vector
        // must not change its size afterwards.
        for (Slideshow::Slide& slide : slides)
        {
            slide.name = &name;
            slide.preview = &picture;
            Slideshow::Details::SlideViewBase::doAdd(&slide, true);
        }
    }

    // The slideshow goes before its slides, so it is not left listing slides that were already
    // withdrawn.
    ~BenchSlideshow() override
    {
        Slideshow::Details::ObjectViewBase::doRemove(&slideshow);
        for (Slideshow::Slide& slide : slides)
            Slideshow::Details::SlideViewBase::doRemove(&slide);
    }

    // All slides in one change.
    void fill()
    {
        // Works on a copy, so slideshow itself stays as it was until doChange gets both the old
        // and the new state.
        Slideshow::Object value(slideshow);
        for (Slideshow::Slide const& slide : slides)
            value.slides.push_back(&slide);
        Slideshow::Details::ObjectViewBase::doChange(&slideshow, &value);
    }

    Slideshow::Object slideshow;

private:
    Types::Image const picture;
    Types::String const name;
    std::vector<Slideshow::Slide> slides = std::vector<Slideshow::Slide>(slideCount);
};

// Builds a new slideshow and widget for each run, so no run starts from the layout or selection of
// an earlier one. The slideshow is declared first and therefore outlives the widget that shows it.
Figures timeSorter()
{
    Figures figures;
    BenchSlideshow show;
    SlideCollectionWidget sorter;
    auto* const view = sorter.findChild<SlideCollectionView*>("slideCollection");
    // A scroll bar appearing once the slides are in would narrow the viewport and could change the
    // number of columns, which is worked out below before the slides arrive.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sorter.setSlideshow(&show.slideshow);
    // The frame is added on both sides so that the viewport, not the widget, comes to the wanted
    // size.
    sorter.resize(viewportSize + QSize(view->frameWidth() * 2, view->frameWidth() * 2));
    sorter.show();
    settle();
    // Taken from the real viewport, so the paths follow the grid even if the widget's own layout
    // leaves the view a little less room.
    int const columns = (view->viewport()->width() - 10) / 170;

    Clock::time_point const start = Clock::now();
    show.fill();
    // Belongs to the timed part: layout and painting that the change only posted are done here.
    settle();
    figures.adding = millisecondsSince(start);

    SlideCollectionScene& scene = *sorter.scene();
    summariseMoves(Bench::timedSceneDrag(scene, dragPath(columns)), figures);
    Clock::time_point const band = Clock::now();
    // The times of the single moves are dropped, as the band is judged as a whole. With ten
    // columns the corner is (1540, 9910) + (170, 100) = (1710, 10010), just past the last slide.
    Bench::timedSceneDrag(scene, bandPath(cellPlace(slideCount - 1, columns) + QPointF(170, 100)));
    figures.band = millisecondsSince(band);
    return figures;
}

// Goes through the same steps as timeSorter with the same paths, viewport and policies, so a
// difference comes from the sorter's own work and not from the set-up.
Figures timePlainScene()
{
    Figures figures;
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(viewportSize + QSize(view.frameWidth() * 2, view.frameWidth() * 2));
    view.show();
    settle();
    int const columns = (view.viewport()->width() - 10) / 170;

    Clock::time_point const start = Clock::now();
    std::vector<QGraphicsRectItem*> items;
    for (int index = 0; index < slideCount; ++index)
    {
        auto* const item = new QGraphicsRectItem(0, 0, 160, 90);
        item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
        // The scene takes ownership of the item here and deletes it when it goes.
        scene.addItem(item);
        item->setPos(cellPlace(index, columns));
        items.push_back(item);
    }
    // Fixes the scene's extent to the finished grid; the search for it is part of the timed
    // adding.
    scene.setSceneRect(scene.itemsBoundingRect());
    settle();
    figures.adding = millisecondsSince(start);

    summariseMoves(Bench::timedSceneDrag(scene, dragPath(columns)), figures);
    QPointF const corner = cellPlace(slideCount - 1, columns) + QPointF(170, 100);
    Clock::time_point const band = Clock::now();
    // Selects directly through the scene with a rectangle that grows from the same start as the
    // sorter's band. Events are handled after every step so that the repainting is included.
    for (QPointF const& point : bandPath(corner))
    {
        QPainterPath area;
        area.addRect(QRectF(QPointF(2, 2), point).normalized());
        scene.setSelectionArea(area, Qt::IntersectsItemShape);
        QCoreApplication::processEvents();
    }
    figures.band = millisecondsSince(band);
    return figures;
}

// A broken photo or track counts as ready, so one file that cannot be read does not hold the wait
// until its time limit. The track is ready once its end position is known.
bool thumbnailsReady(Slideshow::Object const* slideshow)
{
    if (slideshow->slides.size() != static_cast<std::size_t>(wizardPhotos) || slideshow->audios.size() != 1)
        return false;
    for (Slideshow::Slide const* slide : slideshow->slides)
    {
        if (!slide->isBroken && !slide->preview)
            return false;
    }
    Slideshow::Audio const* const music = slideshow->audios.front();
    return music->isBroken || music->endPosition > 0;
}

// Measures the dialog first and then a bare builder on the same slideshow. Returns 1 if the media
// did not get ready or the timeline was not built, whatever the speed.
int timeWizard()
{
    WizardProgram program;
    SlideshowMaster dialog;
    auto* const builder = new SlideshowBuilder(program.client.addTimeline());
    dialog.setBuilder(builder);
    dialog.show();
    settle();
    // Looked up only after the dialog is set up and events have settled, because begin() needs a
    // record to be there.
    Slideshow::Object const* const slideshow = program.slideshows.Message::View<Slideshow::Object>::records.begin()->first;
    char const* const photos[] = {"photo_cjpeg.jpg", "photo_magick_800x600.jpg", "photo_magick_600x900.jpg",
                                  "photo_orientation_6.jpg", "photo_ffmpeg.jpg"};

    QStringList paths;
    // Five files in turn, each used 20 times, so the load is a hundred slides but only five
    // different pictures.
    for (int index = 0; index < wizardPhotos; ++index)
        paths.append(QString::fromStdString(SharedTestMedia(photos[index % 5])));
    Clock::time_point const adding = Clock::now();
    program.client.addSlides(slideshow, paths);
    program.client.addAudio(slideshow, QString::fromStdString(SharedTestMedia("music_clicks_180s.mp3")));
    if (!waitFor([slideshow] { return thumbnailsReady(slideshow); }))
        return 1;
    double const thumbnails = millisecondsSince(adding) / 1000;

    Clock::time_point const finish = Clock::now();
    // click() runs the connected handler before it returns and no events are pumped after it, so
    // the time covers what Finish does in the call itself. The builder's state then tells whether
    // that reached the end.
    dialog.findChild<QAbstractButton*>("buttonFinish")->click();
    double const built = millisecondsSince(finish) / 1000;
    bool const done = builder->state == SlideshowBuilder::Built;

    // Gets a timeline of its own, so it does not build into the one the dialog has just filled.
    SlideshowBuilder alone(program.client.addTimeline());
    Clock::time_point const peer = Clock::now();
    alone.build(slideshow);
    double const peerBuilt = millisecondsSince(peer) / 1000;

    std::printf("wizard, %d photos and 3 min of music with beats: thumbnails %.2f s, Finish to the built timeline "
                "%.2f s%s; the builder alone %.2f s (ratio %.2f)\n",
                wizardPhotos, thumbnails, built, done ? "" : " (NOT BUILT)", peerBuilt, built / peerBuilt);
    std::printf("    thumbnails and build together %.2f s (goal under %.1f s: %s)\n", thumbnails + built,
                goalWizardSeconds, verdict(done && thumbnails + built < goalWizardSeconds));
    return done ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering lets each figure appear as it is measured, even when the output goes to a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir work;
    // Points the configuration folder into the temporary directory, so the run neither reads nor
    // changes the user's own settings. Like the other variables it is set before the application
    // exists.
    qputenv("XDG_CONFIG_HOME", (work.path() + "/config").toUtf8());
    QFile customization(work.filePath("FramewellCustom.ini"));
    if (!customization.open(QIODevice::WriteOnly) || customization.write("[Support]\n") <= 0)
        return 1;
    // Closing writes the buffered text to disk before the customization manager is given the
    // file's name.
    customization.close();
    qputenv("PELORIN_RESOURCES", work.path().toUtf8());
    Zanvel::App::Application application(argc, argv);
    TestStore store;
    application.SetSettingsManager(store.manager);
    application.SetCustomizationManager(boost::make_shared<Zanvel::App::CustomizationManager>("FramewellCustom.ini"));
    Settings::setDownloadableResourcesPath(work.path());

    Figures sorter;
    Figures plain;
    // The two scenes take turns within each round, so a slow spell of the machine is likely to
    // touch both and not just one side of the ratio.
    for (int run = 0; run < runs; ++run)
    {
        plain.keepBest(timePlainScene());
        sorter.keepBest(timeSorter());
    }
    // Compares the best run of each side, which need not be from the same round.
    double const ratio = sorter.adding / plain.adding;
    std::printf("adding %d slides: sorter %.1f ms, plain scene %.1f ms, ratio %.2f (goal under %.0f ms: %s; at most "
                "%.0fx: %s)\n",
                slideCount, sorter.adding, plain.adding, ratio, goalAddingMs, verdict(sorter.adding < goalAddingMs),
                goalAddingRatio, verdict(ratio <= goalAddingRatio));
    std::printf("drag over %d slides, %d moves: sorter %.3f ms mean, %.3f ms p95 a move; plain scene %.3f ms mean, "
                "%.3f ms p95 (goal under %.0f ms a move: %s)\n",
                slideCount, dragMoves, sorter.moveMean, sorter.moveP95, plain.moveMean, plain.moveP95, goalMoveMs,
                verdict(sorter.moveP95 < goalMoveMs));
    std::printf("rubber band over %d slides, %d moves: sorter %.1f ms, plain scene %.1f ms, ratio %.2f\n", slideCount,
                bandMoves, sorter.band, plain.band, sorter.band / plain.band);
    int const result = timeWizard();
    // The store is declared after the application and so is destroyed before it; clearing the
    // managers first keeps the application from holding on to them past that point.
    application.SetCustomizationManager(nullptr);
    application.SetSettingsManager(nullptr);
    return result;
}
