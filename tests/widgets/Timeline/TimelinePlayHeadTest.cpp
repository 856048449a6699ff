#include "SceneEditFixture.h"

#include "Timeline/SpanIndex.h"

#include <QPaintEvent>
#include <QRegion>

#include <cmath>

namespace {

using namespace SceneEditTest;

// Spans that nest, overlap, touch and lie apart; a long early span keeps the look going back
// past the short ones after it.
TEST(SpanIndex, FindsEverySpanThatHoldsATimeWithBothEnds)
{
    SpanIndex<char> index;
    index.add(500, 600, 'c');
    index.add(0, 1000, 'a');
    index.add(100, 200, 'b');
    index.add(200, 300, 'd');
    index.add(2000, 2000, 'e');
    index.order();
    struct Case
    {
        long long time;
        std::string expected;
    };
    Case const cases[] = {
        {-1, ""},     {0, "a"},     {150, "ba"},  {200, "dba"}, {250, "da"},  {400, "a"},
        {600, "ca"},  {1000, "a"},  {1001, ""},   {2000, "e"},  {2001, ""},
    };
    for (Case const& entry : cases)
    {
        std::vector<char> const found = index.at(entry.time);
        std::string text(found.begin(), found.end());
        std::sort(text.begin(), text.end());
        std::string expected = entry.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(text, expected) << "at " << entry.time;
    }
    index.clear();
    index.order();
    EXPECT_TRUE(index.at(0).empty());
}

class PlayHead : public SceneEdit
{
protected:
    bool marked(Clip const* clip) const
    {
        return (itemOf(clip)->highlightBits() & TimelineScene::ClipItem::HighlightPlayback) != 0;
    }

    // The clips of the three photos the play head marks, by name.
    std::string markedOnes() const
    {
        std::string names;
        for (auto const& [clip, name] : {std::pair{a, 'A'}, std::pair{b, 'B'}, std::pair{c, 'C'}})
            names += marked(clip) ? std::string(1, name) : std::string();
        return names;
    }
};

// The play head marks the clips it lies in, both ends counted, and unmarks those it leaves.
TEST_F(PlayHead, MarksTheClipsItLiesInAndUnmarksThoseItLeaves)
{
    Timeline::Object const* const shown = showThreePhotos();
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    settle();
    struct Case
    {
        long long position;
        char const* expected;
    };
    Case const cases[] = {
        {2500, "A"}, {5000, "AB"}, {7000, "B"}, {10000, "BC"}, {15000, "C"}, {15001, ""}, {0, "A"}, {12000, "C"},
    };
    for (Case const& entry : cases)
    {
        playHead.moveTo(entry.position);
        settle();
        EXPECT_EQ(markedOnes(), entry.expected) << "at " << entry.position;
    }
}

// After an edit moves the clips, the play head marks them where they stand now.
TEST_F(PlayHead, MarksTheClipsWhereAnEditPutThem)
{
    Timeline::Object const* const shown = showThreePhotos();
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 0);
    playHead.moveTo(2500);
    settle();
    ASSERT_EQ(markedOnes(), "A");

    drag(centreOf(a), QPointF(14000, centreOf(a).y()));
    settle();
    ASSERT_EQ(trackOrder(shown, Timeline::VideoTrack), (std::vector<Clip const*>{b, c, a}));
    playHead.moveTo(2500);
    settle();
    EXPECT_EQ(markedOnes(), "B");
    playHead.moveTo(12500);
    settle();
    EXPECT_EQ(markedOnes(), "A");
}

// Collects the regions the viewport paints.
class PaintedRegions : public QObject
{
public:
    explicit PaintedRegions(QWidget* watched) { watched->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

    QRegion painted;
};

// A play head that stays within its pixel repaints nothing; one that moves to another pixel
// repaints only the columns around the one it leaves and the one it enters. Either way the bar
// shows in the pixel column its time falls in.
TEST_F(PlayHead, RepaintsOnlyThePixelsItLeavesAndEnters)
{
    Timeline::Object const* const shown = showThreePhotos();
    PlayHeadProbe playHead;
    playHead.attach(shown->composition, 2500);
    settle();
    auto const columnOf = [this](long long time) {
        return static_cast<int>(std::floor(view->viewportTransform().map(QPointF(static_cast<qreal>(time), 0)).x()));
    };
    int const row = viewPoint(centreOf(a)).y();
    QRgb const bar = view->markerBackgroundColor().rgb();
    struct Case
    {
        long long position;
        bool repaints;
    };
    Case const cases[] = {{2510, false}, {2524, false}, {2525, true}, {2560, true}, {2561, false}, {2400, true}};
    long long from = 2500;
    for (Case const& entry : cases)
    {
        PaintedRegions regions(view->viewport());
        playHead.moveTo(entry.position);
        settle();
        int const left = std::min(columnOf(from), columnOf(entry.position));
        int const right = std::max(columnOf(from), columnOf(entry.position));
        EXPECT_EQ(!regions.painted.isEmpty(), entry.repaints) << "to " << entry.position;
        QRect const bounds = regions.painted.boundingRect();
        EXPECT_TRUE(regions.painted.isEmpty() || (bounds.left() >= left - 4 && bounds.right() <= right + 4))
            << "to " << entry.position << ": painted " << bounds.left() << " .. " << bounds.right() << " for columns "
            << left << " .. " << right;
        QImage const picture = view->viewport()->grab().toImage();
        int const column = columnOf(entry.position);
        EXPECT_EQ(picture.pixel(column, row) & 0xffffff, bar & 0xffffff) << "at " << entry.position;
        EXPECT_NE(picture.pixel(column + 1, row) & 0xffffff, bar & 0xffffff) << "at " << entry.position;
        EXPECT_NE(picture.pixel(column - 1, row) & 0xffffff, bar & 0xffffff) << "at " << entry.position;
        from = entry.position;
    }
}

} // namespace
