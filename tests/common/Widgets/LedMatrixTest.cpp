/*
 * Checks QLedMatrix first as a data grid, then as a picture. The data tests size the grid, set LED
 * colours and read them back, counting LEDs of one colour to prove that nothing else changed,
 * while captured warnings show how coordinates off the grid are reported. The fixture tests render
 * the widget and probe single pixels to pin down scaling, centring and the background between
 * LEDs. Colours are ARGB numbers, and an unlit LED reads as the dark colour instead of as a
 * missing value.
 */
#include "Widgets/QLedMatrix.h"

#include "WidgetTestSupport.h"

#include <QMetaEnum>
#include <QTest>

#include <gtest/gtest.h>

namespace {

unsigned int const dark = 0xff222222;
unsigned int const red = 0xffff0000;

// The 7 x 59 grid of the player's time display.
void makeTimeDisplayGrid(QLedMatrix& matrix)
{
    matrix.setColumnCount(59);
    matrix.setRowCount(7);
}

// Reads each LED through colorAt() within the current counts, so it raises no range warnings and
// follows later changes of the grid's size.
int countLedsOf(QLedMatrix& matrix, unsigned int argb)
{
    int count = 0;
    for (int row = 0; row < matrix.rowCount(); ++row) {
        for (int column = 0; column < matrix.columnCount(); ++column)
            count += matrix.colorAt(row, column) == argb ? 1 : 0;
    }
    return count;
}

void lightAll(QLedMatrix& matrix, unsigned int argb)
{
    // The map is indexed by column first: the outer vector has one entry per column, each holding
    // one colour per row. For the 7 x 59 grid that is 59 vectors of 7.
    QVector<QVector<unsigned int>> map(matrix.columnCount(), QVector<unsigned int>(matrix.rowCount(), argb));
    matrix.setColorMap(map);
}

TEST(QLedMatrix, ANewMatrixHasNoLedsOnBlackAndWarnsOfItsSizeHint)
{
    QLedMatrix matrix;
    EXPECT_EQ(matrix.rowCount(), 0);
    EXPECT_EQ(matrix.columnCount(), 0);
    EXPECT_EQ(matrix.backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(matrix.backgroundMode(), Qt::OpaqueMode);
    EXPECT_EQ(matrix.darkLedColor().rgba(), dark);
    EXPECT_EQ(matrix.metaObject()->className(), QByteArray("QLedMatrix"));

    WarningCapture warnings;
    EXPECT_EQ(matrix.sizeHint(), QSize(10, 10));
    EXPECT_EQ(warnings.lines(),
              QStringList{"QLedMatrix::sizeHint: no rows or columns to display, defaulting size to (10,10)"});
}

TEST(QLedMatrix, CountsInEitherOrderGiveTheSameDarkGrid)
{
    QLedMatrix columnsFirst;
    makeTimeDisplayGrid(columnsFirst);
    QLedMatrix rowsFirst;
    // Whichever count is set first meets a grid whose other count is still 0, so the second call
    // has to create the LEDs: 7 * 59 = 413. At 10 pixels each, the size hint is 590 x 70.
    rowsFirst.setRowCount(7);
    rowsFirst.setColumnCount(59);
    for (QLedMatrix* matrix : {&columnsFirst, &rowsFirst}) {
        EXPECT_EQ(countLedsOf(*matrix, dark), 413);
        EXPECT_EQ(matrix->sizeHint(), QSize(590, 70));
    }
}

TEST(QLedMatrix, TheColourNamesAreDeclared)
{
    QMetaEnum const colors = QMetaEnum::fromType<QLedMatrix::LEDColor>();
    // keyToValue() returns an int, in which a colour with alpha 0xff is negative. The cast
    // restores the ARGB number for the comparison.
    EXPECT_EQ(static_cast<unsigned int>(colors.keyToValue("NoColor")), dark);
    EXPECT_EQ(static_cast<unsigned int>(colors.keyToValue("OrangeRed")), 0xffff2200u);
    EXPECT_EQ(colors.keyCount(), 8);
}

TEST(QLedMatrix, CoordinatesOutsideTheGridWarnAndChangeNothing)
{
    QLedMatrix matrix;
    makeTimeDisplayGrid(matrix);
    WarningCapture warnings;
    // Valid rows are 0 to 6, so 7 is the first one past the end and -1 the last one before the
    // start. The refused read still returns a colour, the dark one.
    matrix.setColorAt(7, 0, red);
    EXPECT_EQ(matrix.colorAt(-1, 0), dark);
    EXPECT_EQ(warnings.lines(), (QStringList{"QLedMatrix::setColorAt: coordinate (row=7, col=0) out of range",
                                             "QLedMatrix::colorAt: coordinate (row=-1, col=0) out of range"}));
    EXPECT_EQ(countLedsOf(matrix, dark), 413);
}

TEST(QLedMatrix, ANewDarkColourKeepsLitLeds)
{
    QLedMatrix matrix;
    makeTimeDisplayGrid(matrix);
    matrix.setColorAt(0, 0, red);
    matrix.setDarkLedColor(QColor::fromRgba(0xff000000));
    EXPECT_EQ(matrix.colorAt(0, 0), red);
    // One of the 413 LEDs is lit and keeps its red, which leaves 412 to take the new dark colour.
    EXPECT_EQ(countLedsOf(matrix, 0xff000000), 412);
    matrix.setRowCount(8);
    EXPECT_EQ(matrix.colorAt(7, 0), 0xff000000u); // new LEDs are dark in the new colour
    matrix.clear();
    EXPECT_EQ(countLedsOf(matrix, 0xff000000), 8 * 59);
}

TEST(QLedMatrix, AMapWiderThanTheGridWarnsPerLedOfTheExtraColumn)
{
    QLedMatrix matrix;
    makeTimeDisplayGrid(matrix);
    // Column index 59 is the first beyond the grid, so its 7 entries give 7 warnings in row order,
    // while the other 59 columns are applied in full: 413 red LEDs.
    QVector<QVector<unsigned int>> map(60, QVector<unsigned int>(7, red));
    WarningCapture warnings;
    matrix.setColorMap(map);
    QStringList expected;
    for (int row = 0; row < 7; ++row)
        expected.append(QStringLiteral("QLedMatrix::setColorAt: coordinate (row=%1, col=59) out of range").arg(row));
    EXPECT_EQ(warnings.lines(), expected);
    EXPECT_EQ(countLedsOf(matrix, red), 413);
}

TEST(QLedMatrix, ShrinkingKeepsTheRemainingLeds)
{
    QLedMatrix matrix;
    makeTimeDisplayGrid(matrix);
    matrix.setColorAt(2, 3, red);
    matrix.setRowCount(3);
    matrix.setColumnCount(4);
    EXPECT_EQ(matrix.colorAt(2, 3), red);
    // The grid is now 3 x 4 = 12 LEDs, and the red one sits in the last row and column that
    // remain, which leaves 11 dark.
    EXPECT_EQ(countLedsOf(matrix, dark), 11);
}

TEST(QLedMatrix, NegativeOrUnchangedCountsDoNotRepaint)
{
    QLedMatrix matrix;
    makeTimeDisplayGrid(matrix);
    matrix.resize(590, 70);
    matrix.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&matrix));
    // Works off the paints caused by showing the widget, so that the counter created next starts
    // from rest.
    QApplication::processEvents();
    EventCounter paints(&matrix, QEvent::Paint);

    matrix.setRowCount(-1);
    matrix.setRowCount(7);
    matrix.setColumnCount(-1);
    matrix.setColumnCount(59);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(matrix.rowCount(), 7);

    // A real change is the counter-check: one paint here proves that the counter sees repaints,
    // which gives the zero above its meaning.
    matrix.setRowCount(6);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
}

// Pictures: a red first LED on the black background.
class QLedMatrixPicture : public testing::Test
{
protected:
    void SetUp() override
    {
        makeTimeDisplayGrid(matrix);
        matrix.setColorAt(0, 0, red);
    }

    QLedMatrix matrix;
};

TEST_F(QLedMatrixPicture, AWideWidgetShowsTheGridAtItsSizeCentred)
{
    // The width would allow a scale of 2 but the height only 1, so the grid stays 590 pixels wide
    // with a margin of (1180 - 590) / 2 = 295. The first LED's centre is then at 295 + 5 = 300 and
    // the last one's at 295 + 58 * 10 + 5 = 880.
    matrix.resize(1180, 70);
    QImage const image = picture(matrix);
    EXPECT_EQ(colorAt(image, 300, 5), "#ff0000");   // the first LED's centre
    EXPECT_EQ(colorAt(image, 305, 5), "#000000");   // between the first two LEDs
    EXPECT_EQ(colorAt(image, 310, 5), "#222222");   // the second LED
    EXPECT_EQ(colorAt(image, 290, 5), "#000000");   // left of the grid
    EXPECT_EQ(colorAt(image, 880, 65), "#222222");  // the last LED
    EXPECT_EQ(colorAt(image, 890, 65), "#000000");  // right of the grid
}

TEST_F(QLedMatrixPicture, ANarrowWidgetShowsTheGridAtHalfSizeCentred)
{
    lightAll(matrix, red);
    // Here the width decides: 295 / 590 = 0.5. The last LED's centre lies near x = 58 * 5 + 2 =
    // 292 and y = 17.5 + 6 * 5 + 2.5 = 50.
    matrix.resize(295, 70);
    QImage const image = picture(matrix);
    // The grid is 295 x 35 pixels from y = 17.5; LEDs of 4 pixels, 5 apart.
    EXPECT_EQ(colorAt(image, 2, 19), "#ff0000");    // first row, first column
    EXPECT_EQ(colorAt(image, 292, 50), "#ff0000");  // last row, last column
    EXPECT_EQ(colorAt(image, 2, 15), "#000000");    // above the grid
    EXPECT_EQ(colorAt(image, 2, 55), "#000000");    // below the grid
}

TEST_F(QLedMatrixPicture, TransparentModeShowsTheParentBetweenLeds)
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    // A green that no LED uses, so a pixel of this colour can only come from the parent.
    palette.setColor(QPalette::Window, QColor(0x00, 0x80, 0x00));
    parent.setPalette(palette);
    parent.resize(590, 70);
    matrix.setParent(&parent);
    matrix.setGeometry(0, 0, 590, 70);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // x = 10 is the border between the first two 10-pixel cells, where the background shows. In
    // the default opaque mode it is the matrix's own black.
    EXPECT_EQ(colorAt(picture(parent), 10, 5), "#000000");
    matrix.setBackgroundMode(Qt::TransparentMode);
    QImage const image = picture(parent);
    EXPECT_EQ(colorAt(image, 5, 5), "#ff0000");
    EXPECT_EQ(colorAt(image, 10, 5), "#008000");
    EXPECT_EQ(colorAt(image, 15, 5), "#222222");
    // A QWidget deletes its children when it is destroyed, and parent goes at the end of this
    // body, before the fixture's member does.
    matrix.setParent(nullptr); // the fixture owns it
}

} // namespace
