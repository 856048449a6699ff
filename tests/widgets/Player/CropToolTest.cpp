// The crop tool on a real project: its frame over the clip's picture, the drags of the frame
// and its corners, the deferred apply, "Apply" and the header's check box, read back from the
// clip's effects.
#include "SceneToolFixture.h"

#include "TestWaits.h"

#include "Edit/ControlPanelHeader.h"
#include "Player/CadreItem.h"
#include "Player/CropControlEditor.h"

#include "Composition/SnapshotConsumer.h"
#include "Effect/Crop.h"
#include "Types/Image.h"
#include "Effect/Mask.h"
#include "ResizeDecorator.h"
#include "SceneHelper.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using namespace SceneToolTest;

// Hosts the crop tool and compares two views of one crop: the frame item in scene pixels of a
// 1280x720 picture, and the stored rectangle in fractions of it.
class CropToolTest : public SceneToolFixture
{
protected:
    void SetUp() override
    {
        SceneToolFixture::SetUp();
        tool = host<CropControlEditor>();
    }

    // Opens the tool on the first clip.
    void edit()
    {
        select({firstClip()});
        open();
    }

    // Gives an empty rectangle unless exactly one frame is on the scene, so a missing or a doubled
    // frame fails the comparisons instead of passing unnoticed.
    QRectF frame() const
    {
        QList<CadreItem*> const frames = itemsOnScene<CadreItem>();
        return frames.size() == 1 ? frames.first()->sceneBoundingRect() : QRectF();
    }

    Effect::Crop const* crop() const { return effectOf<Effect::Crop>(firstClip()); }

    // Allocates a new effect on each call and keeps no pointer to it; the tests pass the result
    // straight on to giveEffects().
    static Effect::Crop* storedCrop(Types::Rect const& rect, bool keepAspect = true)
    {
        auto* const crop = new Effect::Crop;
        crop->rect = rect;
        crop->keepAspect = keepAspect;
        return crop;
    }

    CropControlEditor* tool = nullptr;
};

// The tolerance is a fraction of the picture: 1e-3 is about 1.3 pixels across 1280 and 0.7 pixels
// down 720.
void expectRect(Types::Rect const& rect, double left, double top, double right, double bottom)
{
    EXPECT_NEAR(rect.left, left, 1e-3);
    EXPECT_NEAR(rect.top, top, 1e-3);
    EXPECT_NEAR(rect.right, right, 1e-3);
    EXPECT_NEAR(rect.bottom, bottom, 1e-3);
}

TEST_F(CropToolTest, TheStoredCropIsFramedInScenePixelsOverTheUncroppedPicture)
{
    giveEffects(firstClip(), {storedCrop(Types::Rect(0.1, 0.2, 0.6, 0.9), false)});
    edit();
    EXPECT_EQ(scene()->sceneRect(), QRectF(0, 0, 1280, 720));
    // Left 0.1 * 1280 = 128, top 0.2 * 720 = 144, width (0.6 - 0.1) * 1280 = 640, height (0.9 -
    // 0.2) * 720 = 504.
    EXPECT_EQ(frame(), QRectF(128, 144, 640, 504));
    EXPECT_FALSE(findChild<QCheckBox>("keepProportions")->isChecked());
    // The picture behind the frame is the clip's whole frame: green at the corners.
    QImage const background = helper->sceneBackground().toImage();
    EXPECT_GT(background.pixelColor(20, 20).green(), 150);
    // Much green alone would also fit a white pixel; little red as well leaves only the green of
    // the clip.
    EXPECT_LT(background.pixelColor(20, 20).red(), 80);
}

TEST_F(CropToolTest, OpeningWritesNothingAndApplyWritesTheDefaultAndEndsTheEdit)
{
    edit();
    // The default frame is the middle half of the picture: a quarter of 1280 is 320 and a quarter
    // of 720 is 180. "Apply" writes the same frame below as 0.25 to 0.75.
    EXPECT_EQ(frame(), QRectF(320, 180, 640, 360));
    int const before = changesSeen();
    waitForApply();
    EXPECT_EQ(changesSeen(), before);
    EXPECT_EQ(crop(), nullptr);

    QTest::mouseClick(findChild<QPushButton>("applyButton"), Qt::LeftButton);
    pumpAWhile();
    ASSERT_NE(crop(), nullptr);
    expectRect(crop()->rect, 0.25, 0.25, 0.75, 0.75);
    EXPECT_TRUE(crop()->keepAspect);
    EXPECT_FALSE(header->isExpanded()) << "the edit ended";
    EXPECT_TRUE(itemsOnScene<ResizeDecorator>().isEmpty()) << "the handles went";
    EXPECT_EQ(helper->currentClient(), nullptr) << "the scene was given back";
}

TEST_F(CropToolTest, DraggingTheFrameAndACornerWritesOneCropAfterTheBurst)
{
    edit();
    // Grips the frame in its centre and moves it left and up. The check right after it relies on
    // no wait in between, since the write is put off.
    drag(QPointF(640, 360), QPointF(540, 310));
    EXPECT_EQ(crop(), nullptr) << "written 100 ms after the first change";
    waitForApply();
    ASSERT_NE(crop(), nullptr);
    QRectF const moved = frame();
    // The stored rectangle is compared with the frame read back from the scene, not with the
    // distance asked for; the check of the left edge below shows that the frame moved at all.
    expectRect(crop()->rect, moved.left() / 1280, moved.top() / 720, moved.right() / 1280, moved.bottom() / 720);
    EXPECT_LT(crop()->rect.left, 0.25);

    // A corner keeps the proportions of the frame.
    drag(moved.bottomRight(), moved.bottomRight() + QPointF(120, 20));
    waitForApply();
    QRectF const resized = frame();
    EXPECT_GT(resized.width(), moved.width() + 50);
    EXPECT_NEAR(resized.width() / resized.height(), moved.width() / moved.height(), 0.02);
    expectRect(crop()->rect, resized.left() / 1280, resized.top() / 720, resized.right() / 1280,
               resized.bottom() / 720);
    EXPECT_EQ(itemsOnScene<ResizeDecorator>().size(), 1) << "its own apply coming back rebuilds nothing";
}

// Frames that crop nothing or would crop everything away are not written.
TEST_F(CropToolTest, AWholePictureOrSqueezedFrameIsNotWritten)
{
    struct Row
    {
        char const* what;
        Types::Rect stored;
    };
    // Each stored crop is either the full picture or has a side of nearly nothing. In the last row
    // the height is 0.0004 * 720, about 0.3 pixels, so it is not zero and still has to be refused.
    Row const rows[] = {
        {"the whole picture", Types::Rect(0, 0, 1, 1)},
        {"squeezed onto the left edge", Types::Rect(0, 0.2, 0, 0.8)},
        {"squeezed onto the top edge", Types::Rect(0.2, 0, 0.8, 0)},
        {"under a pixel high", Types::Rect(0.2, 0.5, 0.8, 0.5004)},
    };
    for (Row const& row : rows)
    {
        giveEffects(firstClip(), {storedCrop(row.stored), new Effect::Mask});
        // The address is compared after "Apply", so a new effect with the same values would be
        // noticed too.
        Effect::Crop const* const stored = crop();
        edit();
        QTest::mouseClick(findChild<QPushButton>("applyButton"), Qt::LeftButton);
        pumpAWhile();
        EXPECT_EQ(crop(), stored) << row.what;
        // Clears the selection before the next row replaces the effects, so that edit() selects
        // the clip anew.
        select({});
    }
}

TEST_F(CropToolTest, KeepProportionsSwitchesTheHandlesAtOnceAndIsWrittenLater)
{
    edit();
    QCheckBox* const keep = findChild<QCheckBox>("keepProportions");
    QTest::mouseClick(keep, Qt::LeftButton);
    EXPECT_FALSE(keep->isChecked());
    QRectF const before = frame();
    // Right and up asks for a wider and lower frame, which a corner that keeps the proportions
    // could not give.
    drag(before.bottomRight(), before.bottomRight() + QPointF(100, -100));
    EXPECT_LT(frame().height(), before.height()) << "the corner no longer keeps the proportions";
    waitForApply();
    ASSERT_NE(crop(), nullptr);
    EXPECT_FALSE(crop()->keepAspect);
}

TEST_F(CropToolTest, TheCheckBoxRemovesTheCropAndCloseWritesAPendingMove)
{
    edit();
    drag(QPointF(640, 360), QPointF(600, 360));
    // There is deliberately no waitForApply() before this: closing has to write the pending move
    // itself.
    close();
    ASSERT_NE(crop(), nullptr) << "closing less than 100 ms after the move still wrote it";
    EXPECT_TRUE(itemsOnScene<ResizeDecorator>().isEmpty());

    auto* const box = header->findChild<QCheckBox*>("checkBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    pumpAWhile();
    EXPECT_EQ(crop(), nullptr);
    EXPECT_FALSE(box->isChecked());
    // With the crop removed there is nothing left to switch off, so the box is disabled as well as
    // cleared.
    EXPECT_FALSE(box->isEnabled());
}

// What the player's renderer makes of the clip once the tool wrote its crop.
class Pictures : public Composition::SnapshotConsumer
{
public:
    // Agent is a virtual base, so the most derived class has to construct it; an initializer in
    // SnapshotConsumer would not be used.
    Pictures()
        : Message::Details::Agent("Pictures")
    {
    }
};

TEST_F(CropToolTest, TheWrittenCropShowsInTheRenderedFrame)
{
    giveEffects(firstClip(), {storedCrop(Types::Rect(0.4, 0.4, 0.6, 0.6), false)});
    edit();
    saveScreenshot("crop-frame");
    // Takes the frame by its right edge, 0.6 * 1280 = 768, at half height. This moves the whole
    // frame and does not resize it, so the left edge drops below 0.4 and the tool has written a
    // crop of its own.
    drag(QPointF(768, 360), QPointF(764, 360));
    waitForApply();
    ASSERT_NE(crop(), nullptr);
    EXPECT_LT(crop()->rect.left, 0.4);
    close();

    Pictures pictures;
    // The snapshot comes back as a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<Types::Image const> const rendered(pictures.requestSnapshot(firstClip()->range, 500, {}, false));
    ASSERT_NE(rendered, nullptr);
    QImage const frame = rendered->toImage();
    saveImage(frame, "crop-rendered");
    // The crop lies inside the red box: the whole rendered frame is red, corners too.
    for (QPoint const corner : {QPoint(5, 5), QPoint(frame.width() - 6, frame.height() - 6)})
    {
        // Both points lie five pixels inside the edges, as the last column is width - 1. Red here
        // means that the crop fills the frame, without a border or the green around the box.
        QColor const colour = frame.pixelColor(corner);
        EXPECT_GT(colour.red(), 150) << corner.x() << "," << corner.y();
        EXPECT_LT(colour.green(), 100) << corner.x() << "," << corner.y();
    }
}

} // namespace
