/*
 * Checks how the scene view fits a scene into its window, passes on its scale, paints a background
 * and follows edit mode. A test starts with the view on screen but without a helper;
 * setSceneHelper joins the two. Results are then read at the far end: the scale in a probe item,
 * the background as grabbed pixels, edit mode as signals. Tests that set a helper take it back
 * once they are done with it.
 */
#include "Workspace/PlayerSceneView.h"

#include "SceneHelper.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An item that keeps the view scale the helper passes to every item.
class ScaleProbe : public QGraphicsObject
{
    Q_OBJECT

public:
    // Empty, and nothing is painted, so the probe cannot colour the pixels that shownAt reads.
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, QStyleOptionGraphicsItem const*, QWidget*) override {}

    qreal scale = 0;

public slots:
    void setViewScale(qreal value) { scale = value; }
};

// A helper over a 1280 x 720 scene, shown by the view in a window.
class PlayerSceneViewTest : public testing::Test
{
protected:
    PlayerSceneViewTest()
    {
        // The window is half the scene both ways, 640 / 1280 and 360 / 720, so the scene fits at a
        // scale of 0.5.
        scene->setSceneRect(0, 0, 1280, 720);
        helper.addItem(probe);
        view.resize(640, 360);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The colour the view shows at a scene point.
    QColor shownAt(QPointF const& point)
    {
        // mapFromScene counts from the viewport's corner, so the viewport is grabbed, not the
        // whole view with its frame.
        QImage const shown = view.viewport()->grab().toImage();
        return shown.pixelColor(view.mapFromScene(point));
    }

    QGraphicsScene* scene = new QGraphicsScene;
    SceneHelper helper{scene, nullptr};
    ScaleProbe* probe = new ScaleProbe;
    PlayerSceneView view;
};

TEST_F(PlayerSceneViewTest, NothingHappensBeforeAHelperIsSet)
{
    // The constructor added the probe already, so its present value is the reference, whatever it
    // is.
    qreal const added = probe->scale;
    view.resize(320, 180);
    // Calls by name reach slots whatever their C++ access, and on the same thread they have run
    // when invokeMethod returns.
    QMetaObject::invokeMethod(&view, "updateBackground");
    QMetaObject::invokeMethod(&view, "setBackground", Q_ARG(QPixmap, QPixmap(40, 40)));
    QMetaObject::invokeMethod(&view, "onSceneClientChanged", Q_ARG(QObject*, nullptr));
    QMetaObject::invokeMethod(&view, "onSceneRectChanged", Q_ARG(QRectF, QRectF(0, 0, 10, 10)));
    QCoreApplication::processEvents();
    EXPECT_EQ(probe->scale, added) << "no view scale reached the items";
    EXPECT_FALSE(view.editMode());
    EXPECT_FALSE(view.isEditInProgress());
}

TEST_F(PlayerSceneViewTest, TellsTheHelperTheInverseOfTheFittedScale)
{
    view.setSceneHelper(&helper);
    EXPECT_EQ(helper.stylingObject(), &view);
    EXPECT_NEAR(probe->scale, 2.0, 0.05) << "a scene shown at half its size";
    // The width allows 1280 / 1280 = 1 and the height 1440 / 720 = 2; the smaller scale wins, and
    // its inverse is 1.
    view.resize(1280, 1440);
    QCoreApplication::processEvents();
    EXPECT_NEAR(probe->scale, 1.0, 0.05) << "the width limits the fit";
    view.setSceneHelper(nullptr);
}

TEST_F(PlayerSceneViewTest, ABackgroundFitsInsideTheSceneFromItsTopLeftCorner)
{
    view.setSceneHelper(&helper);
    // The square may grow by min(1280 / 400, 720 / 400) = 1.8, which makes it 720 x 720.
    QPixmap square(400, 400);
    square.fill(Qt::red);
    helper.setSceneBackground(square);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownAt({360, 360}), QColor(Qt::red)) << "720 x 720 from the origin";
    EXPECT_NE(shownAt({1000, 360}), QColor(Qt::red)) << "nothing right of it";

    // A new scene size takes the helper's background again, scaled to it.
    scene->setSceneRect(0, 0, 640, 360);
    QCoreApplication::processEvents();
    // Now min(640 / 400, 360 / 400) = 0.9 gives 360 x 360. The point at x = 500 would still be red
    // at the former size, so it proves the rescaling.
    EXPECT_EQ(shownAt({300, 300}), QColor(Qt::red));
    EXPECT_NE(shownAt({500, 300}), QColor(Qt::red));
    view.setSceneHelper(nullptr);
}

TEST_F(PlayerSceneViewTest, EditModeTurnsOnWhenAnEditorTakesTheSceneAndOffWhenNoneHoldsIt)
{
    view.setSceneHelper(&helper);
    QSignalSpy const modes(&view, &PlayerSceneView::editModeChanged);
    Zanvel::Util::ExclusiveClient first(&helper, nullptr);
    Zanvel::Util::ExclusiveClient second(&helper, nullptr);
    first.use();
    second.use();
    ASSERT_EQ(modes.size(), 1) << "one editor replacing another is no news";
    EXPECT_TRUE(modes.at(0).at(0).toBool());
    EXPECT_TRUE(view.isEditInProgress());
    second.finalize();
    ASSERT_EQ(modes.size(), 2);
    EXPECT_FALSE(modes.at(1).at(0).toBool());
    EXPECT_FALSE(view.editMode());

    view.setSceneHelper(nullptr);
    first.use();
    EXPECT_EQ(modes.size(), 2) << "a helper let go is not heard any more";
}

TEST_F(PlayerSceneViewTest, ColourPropertiesMakeTheDashedAndPlainPens)
{
    // Width 5 and no cosmetic flag: the checks for width 2 and a cosmetic pen can pass only if the
    // colour setters set both.
    QPen styled(Qt::blue, 5, Qt::DotLine);
    view.setStrokePen(styled);
    view.setStrokeColor(QColor(1, 2, 3));
    EXPECT_EQ(view.strokePen().style(), Qt::DotLine) << "a stroke colour keeps the style";
    EXPECT_EQ(view.strokePen().width(), 2);
    EXPECT_EQ(view.strokePen().color(), QColor(1, 2, 3));
    EXPECT_TRUE(view.strokePen().isCosmetic());

    view.setDecoratorPen(styled);
    view.setDecoratorPenColor(QColor(4, 5, 6));
    EXPECT_EQ(view.decoratorPen().style(), Qt::DashLine);
    EXPECT_EQ(view.decoratorPen().width(), 2);
    EXPECT_TRUE(view.decoratorPen().isCosmetic());
    view.setDecoratorSelectedPenColor(QColor(7, 8, 9));
    EXPECT_EQ(view.property("decoratorSelectedPen").value<QPen>().color(), QColor(7, 8, 9));
    view.setStrokeSelectedColor(QColor(10, 11, 12));
    EXPECT_EQ(view.property("strokeSelectedPen").value<QPen>().color(), QColor(10, 11, 12));
}

} // namespace

#include "PlayerSceneViewTest.moc"
