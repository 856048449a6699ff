/*
 * Exercises GraphicsSceneOverlay, which paints a QGraphicsScene into BGRA frames, and
 * GraphicsSceneRenderer, which holds the scene and its time line. A test gives Configure() a
 * function that fills the renderer, then calls GetPicture() with a time in microseconds and checks
 * single pixels or a null answer. The helpers at the top make such functions, so a test mostly
 * states just the items it draws. The tests towards the end cover which thread touches the scene,
 * a configurator that throws, concurrent callers, and the lifetime of the held scene and time
 * line.
 */
#include "Composition/GraphicsSceneOverlay.h"

#include <QColor>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimeLine>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Zanvel::Proc::GraphicsSceneOverlay;
using Zanvel::Proc::GraphicsSceneRenderer;

using FramePtr = boost::intrusive_ptr<Zanvel::Proc::IDataVideo>;

Zanvel::Conf::FrameInfo frameOf(unsigned width, unsigned height)
{
    return Zanvel::Conf::FrameInfo{width, height, 1, 1};
}

// The BGRA pixel of a frame as a colour.
QColor pixelOf(Zanvel::Proc::IDataVideo const& frame, int x, int y)
{
    Zanvel::Proc::VideoPlanes const planes = frame.GetPlanes();
    // Rows are lineSize[0] bytes apart, which may be more than width * 4, so y must be multiplied
    // by the line size. Pixel (16, 16) starts 64 bytes into row 16.
    std::uint8_t const* const pixel = planes.data[0] + y * planes.lineSize[0] + x * 4;
    return QColor(pixel[2], pixel[1], pixel[0], pixel[3]);
}

// Builds a scene of `width` x `height` with a time line of `length` ms, and lets `fill` put
// items into it.
GraphicsSceneRenderer::Configurator sceneOf(int width, int height, int length,
                                            boost::function<void(QGraphicsScene*)> fill)
{
    // Nothing is built here; the returned function builds a new scene on each call, in whatever
    // thread calls it. It captures by value because it outlives the arguments of sceneOf().
    return [=](GraphicsSceneRenderer* renderer) {
        auto* const scene = new QGraphicsScene(0, 0, width, height);
        fill(scene);
        // The renderer owns the scene from here on, and the time line after setTimeline(), so
        // neither is deleted here.
        renderer->setScene(scene);
        auto* const timeline = new QTimeLine(length);
        // The frames span the length in milliseconds, but QTimeLine eases in and out by default,
        // so a frame number equals the time only at the start, the middle and the end.
        timeline->setFrameRange(0, length);
        renderer->setTimeline(timeline);
    };
}

QGraphicsRectItem* addBox(QGraphicsScene* scene, QRectF const& rect, QColor const& colour)
{
    // Without a pen the item covers exactly its rectangle; an outline would reach beyond it and
    // blur the pixel checks at the edges.
    return scene->addRect(rect, QPen(Qt::NoPen), QBrush(colour));
}

class GraphicsSceneOverlayTest : public ::testing::Test
{
protected:
    // Time is in microseconds. The crop info is a required argument whose content these tests do
    // not look at.
    FramePtr pictureAt(long long time, Zanvel::Conf::FrameInfo const& info)
    {
        Zanvel::Proc::CropInfo crop;
        return overlay->GetPicture(time, info, crop);
    }

    boost::intrusive_ptr<GraphicsSceneOverlay> overlay{new GraphicsSceneOverlay};
};

TEST_F(GraphicsSceneOverlayTest, DrawsTheSceneIntoANewTransparentFrame)
{
    // The box spans 8 to 24 in both directions, so (16, 16) lies inside it and (40, 30) on
    // untouched, transparent ground.
    overlay->Configure(sceneOf(64, 48, 1000, [](QGraphicsScene* scene) { addBox(scene, {8, 8, 16, 16}, Qt::red); }));

    FramePtr const frame = pictureAt(0, frameOf(64, 48));

    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPixFmt(), Zanvel::PIX_FMT_BGRA);
    EXPECT_EQ(frame->GetFrameInfo().width, 64u);
    EXPECT_EQ(frame->GetFrameInfo().height, 48u);
    EXPECT_EQ(pixelOf(*frame, 16, 16), QColor(Qt::red));
    EXPECT_EQ(pixelOf(*frame, 40, 30).alpha(), 0);
    // The first frame is still held here, so its address cannot be reused and different pointers
    // do mean different frames.
    EXPECT_NE(pictureAt(0, frameOf(64, 48)), frame) << "every picture is a frame of its own";
}

// Without a scene, or with nothing in the frame, there is nothing to draw.
TEST_F(GraphicsSceneOverlayTest, AnswersNullWhenNothingIsToBeDrawn)
{
    EXPECT_FALSE(pictureAt(0, frameOf(64, 48))) << "never configured";

    overlay->Configure([](GraphicsSceneRenderer*) {});
    EXPECT_FALSE(pictureAt(0, frameOf(64, 48))) << "the configurator made no scene";

    // The box starts at x 150. A frame 100 wide misses it, while the full 200 x 100 frame has it,
    // which shows that the scene itself can be drawn.
    overlay->Configure(sceneOf(200, 100, 1000, [](QGraphicsScene* scene) { addBox(scene, {150, 50, 20, 20}, Qt::red); }));
    EXPECT_FALSE(pictureAt(0, frameOf(100, 48))) << "the only item lies beyond the frame";
    EXPECT_TRUE(pictureAt(0, frameOf(200, 100)));
}

TEST_F(GraphicsSceneOverlayTest, SetsTheTimeLineToTheMillisecondOfTheFrame)
{
    QTimeLine* timeline = nullptr;
    overlay->Configure([&timeline](GraphicsSceneRenderer* renderer) {
        // sceneOf() only returns a function, so it is called on the renderer at once; after that
        // the time line exists and its pointer can be taken out for the check.
        sceneOf(64, 48, 5000, [](QGraphicsScene* scene) { addBox(scene, {0, 0, 8, 8}, Qt::red); })(renderer);
        timeline = renderer->timeline();
    });

    // 1500999 microseconds are cut down to 1500 ms, not rounded up to 1501. The time line is 5000
    // ms long, so its end does not limit the value.
    ASSERT_TRUE(pictureAt(1500999, frameOf(64, 48)));
    EXPECT_EQ(timeline->currentTime(), 1500);
}

// The item's colour follows the time line, so the picture shows the scene at that time.
TEST_F(GraphicsSceneOverlayTest, DrawsTheSceneAtTheTimeOfTheFrame)
{
    overlay->Configure([](GraphicsSceneRenderer* renderer) {
        sceneOf(64, 48, 2000, [](QGraphicsScene* scene) { addBox(scene, {0, 0, 64, 48}, Qt::blue); })(renderer);
        // The scene has a single item, the box added just above, so the cast to its type holds.
        auto* const box = static_cast<QGraphicsRectItem*>(renderer->scene()->items().front());
        QObject::connect(renderer->timeline(), &QTimeLine::frameChanged, [box](int frame) {
            // The easing is symmetric, so frame 1000 of 2000 is reached at 1000 ms. At 1200 ms the
            // frame is about 1309 and the box green; at 300 ms it is about 109 and the box blue.
            box->setBrush(frame >= 1000 ? Qt::green : Qt::blue);
        });
    });

    // The later time is asked for first, so the time line also has to go back and the box has to
    // turn blue again.
    FramePtr const late = pictureAt(1200000, frameOf(64, 48));
    FramePtr const early = pictureAt(300000, frameOf(64, 48));

    ASSERT_TRUE(late);
    ASSERT_TRUE(early);
    EXPECT_EQ(pixelOf(*late, 32, 24), QColor(Qt::green));
    EXPECT_EQ(pixelOf(*early, 32, 24), QColor(Qt::blue));
}

// A frame of another size than the scene shows the scene's region of the frame's size, unscaled.
TEST_F(GraphicsSceneOverlayTest, FrameOfAnotherSizeShowsItsRegionOfTheSceneAtScaleOne)
{
    overlay->Configure(sceneOf(200, 100, 1000, [](QGraphicsScene* scene) {
        addBox(scene, {10, 10, 20, 20}, Qt::red);
        addBox(scene, {150, 50, 40, 40}, Qt::blue);
    }));

    FramePtr const frame = pictureAt(0, frameOf(100, 80));

    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFrameInfo().width, 100u);
    // Unscaled, the red box spans 10 to 30 and covers (25, 25). Fitting the scene's 200 units into
    // 100 pixels would halve that to 5 to 15.
    EXPECT_EQ(pixelOf(*frame, 25, 25), QColor(Qt::red)) << "scaled down, the box would end before 15";
    EXPECT_EQ(pixelOf(*frame, 5, 5).alpha(), 0);
    EXPECT_EQ(pixelOf(*frame, 95, 75).alpha(), 0) << "the blue box lies beyond the frame";
}

TEST_F(GraphicsSceneOverlayTest, DrawsTextInTheDejaVuFont)
{
    overlay->Configure(sceneOf(160, 48, 1000, [](QGraphicsScene* scene) {
        QGraphicsSimpleTextItem* const text = scene->addSimpleText("Title", QFont("DejaVu Sans", 24));
        text->setBrush(Qt::white);
    }));

    FramePtr const frame = pictureAt(0, frameOf(160, 48));

    ASSERT_TRUE(frame);
    // Glyph shapes vary with font rendering, so the test does not compare pixels; it only wants
    // more than 100 of the 7680 to be touched.
    int drawn = 0;
    for (int y = 0; y < 48; ++y)
    {
        for (int x = 0; x < 160; ++x)
            drawn += pixelOf(*frame, x, y).alpha() > 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 100);
}

TEST_F(GraphicsSceneOverlayTest, CountsTheRenderedPictures)
{
    overlay->Configure(sceneOf(64, 48, 1000, [](QGraphicsScene* scene) { addBox(scene, {40, 40, 8, 8}, Qt::red); }));
    for (int picture = 0; picture < 3; ++picture)
        ASSERT_TRUE(pictureAt(picture * 40000, frameOf(64, 48)));
    // The box starts at 40, outside a 16 x 16 frame, so this call gives no picture and the count
    // below stays at 3.
    ASSERT_FALSE(pictureAt(0, frameOf(16, 16))) << "nothing drawn, nothing counted";

    Zanvel::Core::Property const statistic = overlay->GetStatistic();

    EXPECT_EQ(statistic.GetName(), "GetStatistic");
    ASSERT_EQ(statistic.Count(), 1u);
    EXPECT_EQ(statistic[0].GetInt(), 3);
}

// The scene and its items are made, changed and painted in the render thread only, never in
// the threads that configure the overlay or ask for pictures.
TEST_F(GraphicsSceneOverlayTest, TouchesTheSceneInTheRenderThreadOnly)
{
    // Notes the thread in which it is painted, then draws as the plain item does.
    struct WitnessBox : QGraphicsRectItem
    {
        using QGraphicsRectItem::QGraphicsRectItem;

        void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override
        {
            paintedIn = QThread::currentThread();
            QGraphicsRectItem::paint(painter, option, widget);
        }

        // Written by the painting thread and read by the test's thread, hence atomic.
        std::atomic<QThread*> paintedIn{nullptr};
    };
    // The scene owns the box, so the pointer stays good only as long as the overlay keeps this
    // scene.
    WitnessBox* box = nullptr;
    QThread* configuredIn = nullptr;
    overlay->Configure([&](GraphicsSceneRenderer* renderer) {
        configuredIn = QThread::currentThread();
        sceneOf(64, 48, 1000, [&box](QGraphicsScene* scene) {
            box = new WitnessBox(0, 0, 64, 48);
            box->setBrush(Qt::red);
            scene->addItem(box);
        })(renderer);
    });
    FramePtr picture;
    // Asks from a third thread, so that painting in the asking thread would differ from both the
    // test's thread and the configuring one.
    std::thread reader([this, &picture] { picture = pictureAt(0, frameOf(64, 48)); });
    reader.join();

    ASSERT_TRUE(picture);
    EXPECT_NE(configuredIn, QThread::currentThread());
    EXPECT_EQ(box->paintedIn.load(), configuredIn);
}

// A configurator that throws does not take the render thread down: the error reaches the
// caller, and the overlay draws nothing until it is configured again.
TEST_F(GraphicsSceneOverlayTest, FailingConfiguratorRaisesInTheCallerAndLeavesTheOverlayUsable)
{
    // A working scene comes first, so the null picture after the failure shows that the old scene
    // is gone, not that there never was one.
    overlay->Configure(sceneOf(64, 48, 1000, [](QGraphicsScene* scene) { addBox(scene, {0, 0, 8, 8}, Qt::red); }));
    ASSERT_TRUE(pictureAt(0, frameOf(64, 48)));

    // Calling an empty boost::function throws bad_function_call, which makes it the simplest
    // failing configurator.
    EXPECT_THROW(overlay->Configure(GraphicsSceneRenderer::Configurator()), boost::bad_function_call);
    EXPECT_FALSE(pictureAt(0, frameOf(64, 48)));

    overlay->Configure(sceneOf(64, 48, 1000, [](QGraphicsScene* scene) { addBox(scene, {0, 0, 8, 8}, Qt::red); }));
    EXPECT_TRUE(pictureAt(0, frameOf(64, 48)));
}

// The media core asks for pictures on its threads while the GUI thread configures again and
// again; every picture comes from a complete scene.
TEST_F(GraphicsSceneOverlayTest, PicturesAndConfigurationsFromSeveralThreadsDoNotMix)
{
    auto const fullBox = sceneOf(64, 48, 1000, [](QGraphicsScene* scene) { addBox(scene, {0, 0, 64, 48}, Qt::red); });
    overlay->Configure(fullBox);
    std::atomic<int> incomplete{0};
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 3; ++reader)
    {
        readers.emplace_back([this, &incomplete] {
            for (int picture = 0; picture < 40; ++picture)
            {
                FramePtr const frame = pictureAt(picture * 40000, frameOf(64, 48));
                // Looks at the far corner, which a half-painted box would leave unfilled. A null
                // frame is not counted as incomplete.
                if (frame && pixelOf(*frame, 63, 47) != QColor(Qt::red))
                    ++incomplete;
            }
        });
    }
    for (int round = 0; round < 20; ++round)
        overlay->Configure(fullBox);
    // All readers must end before the count is read and before the fixture lets go of the overlay
    // they use.
    for (std::thread& reader : readers)
        reader.join();

    EXPECT_EQ(incomplete.load(), 0);
}

TEST(GraphicsSceneRenderer, HeldSceneAndTimeLineAreDeletedWhenReplacedOrCleared)
{
    GraphicsSceneRenderer renderer;
    // A QPointer turns null when its object is deleted, so it can watch the deletion without
    // owning anything.
    QPointer<QGraphicsScene> const first = new QGraphicsScene;
    QPointer<QTimeLine> const timeline = new QTimeLine;
    renderer.setScene(first);
    renderer.setTimeline(timeline);

    renderer.setScene(new QGraphicsScene);
    EXPECT_TRUE(first.isNull());
    // Replacing the scene must leave the time line alone; only clear() drops both.
    EXPECT_FALSE(timeline.isNull());

    QPointer<QGraphicsScene> const second = renderer.scene();
    renderer.clear();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(timeline.isNull());
    EXPECT_EQ(renderer.scene(), nullptr);
    EXPECT_EQ(renderer.timeline(), nullptr);
}

TEST(GraphicsSceneRenderer, RendersOnlyWithAnImageAndAScene)
{
    GraphicsSceneRenderer renderer;
    // The pixels stay uninitialised, which does no harm because only the return value of render()
    // is checked.
    QImage image(16, 16, QImage::Format_ARGB32);
    EXPECT_FALSE(renderer.render(0, &image)) << "no scene";

    EXPECT_TRUE(renderer.configure([](GraphicsSceneRenderer* target) {
        auto* const scene = new QGraphicsScene(0, 0, 16, 16);
        addBox(scene, {0, 0, 16, 16}, Qt::red);
        target->setScene(scene);
    }));
    EXPECT_FALSE(renderer.render(0, nullptr)) << "no image";
    EXPECT_TRUE(renderer.render(0, &image)) << "no time line is needed";

    // A scene is still held from the call above. A configurator that sets none gets false, and the
    // old scene is gone.
    EXPECT_FALSE(renderer.configure([](GraphicsSceneRenderer*) {})) << "configure clears first";
    EXPECT_EQ(renderer.scene(), nullptr);
    EXPECT_THROW(renderer.configure(GraphicsSceneRenderer::Configurator()), boost::bad_function_call);
}

} // namespace
