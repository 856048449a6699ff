/*
 * Exercises TitleItem as a text editor, as text bent on an arc, inside decorators and with an
 * external document or styling object. A fixture puts one title on a scene and counts its geometry
 * and edit signals; its tests change the state and then compare counters, bounds or the rows of
 * rendered pixels. Editing and a text selection both switch an arc title to the straight layout,
 * which is why many checks look at the bounds before and after such a switch. The remaining tests
 * build their own title, because they need decorators, a different owner or other styling.
 */
#include "SceneTestSupport.h"

#include "ResizeDecorator.h"
#include "RotateDecorator.h"
#include "TitleItem.h"

#include "Zanvel/Util/ArcTextPainter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Makes the two event handlers callable from a test, which can then hand them an event directly,
// without scene focus or an active window.
class ExposedTitle : public TitleItem
{
public:
    using TitleItem::TitleItem;
    using TitleItem::focusOutEvent;
    using TitleItem::keyPressEvent;
};

struct TitleFixture : ::testing::Test
{
    TitleFixture()
    {
        title = new ExposedTitle(QSizeF(1280, 720), nullptr, nullptr);
        title->setPlainText("WIDE TITLE TEXT ON AN ARC");
        title->setFont(QFont("DejaVu Sans", 40));
        scene.addItem(title);
        // Connected after text and font are set, so the changes made during setup are not counted.
        QObject::connect(title, &TitleItem::geometryChanged, [this] { ++geometryChanges; });
        QObject::connect(title, &TitleItem::contentEdited, [this] { ++edits; });
    }

    // Resets the counter first, so the result covers the action alone. `edits` is not reset and
    // keeps adding up over a test.
    int countAfter(std::function<void()> action)
    {
        geometryChanges = 0;
        action();
        return geometryChanges;
    }

    QGraphicsScene scene;
    ExposedTitle* title;
    int geometryChanges = 0;
    int edits = 0;
};

// The rows of an image of the scene that hold ink.
std::pair<int, int> inkRows(QGraphicsScene& scene)
{
    // Source and target have the same size, so there is no scaling, and image row y shows scene
    // row y - 500. The margin leaves room for ink above and to the left of the origin.
    QImage image(2000, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter's scope ends before the pixels are read, so its work is finished by then.
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 2000, 1000), QRectF(-500, -500, 2000, 1000));
    }
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                // `top` is set by the first inked row, `bottom` by each inked row in turn, so the
                // last one remains. One pixel settles a row. Without ink both stay -1 and the
                // result is -501 for each.
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return {top - 500, bottom - 500};
}

} // namespace

TEST_F(TitleFixture, leavingEditingReportsAnEditOnce)
{
    title->setEditable(true);
    EXPECT_TRUE(title->isEditable());
    QTextCursor cursor = title->textCursor();
    cursor.insertText("more ");
    title->setEditable(false);
    // Leaving twice must not report the edit twice, and the later round without a change must not
    // report at all.
    title->setEditable(false);
    EXPECT_EQ(edits, 1);
    title->setEditable(true);
    title->setEditable(false);
    EXPECT_EQ(edits, 1);
}

TEST_F(TitleFixture, popupKeepsEditingAndOtherFocusLossEndsIt)
{
    title->setEditable(true);
    // A popup such as a context menu takes the focus for a moment; ending the edit then would drop
    // the cursor and selection the menu is meant to act on.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    title->focusOutEvent(&popup);
    EXPECT_TRUE(title->isEditable());
    QFocusEvent click(QEvent::FocusOut, Qt::MouseFocusReason);
    title->focusOutEvent(&click);
    EXPECT_FALSE(title->isEditable());
}

TEST_F(TitleFixture, editingFlipsTheGeometryOnlyWithAnArc)
{
    EXPECT_EQ(countAfter([&] { title->setEditable(true); }), 0);
    title->setEditable(false);
    title->setArcRadius(400);
    EXPECT_EQ(title->arcRadius(), 400);
    // Editing needs straight text, so an arc title changes its bounds once on entering and once on
    // leaving. With radius 0 both layouts are the same and no signal is due.
    EXPECT_EQ(countAfter([&] { title->setEditable(true); }), 1);
    EXPECT_EQ(countAfter([&] { title->setEditable(false); }), 1);
    title->setArcRadius(0);
    EXPECT_EQ(title->arcRadius(), 0);
}

TEST_F(TitleFixture, selectionKeepsTheStraightLayout)
{
    title->setArcRadius(400);
    QRectF const arc = title->boundingRect();
    QTextCursor cursor = title->textCursor();
    cursor.select(QTextCursor::Document);
    title->setTextCursor(cursor);
    EXPECT_FALSE(title->paintOnArcRequired());
    EXPECT_NE(title->boundingRect(), arc);
    // Removing the highlight clears the selection, after which the arc layout and its exact bounds
    // return.
    title->setHighlight(false);
    EXPECT_TRUE(title->paintOnArcRequired());
    EXPECT_EQ(title->boundingRect(), arc);
}

TEST_F(TitleFixture, arcInksOffTheStraightBaseline)
{
    std::pair<int, int> const straight = inkRows(scene);
    title->setArcRadius(300);
    std::pair<int, int> const bent = inkRows(scene);
    // A radius of 300 bends the ends of this long line well below the straight text.
    EXPECT_GT(bent.second, straight.second + 50);
    QRectF const bounds = title->boundingRect();
    // The title sits at the scene origin, so item and scene coordinates agree. Ink outside the
    // bounds would be left behind on repaints; two rows are allowed for rounding.
    EXPECT_GE(bounds.bottom() + 2, bent.second);
    EXPECT_LE(bounds.top() - 2, bent.first);

    // A radius this large is as good as straight: the ink stays where the straight text has it.
    title->setArcRadius(1e6);
    std::pair<int, int> const flat = inkRows(scene);
    EXPECT_NEAR(flat.first, straight.first, 2);
    EXPECT_NEAR(flat.second, straight.second, 2);
}

TEST_F(TitleFixture, plainPasteLeavesTheClipboardAlone)
{
    auto* data = new QMimeData;
    data->setHtml("<b>bold</b>");
    data->setText("bold");
    // The clipboard takes ownership of the data, so the test does not delete it. It offers both
    // HTML and plain text to give the title a choice.
    QApplication::clipboard()->setMimeData(data);
    title->setPlainText("");
    title->setAcceptRichText(false);
    title->setEditable(true);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    title->keyPressEvent(&paste);
    EXPECT_EQ(title->toPlainText(), "bold");
    EXPECT_FALSE(QTextCursor(title->document()).charFormat().font().bold());
    // The title has to pick the plain text for itself; replacing the clipboard's content to get
    // there would take the rich version from other programs.
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasHtml());
}

TEST_F(TitleFixture, sizeSetsOnlyTheWidth)
{
    title->setSize(QSizeF(300, 100));
    EXPECT_EQ(title->textWidth(), 300);
    // The width is unchanged and the height is ignored, so nothing is announced.
    EXPECT_EQ(countAfter([&] { title->setSize(QSizeF(300, 900)); }), 0);
}

TEST_F(TitleFixture, formatOutsideEditingIsTheStartsFormat)
{
    QTextCursor cursor(title->document());
    // Everything after the first five characters becomes bold. The edit cursor is then left at 10,
    // inside the bold part, so a format read from there would differ from the one at the start.
    cursor.setPosition(5);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    title->setEditable(true);
    QTextCursor inside = title->textCursor();
    inside.setPosition(10);
    title->setTextCursor(inside);
    title->setEditable(false);
    EXPECT_NE(title->currentCharFormat().fontWeight(), QFont::Bold);
}

TEST(TitleItemInDecorators, doubleClickStartsEditingAtThePointer)
{
    QGraphicsScene scene(0, 0, 2000, 1000);
    auto* title = new TitleItem(QSizeF(1280, 720), nullptr, nullptr);
    title->setPlainText("Hello");
    auto* inner = new ResizeDecorator(title, nullptr, true);
    auto* outer = new RotateDecorator(inner, nullptr);
    scene.addItem(outer);
    outer->setPos(100, 100);
    // Mapped only after the outer decorator has been moved, so the point includes its position.
    QPointF const inside = title->mapToScene(title->boundingRect().center());
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, inside, inside);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, inside, inside);
    QGraphicsSceneMouseEvent click(QEvent::GraphicsSceneMouseDoubleClick);
    click.setScenePos(inside);
    click.setButton(Qt::LeftButton);
    click.setButtons(Qt::LeftButton);
    QApplication::sendEvent(&scene, &click);
    EXPECT_TRUE(title->isEditable());
    // The click passes through both decorators, yet only the outermost becomes selected; otherwise
    // one title would show two selections.
    EXPECT_TRUE(outer->isSelected());
    EXPECT_FALSE(inner->isSelected());
}

TEST(TitleItem, documentFromOutsideOutlivesTheItem)
{
    QTextDocument document;
    document.setPlainText("title");
    {
        TitleItem title(QSizeF(640, 360), &document, nullptr);
        EXPECT_EQ(title.document(), &document);
        EXPECT_NE(document.documentLayout()->paintDevice(), nullptr);
    }
    // The layout belongs to the document and outlives the item, so the item must withdraw its
    // paint device when it goes. Otherwise the next layout would measure with a destroyed object.
    EXPECT_EQ(document.documentLayout()->paintDevice(), nullptr);
    document.setPlainText("laid out again without the item");
    EXPECT_GT(document.size().width(), 0);
}

// The frame of a title comes from the styling object: the decorator pen outermost over the wider
// stroke pen, both in their selected forms while the title is highlighted; no styling object, no
// frame.
TEST(TitleItem, frameUsesTheStylingPens)
{
    QObject styling;
    styling.setProperty("strokePen", QPen(Qt::green, 3));
    styling.setProperty("decoratorPen", QPen(Qt::blue, 1));
    styling.setProperty("strokeSelectedPen", QPen(Qt::yellow, 3));
    styling.setProperty("decoratorSelectedPen", QPen(Qt::red, 1));
    struct Case
    {
        QObject* styling;
        bool highlighted;
        QRgb edge;
        QRgb inside;
    };
    Case const cases[] = {
        {&styling, false, qRgb(0, 0, 255), qRgb(0, 255, 0)},
        {&styling, true, qRgb(255, 0, 0), qRgb(255, 255, 0)},
        {nullptr, true, qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)},
    };
    for (Case const& c : cases) {
        TitleItem title(QSizeF(640, 360), nullptr, nullptr);
        title.setPlainText("framed");
        title.setStylingObject(c.styling);
        title.setHighlight(c.highlighted);
        // The image is as large as the bounds, so column 0 is the outermost pixel of the frame.
        // The 1 pixel decorator pen covers it, and the 3 pixel stroke pen beneath shows from
        // column 1.
        QImage image(title.boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            QStyleOptionGraphicsItem option;
            title.paint(&painter, &option, nullptr);
        }
        // The middle row meets the left side of the frame away from its corners.
        int const middle = image.height() / 2;
        EXPECT_EQ(image.pixel(0, middle), c.edge) << c.highlighted;
        EXPECT_EQ(image.pixel(1, middle), c.inside) << c.highlighted;
    }
}
