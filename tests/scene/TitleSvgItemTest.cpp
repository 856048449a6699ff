/*
 * Checks how a title item turns its own time into a time of its SVG document, and what it then
 * paints. The timing test cases set speed, duration and current time and read documentTime(); the
 * painting tests draw into a transparent image and compare single pixels. The last test compares a
 * whole frame with a picture made by another renderer. The item takes item milliseconds and maps
 * them first, while SvgDocument::paint is given document milliseconds directly.
 */
#include "GeneratedTitle.h"
#include "SvgDocument.h"
#include "TitleSvgItem.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// T = 4000 ms with a closing part of K = 1000 ms.
QString const timedTitle = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 200 100'>"
                           "<rect width='200' height='100' fill='#ffffff'>"
                           "<animate attributeName='opacity' from='0' to='1' dur='1s' fill='freeze'/>"
                           "<animate id='CONCLUSION' attributeName='opacity' from='1' to='0' begin='3s' dur='1s'"
                           " fill='freeze'/></rect></svg>";

// The item is painted without a scene, which would apply its transform, so test coordinates are
// document coordinates, and places left unpainted keep alpha 0. Set the duration before calling
// this, as the mapping of itemTime depends on it.
QImage paintAt(TitleSvgItem& item, int itemTime)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    item.setCurrentTime(itemTime);
    QPainter painter(&image);
    item.paint(&painter, nullptr, nullptr);
    return image;
}

void expectColour(QImage const& image, int x, int y, QColor expected)
{
    // fromRgba keeps the alpha, which the QColor constructor from a QRgb drops; the checks for
    // transparent places need it. The margin of 2 per channel leaves room for rounding in
    // premultiplied blending.
    QColor const actual = QColor::fromRgba(image.pixel(x, y));
    EXPECT_NEAR(actual.red(), expected.red(), 2) << x << "," << y;
    EXPECT_NEAR(actual.green(), expected.green(), 2) << x << "," << y;
    EXPECT_NEAR(actual.blue(), expected.blue(), 2) << x << "," << y;
    EXPECT_NEAR(actual.alpha(), expected.alpha(), 2) << x << "," << y;
}

} // namespace

TEST(TitleSvgItem, documentTimeHoldsTheFullViewUntilTheClosingPart)
{
    TitleSvgItem item(timedTitle);
    ASSERT_EQ(item.documentDuration(), 4000);
    ASSERT_EQ(item.documentFullViewTime(), 3000);
    struct Case
    {
        double speed;
        int duration;
        int itemTime;
        int documentTime;
    };
    // With speed 1 and duration 10000 the closing part starts at 10000 - 1000 = 9000, so 9500
    // gives 3000 + 500 = 3500, and 5000 holds at 3000. At speed 2 it needs only 500 ms and starts
    // at 9500, so 9750 gives 3000 + 250 * 2 = 3500. An item of 3500 ms is shorter than the
    // document and stays at the full view to its end. Speed 0 counts as 1.
    Case const cases[] = {
        {1, 10000, 2000, 2000}, {1, 10000, 5000, 3000}, {1, 10000, 9500, 3500}, {1, 10000, 10000, 4000},
        {2, 10000, 1000, 2000}, {2, 10000, 9750, 3500}, {1, 3500, 3500, 3000},  {0, 10000, 2000, 2000},
    };
    for (Case const& c : cases) {
        item.setAnimationSpeed(c.speed);
        item.setDuration(c.duration);
        item.setCurrentTime(c.itemTime);
        EXPECT_EQ(item.documentTime(), c.documentTime) << c.speed << " " << c.itemTime;
    }
}

TEST(TitleSvgItem, withoutClosingPartTheFullViewIsTheEnd)
{
    TitleSvgItem item("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='5' height='5'>"
                      "<animate attributeName='x' from='0' to='5' dur='2s'/></rect></svg>");
    EXPECT_EQ(item.documentFullViewTime(), item.documentDuration());
    // The document ends at 2000, so an item lasting 10000 keeps showing that last state at 6000.
    item.setDuration(10000);
    item.setCurrentTime(6000);
    EXPECT_EQ(item.documentTime(), 2000);
    EXPECT_EQ(item.type(), QGraphicsItem::UserType + 1);
}

TEST(TitleSvgItem, sizeScalesTheTransformAndEmptyBoundsStay)
{
    TitleSvgItem item(timedTitle);
    int changes = 0;
    QObject::connect(&item, &TitleSvgItem::geometryChanged, [&] { ++changes; });
    item.setSize(QSizeF(400, 50));
    EXPECT_DOUBLE_EQ(item.transform().m11(), 2);
    EXPECT_DOUBLE_EQ(item.transform().m22(), 0.5);
    // The size is measured against the document's bounds, not the present size, and the scale is
    // multiplied into the transform. 400 / 200 = 2 is therefore applied a second time and gives 4,
    // and geometryChanged is emitted although the size is the same.
    item.setSize(QSizeF(400, 50));
    EXPECT_DOUBLE_EQ(item.transform().m11(), 4);
    EXPECT_EQ(changes, 2);

    // With no viewBox the bounds are empty and there is nothing to divide the size by, so the
    // transform has to stay the identity.
    TitleSvgItem empty("<svg xmlns='http://www.w3.org/2000/svg'><rect width='5' height='5'/></svg>");
    empty.setSize(QSizeF(100, 100));
    EXPECT_TRUE(empty.transform().isIdentity());
}

TEST(TitleSvgItem, lineColourReachesFillAndStroke)
{
    TitleSvgItem item("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                      "<rect width='10' height='10' fill='#000000'/></svg>");
    int changes = 0;
    QObject::connect(&item, &TitleSvgItem::documentChanged, [&] { ++changes; });
    QPen pen(QColor(0, 255, 0), 50, Qt::DashDotDotLine);
    item.setLineParams(pen);
    EXPECT_EQ(changes, 1);
    // Only a change the document can show counts: another cap style leaves it alone and emits
    // nothing, while another pen style does emit documentChanged.
    pen.setCapStyle(Qt::RoundCap);
    item.setLineParams(pen);
    EXPECT_EQ(changes, 1);
    pen.setStyle(Qt::SolidLine);
    item.setLineParams(pen);
    EXPECT_EQ(changes, 2);

    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.paint(&painter, nullptr, nullptr);
    painter.end();
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 255, 0));
}

// Samples the title at the start, quarter, half and end of an item lasting 5000 ms. The points lie
// on the background, the moving bar, the square that turns from black to red, the clipped area and
// the dot, so a failing pixel tells which feature broke.
TEST(TitleSvgItem, generatedTitleEndToEnd)
{
    TitleSvgItem item(generatedTitle());
    ASSERT_EQ(item.documentDuration(), 4000);
    item.setDuration(5000);

    QImage const start = paintAt(item, 0);
    expectColour(start, 1000, 500, QColor(0, 0, 0, 0));
    expectColour(start, 100, 150, Qt::white);
    expectColour(start, 1700, 900, Qt::black);

    QImage const quarter = paintAt(item, 1250); // the bar has moved 312.5 to the right
    expectColour(quarter, 1000, 500, QColor(0, 0, 128));
    expectColour(quarter, 300, 150, QColor(0, 0, 128));
    expectColour(quarter, 400, 150, Qt::white);
    // Red grows over the whole 4000 ms: 255 * 1250 / 4000 is about 79, and at 2500 it is about
    // 159.
    expectColour(quarter, 1700, 900, QColor(79, 0, 0));

    QImage const half = paintAt(item, 2500);
    expectColour(half, 700, 150, Qt::white);
    expectColour(half, 1700, 900, QColor(159, 0, 0));
    expectColour(half, 950, 950, QColor(0, 0, 0, 0)); // cut out by the clip path
    expectColour(half, 890, 950, QColor(0, 0, 128));
    expectColour(half, 600, 600 - 170, QColor(0, 255, 0)); // the dot's radius is 175 at the half
    expectColour(half, 600, 600 - 180, QColor(0, 0, 128));

    QImage const end = paintAt(item, 5000); // the closing part has faded the background out
    expectColour(end, 1000, 500, QColor(0, 0, 0, 0));
    expectColour(end, 1100, 150, Qt::white);
    expectColour(end, 1700, 900, QColor(255, 0, 0));
}

TEST(TitleSvgItem, outlineUsesTheStylingPens)
{
    TitleSvgItem item(timedTitle);
    QObject styling;
    styling.setProperty("strokePen", QPen(Qt::green, 1));
    styling.setProperty("decoratorPen", QPen(Qt::blue, 1));
    item.setStylingObject(&styling);
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.paint(&painter, nullptr, nullptr);
    painter.end();
    // The document's rectangle is white, so blue at the left edge can only come from the decorator
    // pen.
    EXPECT_EQ(image.pixel(1, 50), qRgb(0, 0, 255));
}

// The reference picture has to show the same document time, 2500 ms, and the same size as the
// frame painted here. Without the macro for its path the test is skipped, not failed.
TEST(TitleSvgItem, snapshotAtTheHalfMatchesAnotherRenderer)
{
#ifndef SCENE_TEST_SNAPSHOT_PNG
    GTEST_SKIP() << "rsvg-convert was not found at configure time";
#else
    QImage reference(SCENE_TEST_SNAPSHOT_PNG);
    ASSERT_FALSE(reference.isNull());
    reference = reference.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(reference.size(), QSize(1920, 1080));

    SvgDocument document(generatedTitle());
    QImage ours(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    ours.fill(Qt::transparent);
    {
        QPainter painter(&ours);
        document.paint(&painter, 2500);
    }
    // Both images are premultiplied, so fully transparent pixels compare equal whatever colour
    // they had before. A pixel counts as alike when all four channels differ by at most 2.
    long alike = 0;
    for (int y = 0; y < 1080; ++y) {
        QRgb const* a = reinterpret_cast<QRgb const*>(ours.constScanLine(y));
        QRgb const* b = reinterpret_cast<QRgb const*>(reference.constScanLine(y));
        for (int x = 0; x < 1920; ++x)
            alike += std::abs(qRed(a[x]) - qRed(b[x])) <= 2 && std::abs(qGreen(a[x]) - qGreen(b[x])) <= 2
                     && std::abs(qBlue(a[x]) - qBlue(b[x])) <= 2 && std::abs(qAlpha(a[x]) - qAlpha(b[x])) <= 2;
    }
    // One percent, 20736 of 2073600 pixels, may differ, since two renderers smooth edges
    // differently.
    EXPECT_GE(double(alike) / (1920.0 * 1080.0), 0.99);
#endif
}
