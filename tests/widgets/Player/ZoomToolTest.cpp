// The zoom tool on a real project: the three zoom and three pan-and-zoom modes, their starting
// frames, stored effects of either kind and a reset that leaves the scene alone.
#include "SceneToolFixture.h"

#include "TestWaits.h"

#include "Player/CadreItem.h"
#include "Player/ZoomControlEditor.h"

#include "Effect/PanAndZoom.h"
#include "Effect/Zoom.h"
#include "ResizeDecorator.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

using namespace SceneToolTest;

// Most tests here follow one path: select a clip, open the tool on it, choose a mode or press the
// apply button, then read the result from the items on the scene or from the effect stored in the
// clip.
class ZoomToolTest : public SceneToolFixture
{
protected:
    void SetUp() override
    {
        SceneToolFixture::SetUp();
        tool = host<ZoomControlEditor>();
    }

    void edit()
    {
        // The clip is selected before the tool opens, so effects a test wants the tool to find
        // must be given to the clip before this call.
        select({firstClip()});
        open();
    }

    QComboBox* modes() const { return findChild<QComboBox>("zoomModeCombo"); }


    // The frames on the scene in fractions of the picture, the start frame first.
    std::vector<QRectF> frames() const
    {
        std::vector<QRectF> shown;
        for (CadreItem const* frame : itemsOnScene<CadreItem>())
        {
            QRectF const r = frame->sceneBoundingRect();
            // The divisors take the picture as 1280 by 720 scene units: a frame at (320, 180)
            // sized 640 by 360 becomes 0.25, 0.25, 0.5, 0.5.
            shown.emplace_back(r.x() / 1280, r.y() / 720, r.width() / 1280, r.height() / 720);
        }
        // Scene order is not relied on; frames are ordered by the sum of their left and top. This
        // puts the start frame first only while its corner has the smaller sum, as with 0.3 + 0.0
        // against 0.3 + 0.6 in the up-down mode. Frames with equal sums would have no fixed order.
        std::sort(shown.begin(), shown.end(), [](QRectF const& a, QRectF const& b) { return a.x() + a.y() < b.x() + b.y(); });
        return shown;
    }

    static QRectF fractions(double left, double top, double right, double bottom)
    {
        // QRectF wants a width and a height, so the edges 0.3, 0.6, 0.68, 1.0 become a rectangle
        // 0.38 wide and 0.4 high.
        return QRectF(left, top, right - left, bottom - top);
    }

    static void expectFrames(std::vector<QRectF> const& shown, std::vector<QRectF> const& expected)
    {
        // A differing count leaves this helper at once, so the loop cannot index past the shorter
        // list; the calling test still carries on.
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t index = 0; index < shown.size(); ++index)
        {
            EXPECT_NEAR(shown[index].x(), expected[index].x(), 1e-3) << index;
            EXPECT_NEAR(shown[index].y(), expected[index].y(), 1e-3) << index;
            EXPECT_NEAR(shown[index].width(), expected[index].width(), 1e-3) << index;
            EXPECT_NEAR(shown[index].height(), expected[index].height(), 1e-3) << index;
        }
    }

    static Effect::PanAndZoom* storedPan(int presetId)
    {
        auto* const pan = new Effect::PanAndZoom;
        pan->presetId = presetId;
        // The two frames differ in size as well as place, 0.3 against 0.4 a side, so a mix-up of
        // start and end shows in the comparison.
        pan->rectIn = Types::Rect(0.1, 0.1, 0.4, 0.4);
        pan->rectOut = Types::Rect(0.5, 0.5, 0.9, 0.9);
        return pan;
    }

    ZoomControlEditor* tool = nullptr;
};

TEST_F(ZoomToolTest, ZoomInWritesTheDefaultFrameWithItsParts)
{
    edit();
    EXPECT_EQ(modes()->currentIndex(), 0);
    expectFrames(frames(), {fractions(0.25, 0.25, 0.75, 0.75)});
    choose(modes(), ZoomControlEditor::ZoomIn);
    // Looked up straight after the choice to show that choosing a mode only schedules the write.
    // The lookup is repeated after the wait, because this result says nothing about the later
    // effect.
    Effect::Zoom const* zoom = effectOf<Effect::Zoom>(firstClip());
    EXPECT_EQ(zoom, nullptr) << "written 100 ms later";
    waitForApply();
    zoom = effectOf<Effect::Zoom>(firstClip());
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->presetId, 1);
    EXPECT_DOUBLE_EQ(zoom->partIn, 0.2);
    EXPECT_DOUBLE_EQ(zoom->partOut, 0.0);
    EXPECT_NEAR(zoom->rect.left, 0.25, 1e-9);
    EXPECT_NEAR(zoom->rect.bottom, 0.75, 1e-9);
}

TEST_F(ZoomToolTest, EachPanModeStartsFromItsOwnFramesAndTheStoredOnesComeBack)
{
    giveEffects(firstClip(), {storedPan(3)});
    edit();
    // For a stored pan and zoom, presetId 3 is also the combo row, and it is the left-right mode
    // chosen again further down.
    EXPECT_EQ(modes()->currentIndex(), 3);
    expectFrames(frames(), {fractions(0.1, 0.1, 0.4, 0.4), fractions(0.5, 0.5, 0.9, 0.9)});
    choose(modes(), ZoomControlEditor::PanUpDown);
    expectFrames(frames(), {fractions(0.3, 0.0, 0.68, 0.45), fractions(0.3, 0.6, 0.68, 1.0)});
    saveScreenshot("zoom-pan-frames");
    // Going back to the mode the clip was stored with must bring back the stored frames, not those
    // left on the scene by the up-down mode.
    choose(modes(), ZoomControlEditor::PanLeftRight);
    expectFrames(frames(), {fractions(0.1, 0.1, 0.4, 0.4), fractions(0.5, 0.5, 0.9, 0.9)});
    EXPECT_EQ(itemsOnScene<ResizeDecorator>().size(), 2u);
}

// A zoom with a pan-and-zoom presetId used to be written back as a default pan and zoom.
TEST_F(ZoomToolTest, AStoredPresetOfTheOtherKindKeepsTheKind)
{
    struct Row
    {
        int presetId;
        bool zoom;
        int shownMode;
    };
    // Each id is wrong for its kind. A zoom holding 4, a pan mode, or -3, no mode at all, is shown
    // as row 0. A pan and zoom holding 1, a zoom mode, or 12, past the six rows, is shown as row
    // 3.
    Row const rows[] = {{4, true, 0}, {1, false, 3}, {-3, true, 0}, {12, false, 3}};
    for (Row const& row : rows)
    {
        if (row.zoom)
        {
            auto* const zoom = new Effect::Zoom;
            zoom->presetId = row.presetId;
            zoom->rect = Types::Rect(0.2, 0.2, 0.6, 0.6);
            giveEffects(firstClip(), {zoom});
        }
        else
            giveEffects(firstClip(), {storedPan(row.presetId)});
        edit();
        EXPECT_EQ(modes()->currentIndex(), row.shownMode) << "presetId " << row.presetId;
        // Applying without touching anything writes back what the tool made of the stored effect,
        // which is where the kind could change.
        QTest::mouseClick(findChild<QPushButton>("applyButton"), Qt::LeftButton);
        pumpAWhile();
        if (row.zoom)
            EXPECT_NE(effectOf<Effect::Zoom>(firstClip()), nullptr) << "presetId " << row.presetId;
        else
            EXPECT_NE(effectOf<Effect::PanAndZoom>(firstClip()), nullptr) << "presetId " << row.presetId;
        // Drops the selection so that the next row selects the clip afresh, with its new effect
        // already in place.
        select({});
    }
}

TEST_F(ZoomToolTest, AWholePictureZoomIsNotWrittenButAWholePictureStartFrameIs)
{
    auto* const whole = new Effect::Zoom;
    whole->rect = Types::Rect(0, 0, 1, 1);
    giveEffects(firstClip(), {whole});
    // The address is kept, not a copy: finding the same object after the apply shows that it was
    // not replaced, which equal values alone would not.
    Effect::Zoom const* const stored = effectOf<Effect::Zoom>(firstClip());
    edit();
    QTest::mouseClick(findChild<QPushButton>("applyButton"), Qt::LeftButton);
    pumpAWhile();
    EXPECT_EQ(effectOf<Effect::Zoom>(firstClip()), stored) << "a zoom over the whole picture is not written";

    // The second clip is used for the other half, so the whole-picture zoom left on the first one
    // plays no part.
    select({secondClip()});
    open();
    choose(modes(), ZoomControlEditor::PanZoomInLeft);
    QTest::mouseClick(findChild<QPushButton>("applyButton"), Qt::LeftButton);
    pumpAWhile();
    Effect::PanAndZoom const* const pan = effectOf<Effect::PanAndZoom>(secondClip());
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->presetId, 5);
    // The start frame covers the whole picture, just like the zoom that was skipped above, yet the
    // effect is stored because a pan and zoom also has an end frame.
    EXPECT_TRUE(pan->rectIn == Types::Rect(0, 0, 1, 1));
}

// Ending an edit in a pan mode goes back to the first mode without building its frames again.
TEST_F(ZoomToolTest, AResetLeavesTheSceneToWhoeverHoldsItNext)
{
    edit();
    choose(modes(), ZoomControlEditor::PanUpDown);
    // Without this check the empty list after closing would prove nothing, as there might have
    // been no decorators to remove.
    ASSERT_EQ(itemsOnScene<ResizeDecorator>().size(), 2u);
    int added = 0;
    // Connected only after the mode was chosen, so the frames built by that choice are not
    // counted, only items added while closing.
    QObject::connect(helper.get(), &SceneHelper::itemAdded, [&added] { ++added; });
    close();
    EXPECT_EQ(modes()->currentIndex(), 0);
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(itemsOnScene<ResizeDecorator>().isEmpty());
    EXPECT_EQ(effectOf<Effect::PanAndZoom>(firstClip())->presetId, 4) << "the mode change was written first";
}

// A language change fills the combo again; the next apply still writes the chosen mode.
TEST_F(ZoomToolTest, TheModeSurvivesAChangeOfLanguage)
{
    edit();
    choose(modes(), ZoomControlEditor::ZoomOut);
    waitForApply();
    tool->retranslate();
    EXPECT_EQ(modes()->currentIndex(), ZoomControlEditor::ZoomOut);
    // Six rows, not twelve: the refill must replace the old entries and not append to them.
    EXPECT_EQ(modes()->count(), 6);
    QRectF const frame = itemsOnScene<CadreItem>().first()->sceneBoundingRect();
    // Moving the frame 30 scene units to the left gives the tool something new to write, so the
    // presetId read below comes from a write made after the refill.
    drag(frame.center(), frame.center() + QPointF(-30, 0));
    waitForApply();
    EXPECT_EQ(effectOf<Effect::Zoom>(firstClip())->presetId, ZoomControlEditor::ZoomOut);
}

} // namespace
