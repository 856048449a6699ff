// The collection scene of the transitions page in a 400 x 600 view, fed through the real
// collection controller as the stock group feeds it, beside a plain QGraphicsScene of pixmap and
// text items that lays its items out by the same grid (columns from the view's width, cells in
// name order) after each change. Three measures, each printed beside the peer's and its goal:
//   - adding 200 and then 1000 items one by one, as a stock group registers them at start-up (the
//     mean per add with the paint after the last, and the mean of the last 100 adds, where an
//     add costs the most), with the share of the collection controller's registration;
//   - typing ten characters into the name search over 1000 items (per keystroke: filter, lay out,
//     paint the view);
//   - painting 200 visible items (the whole scene rendered into an image).
// In the Default theme on the offscreen platform; of three runs the best counts. Prints, asserts
// nothing.

#include "Workspace/CollectionScenes.h"
#include "Workspace/CollectionView.h"

#include "EditorCollection/Controller.h"
#include "EditorCollection/RegisterCategoriesRequest.h"
#include "EditorCollection/RegisterItemRequest.h"
#include "Transition/Object.h"
#include "Types/Image.h"

#include "Connection/Synchronizer.h"
#include "Message/Publisher.h"

#include "DefaultTheme.h"

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

int constexpr runs = 3;
double constexpr goalAddMs = 1.0;
double constexpr goalKeystrokeMs = 16.0;
double constexpr goalKeystrokeRatio = 3.0;
double constexpr goalPaintRatio = 2.0;
char const* const typed = "ripplewave";

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// Names like the stock's: a few words, many sharing their start.
std::string nameOf(int index)
{
    static char const* const first[] = {"Ripple", "Wipe", "Slide", "Zoom", "Spin", "Fade", "Cube", "Page"};
    static char const* const second[] = {"Wave", "Left", "Right", "Up", "Down", "In", "Out", "Corner"};
    return std::string(first[index % 8]) + " " + second[(index / 8) % 8] + " " + std::to_string(index);
}

QPixmap thumbnailOf(int index)
{
    QPixmap picture(160, 90);
    picture.fill(QColor::fromHsv((index * 37) % 360, 160, 200));
    return picture;
}

// The stock group's side: registers items with the collection controller.
class StockGroup
    : public Message::Publisher<EditorCollection::RegisterItemRequest<Transition::Object>,
                                EditorCollection::RegisterCategoriesRequest<Transition::Object>>
{
public:
    StockGroup()
        : Message::Details::Agent("StockGroup")
    {
        EditorCollection::RegisterCategoriesRequest<Transition::Object> categories{};
        categories.categories = {"category_all"};
        publish(categories);
    }

    void add(int index)
    {
        items.push_back(std::make_unique<Transition::Object>());
        items.back()->tag = nameOf(index);
        Types::Image const image(thumbnailOf(index));
        EditorCollection::RegisterItemRequest<Transition::Object> request{};
        request.target = items.back().get();
        request.image = &image;
        request.categories = {"category_all"};
        publish(request);
    }

    std::vector<std::unique_ptr<Transition::Object>> items;
};

// The page under test: the view, the scene on it, the controller that owns its container.
struct Page
{
    Page()
    {
        view.resize(400, 600);
        view.show();
        QCoreApplication::processEvents();
    }

    Connection::Synchronizer synchronizer;
    EditorCollection::Controller<Transition::Object> controller;
    CollectionView view;
    TransitionScene* scene = new TransitionScene(&view, &view);
    StockGroup group;
};

// The collection controller with a plain container view in the scene's place: the share of an
// add that the registration itself takes (the controller's copy of the container, the view's
// comparison of the old and the new copy).
struct BarePage : public EditorCollection::View<Transition::Object>
{
    BarePage()
        : Message::Details::Agent("BarePage")
    {
        selectionFollowsItems = false;
        container.stock = true;
        doAdd(&container, false);
    }

    ~BarePage() override
    {
        doRemove(&container);
    }

    Connection::Synchronizer synchronizer;
    EditorCollection::Controller<Transition::Object> controller;
    EditorCollection::Container<Transition::Object> container;
    StockGroup group;
};

// The peer: the same cells as pixmap and caption items, laid out in name order by the same grid.
class PlainGrid
{
public:
    PlainGrid()
    {
        view.setScene(&scene);
        view.resize(400, 600);
        view.show();
        QCoreApplication::processEvents();
    }

    void add(int index)
    {
        Cell cell;
        cell.name = QString::fromStdString(nameOf(index));
        cell.folded = cell.name.toCaseFolded();
        cell.picture = scene.addPixmap(thumbnailOf(index));
        cell.caption = scene.addSimpleText(cell.name);
        cells.insert(std::upper_bound(cells.begin(), cells.end(), cell,
                                      [](Cell const& a, Cell const& b) { return QString::localeAwareCompare(a.name, b.name) < 0; }),
                     cell);
        arrange();
    }

    void filter(QString const& text)
    {
        QString const folded = text.toCaseFolded();
        for (Cell& cell : cells)
        {
            bool const shown = cell.folded.contains(folded);
            cell.picture->setVisible(shown);
            cell.caption->setVisible(shown);
        }
        arrange();
    }

    QGraphicsScene scene;
    QGraphicsView view;

private:
    struct Cell
    {
        QString name;
        QString folded;
        QGraphicsPixmapItem* picture;
        QGraphicsSimpleTextItem* caption;
    };

    void arrange()
    {
        qreal const width = 160;
        qreal const height = 90 + 5 + 2 * 15;
        int const available = view.contentsRect().width() - 20;
        int const columns = std::max(1, static_cast<int>((12 + std::max<qreal>(width, available)) / (12 + width)));
        int number = 0;
        QRectF area(0, 0, view.contentsRect().width(), view.contentsRect().height());
        for (Cell const& cell : cells)
        {
            if (!cell.picture->isVisible())
                continue;
            QPointF const at((number % columns) * (12 + width) + 10, (number / columns) * (12 + height));
            cell.picture->setPos(at);
            cell.caption->setPos(at + QPointF(0, 95));
            area |= QRectF(at, QSizeF(width, height));
            ++number;
        }
        scene.setSceneRect(area);
        scene.update();
    }

    std::vector<Cell> cells;
};

struct Adds
{
    double mean = 0;
    double lastHundred = 0;
};

// The stock groups register their items in one go at start-up, so the page paints once after
// the last: the adds are timed one by one, and the paint that follows them counts in the mean.
Adds timeAdds(int count, std::function<void(int)> const& add)
{
    std::vector<double> samples;
    Clock::time_point const start = Clock::now();
    for (int index = 0; index < count; ++index)
    {
        Clock::time_point const begin = Clock::now();
        add(index);
        samples.push_back(msSince(begin));
    }
    QCoreApplication::processEvents();
    Adds adds;
    adds.mean = msSince(start) / count;
    for (int index = count - 100; index < count; ++index)
        adds.lastHundred += samples[index];
    adds.lastHundred /= 100;
    return adds;
}

Adds bestAdds(int count, std::function<Adds()> const& run)
{
    Adds best{1e9, 1e9};
    for (int attempt = 0; attempt < runs; ++attempt)
    {
        Adds const adds = run();
        if (adds.mean < best.mean)
            best = adds;
    }
    return best;
}

// The mean per keystroke of typing the text character by character, each with the view's paint.
double timeTyping(std::function<void(QString const&)> const& filter, QGraphicsView& view)
{
    double best = 1e9;
    for (int attempt = 0; attempt < runs; ++attempt)
    {
        filter(QString());
        QCoreApplication::processEvents();
        double total = 0;
        QString text;
        for (char const* letter = typed; *letter != 0; ++letter)
        {
            text += QLatin1Char(*letter);
            Clock::time_point const begin = Clock::now();
            filter(text);
            view.viewport()->repaint();
            total += msSince(begin);
        }
        best = std::min(best, total / 10);
    }
    return best;
}

double timePaint(QGraphicsScene& scene)
{
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    double best = 1e9;
    for (int attempt = 0; attempt < runs * 3; ++attempt)
    {
        image.fill(Qt::black);
        Clock::time_point const begin = Clock::now();
        {
            QPainter painter(&image);
            scene.render(&painter, QRectF(QPointF(), image.size()), scene.sceneRect());
        }
        best = std::min(best, msSince(begin));
    }
    return best;
}

// The same items in both, all of them shown.
void fill(Page& page, PlainGrid& grid, int count)
{
    for (int index = 0; index < count; ++index)
    {
        page.group.add(index);
        grid.add(index);
    }
    page.scene->applyCategoriesFilter({"category_all"});
    QCoreApplication::processEvents();
}

void printAdds(int count, Adds const& scene, Adds const& peer)
{
    std::printf("add %4d items one by one   %7.4f ms/add (last 100: %7.4f)   peer %7.4f (last 100: %7.4f)   x%5.1f   goal <= %.1f ms/add at 1000\n",
                count, scene.mean, scene.lastHundred, peer.mean, peer.lastHundred, scene.lastHundred / peer.lastHundred, goalAddMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    Bench::installDefaultTheme(application);

    std::printf("TransitionScene in a 400 x 600 view beside a plain QGraphicsScene, best of %d runs\n", runs);
    for (int count : {200, 1000})
    {
        Adds const scene = bestAdds(count, [count] {
            Page page;
            return timeAdds(count, [&page](int index) { page.group.add(index); });
        });
        Adds const peer = bestAdds(count, [count] {
            PlainGrid grid;
            return timeAdds(count, [&grid](int index) { grid.add(index); });
        });
        printAdds(count, scene, peer);
        Adds const bare = bestAdds(count, [count] {
            BarePage page;
            return timeAdds(count, [&page](int index) { page.group.add(index); });
        });
        std::printf("    of which the registration  %7.4f ms/add (last 100: %7.4f), the scene's own %7.4f (last 100: %7.4f)\n",
                    bare.mean, bare.lastHundred, scene.mean - bare.mean, scene.lastHundred - bare.lastHundred);
    }

    Page page;
    PlainGrid grid;
    fill(page, grid, 1000);
    double const sceneTyping = timeTyping([&page](QString const& text) { page.scene->applyNameFilter(text); }, page.view);
    double const peerTyping = timeTyping([&grid](QString const& text) { grid.filter(text); }, grid.view);
    std::printf("type \"%s\" over 1000 items    %7.4f ms/keystroke   peer %7.4f   x%5.1f   goal <= %.0f ms and <= x%.0f\n", typed,
                sceneTyping, peerTyping, sceneTyping / peerTyping, goalKeystrokeMs, goalKeystrokeRatio);

    Page painted;
    PlainGrid plain;
    fill(painted, plain, 200);
    double const scenePaint = timePaint(*painted.scene);
    double const peerPaint = timePaint(plain.scene);
    std::printf("paint 200 visible items        %7.4f ms            peer %7.4f   x%5.1f   goal <= x%.0f\n", scenePaint, peerPaint,
                scenePaint / peerPaint, goalPaintRatio);
    return 0;
}
