// Drags one item and a selection of ten across lines of 1000 and 5000 items by mouse events
// sent to the scene, through the sticky move controller over the timeline's kind of line (a
// magnetic line, where a placeholder shows the gap) and over the slide sorter's grid (with its
// one-cell placeholder). Beside
// each it drags the same selected items across a plain scene of the same items, where the
// scene's own handling moves them with setPos, the least any drag does. Every move is timed
// with the events it leaves behind (the scene's index and update work); of three runs of each the
// one with the lowest mean counts. Prints the mean and the 95th percentile per move, the ratio
// to the plain scene and the growth from 1000 to 5000 items, each beside its goal. Prints,
// asserts nothing.

#include "Timeline/Sticky/StickyGrid.h"
#include "Timeline/Sticky/StickyMagneticLine.h"
#include "Timeline/Sticky/StickyMoveController.h"

#include "SceneGestures.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

qreal constexpr itemWidth = 20;
qreal constexpr itemHeight = 40;
// The grid's rows hold this many items.
int constexpr gridColumns = 50;
double constexpr goalRatio = 2.0;
double constexpr goalMilliseconds = 8.0;
double constexpr goalGrowth = 5.0;
// Each drag runs this often, the two kinds in turn; the run with the lowest mean counts, so that
// other work on the machine disturbs the figures less.
int constexpr runs = 3;


struct Timing
{
    double mean = 0;
    double p95 = 0;
};

Timing best(Timing const& a, Timing const& b)
{
    return a.mean <= b.mean ? a : b;
}

Timing summarise(std::vector<double> samples)
{
    Timing timing;
    if (samples.empty())
        return timing;
    for (double sample : samples)
        timing.mean += sample;
    timing.mean /= static_cast<double>(samples.size());
    std::sort(samples.begin(), samples.end());
    timing.p95 = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
    return timing;
}

QGraphicsRectItem* newItem()
{
    auto* const item = new QGraphicsRectItem(0, 0, itemWidth, itemHeight);
    item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    item->setPen(Qt::NoPen);
    return item;
}

// Where each layout puts item i: one line, or rows of the grid.
using Layout = std::function<QPointF(int)>;

QPointF linePlace(int i)
{
    return QPointF(i * itemWidth, 100);
}

QPointF gridPlace(int i)
{
    return QPointF((i % gridColumns) * itemWidth, 100 + (i / gridColumns) * itemHeight);
}

// A path from the middle of the first item to the last item's place, two moves an item.
QList<QPointF> pathAcross(int count, Layout const& place)
{
    QPointF const grab(itemWidth / 2, itemHeight / 2);
    QList<QPointF> path;
    for (int step = 0; step <= 2 * count; ++step)
    {
        QPointF const a = place(std::min(step / 2, count - 1));
        QPointF const b = place(std::min(step / 2 + 1, count - 1));
        path.append(grab + (step % 2 == 0 ? a : (a + b) / 2));
    }
    return path;
}

// The slide sorter's kind of placeholder: one cell, however many slides are dragged.
class CellController : public StickyMoveController
{
protected:
    QGraphicsItem* createPlaceholder(QGraphicsItem* parent, QList<QGraphicsItem*> const&) const override
    {
        return new QGraphicsRectItem(0, 0, itemWidth, itemHeight, parent);
    }
};

struct Scenario
{
    char const* name;
    Layout place;
    std::function<std::unique_ptr<StickyArea>()> makeArea;
    std::function<StickyMoveController*()> makeController;
};

std::unique_ptr<StickyArea> magneticLine()
{
    auto line = std::make_unique<StickyMagneticLine>();
    line->setOrigin(QPointF(0, 100));
    return line;
}

std::unique_ptr<StickyArea> grid()
{
    auto area = std::make_unique<StickyGrid>();
    area->setOrigin(QPointF(0, 100));
    area->setSize(QSizeF(gridColumns * itemWidth, 1e9));
    return area;
}

QRectF sceneRectFor(int count, Layout const& place)
{
    return QRectF(QPointF(-100, 0), place(count - 1) + QPointF(itemWidth + 2000, itemHeight + 2000));
}

Timing timeSticky(Scenario const& scenario, int count, int selected)
{
    QGraphicsScene scene;
    scene.setSceneRect(sceneRectFor(count, scenario.place));
    std::unique_ptr<StickyArea> const area = scenario.makeArea();
    StickyMoveController* const controller = scenario.makeController();
    scene.addItem(controller);
    controller->connectStickyArea(area.get());
    for (int i = 0; i < count; ++i)
    {
        QGraphicsRectItem* const item = newItem();
        scene.addItem(item);
        area->insertItem({area.get(), scenario.place(i), 0, -1}, item, false);
        controller->connectItem(item);
        item->setSelected(i < selected);
    }
    area->updateLayout();
    return summarise(Bench::timedSceneDrag(scene, pathAcross(count, scenario.place)));
}

Timing timePlain(Scenario const& scenario, int count, int selected)
{
    QGraphicsScene scene;
    scene.setSceneRect(sceneRectFor(count, scenario.place));
    for (int i = 0; i < count; ++i)
    {
        QGraphicsRectItem* const item = newItem();
        item->setPos(scenario.place(i));
        scene.addItem(item);
        item->setSelected(i < selected);
    }
    return summarise(Bench::timedSceneDrag(scene, pathAcross(count, scenario.place)));
}

char const* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);

    Scenario const scenarios[] = {
        {"magnetic line", linePlace, magneticLine, [] { return new StickyMoveController; }},
        {"grid", gridPlace, grid, [] { return new CellController; }},
    };
    // A scenario's name as the first argument times that one alone.
    QString const only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (Scenario const& scenario : scenarios)
    {
        if (!only.isEmpty() && only != QLatin1String(scenario.name))
            continue;
        for (int selected : {1, 10})
        {
            double means[2] = {0, 0};
            double plainMeans[2] = {0, 0};
            int const counts[2] = {1000, 5000};
            for (int c = 0; c < 2; ++c)
            {
                int const count = counts[c];
                Timing plain{1e9, 1e9};
                Timing sticky{1e9, 1e9};
                for (int run = 0; run < runs; ++run)
                {
                    plain = best(plain, timePlain(scenario, count, selected));
                    sticky = best(sticky, timeSticky(scenario, count, selected));
                }
                means[c] = sticky.mean;
                plainMeans[c] = plain.mean;
                double const ratio = sticky.mean / plain.mean;
                std::printf("%-13s %2d selected, %4d items: sticky %.3f ms mean, %.3f ms p95 a move; plain scene "
                            "%.3f ms mean, %.3f ms p95\n",
                            scenario.name, selected, count, sticky.mean, sticky.p95, plain.mean, plain.p95);
                std::printf("    ratio of the means to the plain scene %.2f (goal at most %.1f: %s)\n", ratio, goalRatio,
                            verdict(ratio <= goalRatio));
                if (count == 5000)
                    std::printf("    95th percentile a move %.3f ms (goal at most %.1f ms at 5000 items: %s)\n", sticky.p95,
                                goalMilliseconds, verdict(sticky.p95 <= goalMilliseconds));
            }
            double const growth = means[1] / means[0];
            std::printf("%-13s %2d selected: growth from 1000 to 5000 items %.2f, plain scene %.2f (goal at most %.1f: "
                        "%s)\n\n",
                        scenario.name, selected, growth, plainMeans[1] / plainMeans[0], goalGrowth,
                        verdict(growth <= goalGrowth));
        }
    }
    return 0;
}
