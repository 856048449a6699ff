// The collection item: its caption's lines, its size, and what it paints in each state.
#include "Workspace/CollectionItem.h"
#include "Workspace/CollectionView.h"

#include "Transition/Object.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

#include <gtest/gtest.h>

namespace {

using Item = EditorCollection::CollectionItem<Transition::Object, TransitionDescriber>;

// The size is set in pixels, not points, so the cell widths the tests pass (60, 100, 160) don't
// depend on the screen's resolution. The tests measure with this same font, because a width from
// another font would say nothing about the caption.
QFont captionFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// Asking for two or three lines gives the same single line feed: it parts the head from the elided
// tail and is not padding for each unused line.
TEST(CollectionCaption, ANameThatFitsTakesTheFirstLineAndLeavesTheRestEmpty)
{
    EXPECT_EQ(EditorCollection::captionOf(QStringLiteral("Fade"), captionFont(), 2, 160), QStringLiteral("Fade\n"));
    EXPECT_EQ(EditorCollection::captionOf(QStringLiteral("Fade"), captionFont(), 3, 160), QStringLiteral("Fade\n"));
}

// The head must be a prefix of the name and the tail an ellipsis followed by a suffix, so what is
// lost lies between them.
TEST(CollectionCaption, ALongNameShowsItsFirstLinesWholeAndItsEndElidedAtTheLeft)
{
    QString const name = QStringLiteral("Circles opening from the middle towards every corner of the picture");
    QFontMetrics const metrics(captionFont());
    QString const caption = EditorCollection::captionOf(name, captionFont(), 2, 100);
    QStringList const lines = caption.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(name.startsWith(lines[0]));
    // The head may keep the space it was broken at, so only its trimmed width has to fit the cell.
    EXPECT_LE(metrics.horizontalAdvance(lines[0].trimmed()), 100);
    EXPECT_TRUE(lines[1].startsWith(QChar(0x2026))) << lines[1].toStdString();
    // mid(1) drops the ellipsis, leaving the part that must match the name's end.
    EXPECT_TRUE(name.endsWith(lines[1].mid(1))) << lines[1].toStdString();
    EXPECT_LE(metrics.horizontalAdvance(lines[1]), 100);
}

// A word wider than the cell is broken inside rather than drawn past both of the cell's sides.
TEST(CollectionCaption, AOneWordNameWiderThanTheCellFillsTheFirstLineAndEndsElided)
{
    QString const name = QStringLiteral("AddNoiseBlackAndWhiteHighestGrainEverMade");
    QFontMetrics const metrics(captionFont());
    // If the name fitted in this font, there would be no word to break and the checks below would
    // not apply.
    ASSERT_GT(metrics.horizontalAdvance(name), 160);
    QStringList const lines = EditorCollection::captionOf(name, captionFont(), 2, 160).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[0].isEmpty());
    EXPECT_TRUE(name.startsWith(lines[0]));
    EXPECT_LE(metrics.horizontalAdvance(lines[0]), 160);
    EXPECT_LE(metrics.horizontalAdvance(lines[1]), 160);
    EXPECT_TRUE(name.endsWith(lines[1].mid(1)));
}

// The line feed stays even with no head, so a caption splits into head and tail at the same place
// for one line as for more.
TEST(CollectionCaption, WithOneLineTheHeadIsEmptyAndTheElidedNameFollowsTheLineFeed)
{
    QString const caption = EditorCollection::captionOf(QStringLiteral("Circles opening from the middle"), captionFont(), 1, 60);
    EXPECT_TRUE(caption.startsWith(QStringLiteral("\n") + QChar(0x2026))) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(QStringLiteral("middle")));
}

// Each picture, text state and pen has a colour of its own, so one pixel tells which layer was
// painted last there.
class CollectionItemPaint : public ::testing::Test
{
protected:
    CollectionItemPaint()
    {
        style.setPreviewWidth(40);
        style.setPreviewHeight(20);
        style.setTextSpacing(3);
        style.setTextStrings(2);
        style.setTextNormalColor(Qt::white);
        style.setTextHoverColor(Qt::green);
        style.setTextPressedColor(Qt::red);
        // Both status pictures are as big as the 40 by 20 preview, so they cover its corner as
        // well as its middle.
        QPixmap downloading(40, 20);
        downloading.fill(Qt::blue);
        style.setInAccessiblePixmap(downloading);
        QPixmap errored(40, 20);
        errored.fill(Qt::magenta);
        style.setErroredPixmap(errored);
        entry.tag = "fade";
        item = new Item(&style);
        item->setItem(&entry);
        item->setStatus(3);
        item->retranslate();
        scene.addItem(item);
    }

    // The item painted on black in the given state.
    QImage painted(QStyle::State state) const
    {
        // Calling paint directly gives the item exactly this state, with no view adding hover or
        // selection. Black left in the image means nothing was drawn there, and yellow can only
        // come from the painter's own pen.
        QImage image(60, 60, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setPen(Qt::yellow);
        QStyleOptionGraphicsItem option;
        option.state = state;
        item->paint(&painter, &option, nullptr);
        return image;
    }

    // The item keeps to pointers into the style and the entry, and the scene owns the item.
    // Members are destroyed in reverse order, so the scene must stay declared after both to delete
    // the item first.
    CollectionView style;
    Transition::Object entry;
    QGraphicsScene scene;
    Item* item = nullptr;
};

// The height is the preview's 20, the spacing of 3 and two lines in the scene's font, however
// short the caption is.
TEST_F(CollectionItemPaint, EveryItemIsAsBigAsTheThumbnailAndTheCaptionLines)
{
    int const lineSpacing = QFontMetrics(scene.font()).lineSpacing();
    EXPECT_EQ(item->boundingRect(), QRectF(0, 0, 40, 20 + 3 + 2 * lineSpacing));
}

// The name becomes the test's suffix, so it must be unique in the table and hold only letters,
// digits and underscores.
struct PaintCase
{
    char const* name;
    int status;
    bool withThumbnail;
    QStyle::State state;
    QColor corner;
    QColor middle;
};

class CollectionItemStates
    : public CollectionItemPaint
    , public ::testing::WithParamInterface<PaintCase>
{
};

// The corner pixel is the frame or the outline; the middle one the thumbnail or the picture over it.
TEST_P(CollectionItemStates, PaintTheThumbnailOverlayAndFrameOfTheState)
{
    // The fixture's item starts without a thumbnail, so leaving this out is what makes the cases
    // without one.
    if (GetParam().withThumbnail)
    {
        QPixmap thumbnail(40, 20);
        thumbnail.fill(Qt::gray);
        item->setThumbnail(thumbnail);
    }
    item->setStatus(GetParam().status);
    QImage const image = painted(GetParam().state);
    EXPECT_EQ(QColor(image.pixel(0, 0)), GetParam().corner);
    EXPECT_EQ(QColor(image.pixel(20, 10)), GetParam().middle);
}

// With status 4 and a thumbnail, the error picture hides the grey, so both pixels are magenta.
// With status 3, selected and hovered together, the corner is red, not green, while the middle
// stays grey.
INSTANTIATE_TEST_SUITE_P(Cases, CollectionItemStates,
    ::testing::Values(
        PaintCase{"NoThumbnailIsAnOutline", 3, false, QStyle::State_None, Qt::yellow, Qt::black},
        PaintCase{"Thumbnail", 3, true, QStyle::State_None, Qt::gray, Qt::gray},
        PaintCase{"DownloadingWithoutThumbnail", 0, false, QStyle::State_None, Qt::blue, Qt::blue},
        PaintCase{"DownloadError", 4, true, QStyle::State_None, Qt::magenta, Qt::magenta},
        PaintCase{"LinkHasNoPictureOver", 1, true, QStyle::State_None, Qt::gray, Qt::gray},
        PaintCase{"HoveredFrame", 3, true, QStyle::State_MouseOver, Qt::green, Qt::gray},
        PaintCase{"SelectedFrame", 3, true, QStyle::State_Selected, Qt::red, Qt::gray},
        PaintCase{"SelectedWinsOverHovered", 3, true, QStyle::State_Selected | QStyle::State_MouseOver, Qt::red, Qt::gray}),
    [](::testing::TestParamInfo<PaintCase> const& info) { return std::string(info.param.name); });

// A selected item with an entry has a red corner, so black here shows that a null entry stops the
// frame as well as the picture.
TEST_F(CollectionItemPaint, AnItemWhoseEntryLeftPaintsNothing)
{
    item->setItem(nullptr);
    item->retranslate();
    QImage const image = painted(QStyle::State_Selected);
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::black));
    EXPECT_TRUE(item->toolTip().isEmpty());
}

} // namespace
