/*
 * Feeds short SVG texts to SvgDocument and checks the DOM, timing, painting and clipping that
 * result. Most texts pass through svg(), which adds a fixed frame; construction already cleans the
 * text and resolves relative begin times, and later calls such as applyAnimation or
 * adjustAttribute change the same DOM in place. The helpers read attributes back by element id or
 * paint into an image. Several tests move one document back and forth in time, since a result must
 * depend on the requested time and not on earlier calls.
 */
#include "AnimatableAttribute.h"
#include "SvgDocument.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

// The size matches the default view box, so one user unit is one pixel in the painted images. The
// xlink prefix is declared because bodies use `xlink:href`, which would otherwise have an unbound
// prefix.
QString svg(QString const& body, QString const& box = "0 0 100 100")
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' version='1.1'"
           " width='100' height='100' viewBox='" + box + "'>" + body + "</svg>";
}

// Returns the first match in the order getAllNodes delivers, or a null element when the id does
// not occur.
QDomElement elementWithId(QDomNode const& node, QString const& id)
{
    std::vector<QDomNode> nodes;
    SvgDocument::getAllNodes(node, nodes);
    for (QDomNode const& n : nodes)
        if (n.isElement() && n.toElement().attribute("id") == id)
            return n.toElement();
    return QDomElement();
}

QString attributeOf(SvgDocument const& document, QString const& id, QString const& name)
{
    return elementWithId(document.documentRoot(), id).attribute(name, "<none>");
}

QImage painted(SvgDocument& document, int time)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Starting transparent lets a test read alpha 0 as
    // "nothing was painted here".
    image.fill(Qt::transparent);
    QPainter painter(&image);
    document.paint(&painter, time);
    return image;
}

} // namespace

TEST(SvgDocument, rgbaValuesBecomeHexColours)
{
    struct Case
    {
        QByteArray in, out;
    };
    // Alpha is dropped, so 0.5 gives the same six digits as 1, and small channels are padded: 5,
    // 10, 15 become 050a0f. Channels above 255 are capped at ff and percentages count as 0. A
    // value with three components is left alone and also ends the replacing, so the valid one
    // after it stays as well. Single-quoted styles are not touched.
    Case const cases[] = {
        {"fill=\"rgba(255, 0, 0, 0.5)\"", "fill=\"#ff0000\""},
        {"fill=\"rgba(5,10,15,1)\"", "fill=\"#050a0f\""},
        {"fill=\"rgba(1,2,3,1)\" stroke=\"rgba(4,5,6,1)\"", "fill=\"#010203\" stroke=\"#040506\""},
        {"fill=\"rgba(1,2,3)\" stroke=\"rgba(4,5,6,1)\"", "fill=\"rgba(1,2,3)\" stroke=\"rgba(4,5,6,1)\""},
        {"fill=\"rgba(100%, 0%, 0%, 1)\"", "fill=\"#000000\""},
        {"fill=\"rgba(300, 256, 1000, 1)\"", "fill=\"#ffffff\""},
        {"style='fill:rgba(1,2,3,1)'", "style='fill:rgba(1,2,3,1)'"},
    };
    for (Case const& c : cases) {
        // fixColors rewrites its argument in place, so it works on a copy of the constant case.
        QByteArray text = c.in;
        SvgDocument::fixColors(text);
        EXPECT_EQ(text, c.out);
    }
}

TEST(SvgDocument, timeValues)
{
    struct Case
    {
        char const* text;
        int ms;
    };
    // A bare number means seconds, so "2" gives 2000. Units other than s and ms, clock values and
    // words all yield 0 rather than an error.
    Case const cases[] = {{"250ms", 250}, {"1.5s", 1500}, {"2", 2000},     {"-0.5s", -500},
                          {"", 0},        {"indefinite", 0}, {"1min", 0}, {"00:00:02", 0}};
    for (Case const& c : cases)
        EXPECT_EQ(SvgDocument::stringToTime(c.text), c.ms) << c.text;
}

TEST(SvgDocument, boundsFromTheViewBox)
{
    struct Case
    {
        QString box;
        QRectF bounds;
    };
    // Only the size is taken: an origin of 10 10 still gives bounds at 0, 0. Commas work like
    // spaces. A fractional width reads as 0 while the height survives, and fewer than four numbers
    // give a null rectangle.
    Case const cases[] = {
        {"0 0 1280 720", QRectF(0, 0, 1280, 720)},  {"0,0,1280,720", QRectF(0, 0, 1280, 720)},
        {"10 10 1280 720", QRectF(0, 0, 1280, 720)}, {"0 0 1280.5 720", QRectF(0, 0, 0, 720)},
        {"0 0 1280", QRectF()},                      {"", QRectF()},
    };
    for (Case const& c : cases)
        EXPECT_EQ(SvgDocument(svg("<rect width='5' height='5'/>", c.box)).bounds(), c.bounds) << c.box.toStdString();
}

TEST(SvgDocument, relativeBeginsBecomeMilliseconds)
{
    SvgDocument const document(svg(
        "<rect id='r' width='5' height='5'>"
        "<animate id='intro' attributeName='x' from='0' to='1' begin='title.end' dur='2s'/>"
        "<animate id='title' attributeName='y' from='0' to='1' begin='0.5s' dur='0.5s'/>"
        "<animate id='a' attributeName='width' from='0' to='1' begin='intro.end+0.5s' dur='1s'/>"
        "<animate id='b' attributeName='height' from='0' to='1' begin='intro.begin-250ms' dur='1s'/>"
        "<animate id='c' attributeName='opacity' from='0' to='1' begin='intro.end' dur='1s'/>"
        "<animate id='d' attributeName='rx' from='0' to='1' begin='ghost.end+2s' dur='1s'/>"
        "<animate id='e' attributeName='ry' from='0' to='1' begin='f.end+1s' dur='1s'/>"
        "<animate id='f' attributeName='fill' from='red' to='blue' begin='e.end+2s' dur='1s'/>"
        "<animate id='g' attributeName='stroke' from='red' to='blue' begin='g.begin+3s' dur='1s'/>"
        "</rect>"));
    // `intro` refers forward to `title`, which runs from 500 to 1000, so document order must not
    // matter. `intro` then lasts from 1000 to 3000, and the others build on it: 3000 + 500 = 3500
    // and 1000 - 250 = 750.
    EXPECT_EQ(attributeOf(document, "intro", "begin"), "1000ms");
    EXPECT_EQ(attributeOf(document, "a", "begin"), "3500ms");
    EXPECT_EQ(attributeOf(document, "b", "begin"), "750ms");
    EXPECT_EQ(attributeOf(document, "c", "begin"), "3000ms");
    // No element has the id `ghost`, so only the offset of 2 s remains.
    EXPECT_EQ(attributeOf(document, "d", "begin"), "2000ms");
    // A cycle ends: the reference met again on the way counts as its offset alone.
    EXPECT_EQ(attributeOf(document, "f", "begin"), "2000ms");
    // While `e` is resolved, `f` falls back to its offset 2000 and ends at 3000; adding 1 s gives
    // 4000. `f` keeps that 2000 and is not worked out again from the finished `e`, which would
    // give 7000.
    EXPECT_EQ(attributeOf(document, "e", "begin"), "4000ms");
    // A reference to itself is the shortest cycle and is likewise reduced to its offset.
    EXPECT_EQ(attributeOf(document, "g", "begin"), "3000ms");
}

TEST(SvgDocument, conclusionAndTotalDuration)
{
    QString const fades = "<rect width='5' height='5'>"
                          "<animate attributeName='opacity' from='0' to='1' begin='0s' dur='1s'/>"
                          "<animate id='CONCLUSION' attributeName='opacity' from='1' to='0' begin='%1' dur='1s'/>"
                          "</rect>";
    SvgDocument const closing(svg(fades.arg("4s")));
    // The total is the latest end, 4000 + 1000; the conclusion contributes its own length of 1000.
    EXPECT_EQ(closing.animationDurationTotal(), 5000);
    EXPECT_EQ(closing.animationConclusionDuration(), 1000);
    EXPECT_TRUE(closing.isAnimated());
    // When the same animation starts at 0, together with the opening fade, no conclusion is
    // reported.
    EXPECT_EQ(SvgDocument(svg(fades.arg("0s"))).animationConclusionDuration(), 0);
}

TEST(SvgDocument, adjustableColours)
{
    SvgDocument document(svg("<defs><linearGradient id='grad'/></defs>"
                             "<rect id='none' fill='none' width='5' height='5'/>"
                             "<rect id='url' fill='url(#grad)' width='5' height='5'/>"
                             "<rect id='plain' fill='#112233' stroke='#333333' width='5' height='5'>"
                             "<animate id='anim' attributeName='x' from='0' to='1' dur='1s' fill='freeze'/></rect>"));
    // Has to run before adjustAttribute, which works on the names prepared here. `color` is not
    // among them, and adjusting it must do no harm.
    document.prepareAdjustedAttibutes({"fill", "stroke"});
    document.adjustAttribute("fill", "#abcdef");
    document.adjustAttribute("stroke", "#010101");
    document.adjustAttribute("color", "#020202");
    // Colouring `none` would fill a shape meant to be empty, and replacing a url() would lose the
    // gradient, so both stay as they are.
    EXPECT_EQ(attributeOf(document, "none", "fill"), "none");
    EXPECT_EQ(attributeOf(document, "url", "fill"), "url(#grad)");
    // On an animation element `fill` is a timing keyword, not a paint. Overwriting it would stop
    // the animation from freezing.
    EXPECT_EQ(attributeOf(document, "anim", "fill"), "freeze");
    EXPECT_EQ(attributeOf(document, "plain", "fill"), "#abcdef");
    EXPECT_EQ(attributeOf(document, "plain", "stroke"), "#010101");
    EXPECT_TRUE(document.text().contains("#abcdef"));
}

TEST(SvgDocument, definitionVisibilityReachesItsUses)
{
    QString const text = "<defs><path id='star' visibility='%1' d='M0 0 L5 5'/></defs>"
                         "<use id='u1' xlink:href='#star'/><use id='u2' xlink:href='#star'/>";
    // `inherit` on the definition ends up as hidden on its uses, just like an explicit hidden;
    // only the visible case below shows them.
    for (QString const visibility : {"hidden", "inherit"}) {
        SvgDocument const document(svg(text.arg(visibility)));
        EXPECT_EQ(attributeOf(document, "u1", "visibility"), "hidden");
        EXPECT_EQ(attributeOf(document, "u2", "visibility"), "hidden");
    }
    EXPECT_EQ(attributeOf(SvgDocument(svg(text.arg("visible"))), "u1", "visibility"), "visible");
}

TEST(SvgDocument, choiceAmongAnimationsOfOneAttribute)
{
    // The ranges in milliseconds are: `both` 0 to 2000 and 1000 to 3000; `frozen` 1000 to 4000
    // without freeze and 0 to 1000 with it; `ends` 0 to 2000, 0 to 1000 and 0 to 2000, all frozen.
    // `absent` has no `y` of its own.
    SvgDocument document(svg(
        "<rect id='both' x='3' width='5' height='5'>"
        "<animate attributeName='x' from='10' to='10' begin='0s' dur='2s'/>"
        "<animate attributeName='x' from='20' to='20' begin='1s' dur='2s'/></rect>"
        "<rect id='frozen' x='3' width='5' height='5'>"
        "<animate attributeName='x' from='40' to='40' begin='1s' dur='3s'/>"
        "<animate attributeName='x' from='30' to='30' begin='0s' dur='1s' fill='freeze'/></rect>"
        "<rect id='ends' x='3' width='5' height='5'>"
        "<animate attributeName='x' from='50' to='50' begin='0s' dur='2s' fill='freeze'/>"
        "<animate attributeName='x' from='60' to='60' begin='0s' dur='1s' fill='freeze'/>"
        "<animate attributeName='x' from='70' to='70' begin='0s' dur='2s' fill='freeze'/></rect>"
        "<rect id='absent' width='5' height='5'>"
        "<animate attributeName='y' from='1' to='1' begin='1s' dur='1s'/></rect>"));
    struct Case
    {
        int time;
        char const* id;
        QString x;
    };
    // Of two running animations the later begin wins: 20 at 1500. A running one beats a frozen
    // one: 40 at 2000, though the frozen one comes later in the text. Among frozen ones the latest
    // end wins, and on a tie the first in the document: 50, not 70. With none left, the original 3
    // returns. The times jump backwards on purpose, so leftovers of an earlier call would show.
    Case const cases[] = {
        {1500, "both", "20.000"},   {500, "both", "10.000"},  {5000, "both", "3"},
        {2000, "frozen", "40.000"}, {5000, "frozen", "30.000"}, {500, "frozen", "30.000"},
        {3000, "ends", "50.000"},
    };
    for (Case const& c : cases) {
        document.applyAnimation(c.time);
        EXPECT_EQ(attributeOf(document, c.id, "x"), c.x) << c.id << " at " << c.time;
    }
    document.applyAnimation(1500);
    EXPECT_EQ(attributeOf(document, "absent", "y"), "1.000");
    // Going back before the begin must remove the attribute entirely; an empty value left behind
    // would differ from the original document.
    document.applyAnimation(500);
    EXPECT_EQ(attributeOf(document, "absent", "y"), "<none>");
}

TEST(SvgDocument, animatedDefinitionVisibilityShowsTheUses)
{
    SvgDocument document(svg("<defs><rect id='box' width='5' height='5'>"
                             "<animate attributeName='visibility' values='hidden;visible' begin='0s' dur='2s'/>"
                             "</rect></defs><use id='u' xlink:href='#box'/>"));
    // Text values switch halfway through the 2000 ms, at 1000. The animated value goes to the
    // `use` element, and the definition itself gets no visibility attribute.
    document.applyAnimation(500);
    EXPECT_EQ(attributeOf(document, "u", "visibility"), "hidden");
    EXPECT_EQ(attributeOf(document, "box", "visibility"), "<none>");
    document.applyAnimation(1500);
    EXPECT_EQ(attributeOf(document, "u", "visibility"), "visible");
}

TEST(SvgDocument, transformAndColourAnimationsAreEvaluatedToo)
{
    // `additive='sum'` appends the animated transform to the original one instead of replacing it.
    // `by` is added to `from` component by component, so 0 50 50 plus 90 0 0 ends at 90 50 50 and
    // the centre stays fixed.
    SvgDocument document(svg(
        "<rect id='bar' transform='scale(2)' fill='#000000' width='5' height='5'>"
        "<animateTransform attributeName='transform' type='translate' from='0 0' to='100 50' dur='1s' additive='sum'/>"
        "<animateColor attributeName='fill' from='#000000' to='#ffffff' dur='1s'/>"
        "</rect>"
        "<rect id='turn' width='5' height='5'>"
        "<animateTransform attributeName='transform' type='rotate' from='0 50 50' by='90 0 0' dur='1s' fill='freeze'/>"
        "</rect>"));
    EXPECT_TRUE(document.isAnimated());
    EXPECT_EQ(document.animationDurationTotal(), 1000);
    document.applyAnimation(500);
    EXPECT_EQ(attributeOf(document, "bar", "transform"), "scale(2) translate(50.000 25.000)");
    EXPECT_EQ(attributeOf(document, "bar", "fill"), "#7f7f7f");
    EXPECT_EQ(attributeOf(document, "turn", "transform"), "rotate(45.000 50.000 50.000)");
    // Both have ended: the bar returns to its own transform, while the frozen rotation holds its
    // end value.
    document.applyAnimation(2000);
    EXPECT_EQ(attributeOf(document, "bar", "transform"), "scale(2)");
    EXPECT_EQ(attributeOf(document, "turn", "transform"), "rotate(90.000 50.000 50.000)");
}

TEST(SvgDocument, paintDependsOnItsTimeAlone)
{
    SvgDocument document(svg("<rect width='100' height='100' fill='#ff0000'>"
                             "<animate attributeName='x' from='0' to='100' dur='1s' fill='freeze'/></rect>"));
    // The later time is painted first, so painting time 0 afterwards has to undo it. At 500 the
    // rect starts at x = 50: column 25 is empty and column 75 is red. At 0 it covers column 25.
    QImage const late = painted(document, 500);
    QImage const early = painted(document, 0);
    EXPECT_EQ(qRed(early.pixel(25, 50)), 255);
    EXPECT_EQ(qAlpha(late.pixel(25, 50)), 0);
    EXPECT_EQ(qRed(late.pixel(75, 50)), 255);
    EXPECT_EQ(painted(document, 500), late);
}

TEST(SvgDocument, clippingDocumentHoldsTheClipShapes)
{
    SvgDocument const document(svg("<defs><clipPath id='c'><rect width='10' height='10'/><circle r='5'/></clipPath>"
                                   "</defs><rect width='100' height='100' clip-path='url(#c)'/>"));
    ASSERT_TRUE(document.hasClipping());
    std::unique_ptr<SvgDocument> const clip = document.makeClippingDocument();
    ASSERT_TRUE(clip);
    QDomElement const root = clip->documentRoot();
    // The shapes sit directly below the new root, without the clipPath around them, and the rect
    // that uses the clip is left out. The bounds carry over so that both documents share one
    // coordinate frame.
    EXPECT_EQ(root.childNodes().count(), 2);
    EXPECT_EQ(root.firstChild().nodeName(), "rect");
    EXPECT_EQ(root.lastChild().nodeName(), "circle");
    EXPECT_EQ(clip->bounds(), QRectF(0, 0, 100, 100));

    // A mention inside an XML comment is enough for hasClipping, so a caller can receive a
    // clipping document without shapes. With no mention at all, makeClippingDocument returns null
    // and must be checked.
    SvgDocument const commented(svg("<!-- <clipPath> --><rect width='5' height='5'/>"));
    ASSERT_TRUE(commented.hasClipping());
    EXPECT_EQ(commented.makeClippingDocument()->documentRoot().childNodes().count(), 0);
    EXPECT_FALSE(SvgDocument(svg("<rect width='5' height='5'/>")).makeClippingDocument());
}

TEST(SvgDocument, clippingRootKeepsOnlyItsFrame)
{
    SvgDocument const document("<svg xmlns='http://www.w3.org/2000/svg' x='1' y='2' id='top' style='a:b'"
                               " width='100' height='100' viewBox='0 0 100 100' version='1.1'>"
                               "<clipPath><rect width='10' height='10'/></clipPath></svg>");
    // The clipping document is a temporary that is gone after this statement; the QDom handle
    // counts as a reference to the root node and keeps it usable.
    QDomElement const root = document.makeClippingDocument()->documentRoot();
    QStringList names;
    for (int i = 0; i < root.attributes().count(); ++i)
        names << root.attributes().item(i).nodeName();
    // QDomNamedNodeMap promises no order, so the names are sorted before the comparison.
    names.sort();
    EXPECT_EQ(names, (QStringList{"height", "version", "viewBox", "width", "xmlns"}));
}

TEST(SvgDocument, hostileTextsAreRefusedOrDefused)
{
    QString const bomb = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;'>]>"
                         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><text>&b;</text></svg>";
    // A document type with entity declarations leads to an empty document: null bounds, and a
    // transparent image at either time. Painting such a document must still work, since callers
    // get an object and no error.
    SvgDocument refused(bomb);
    EXPECT_TRUE(refused.bounds().isNull());
    EXPECT_EQ(painted(refused, 0), painted(refused, 1000));
    EXPECT_EQ(qAlpha(painted(refused, 0).pixel(50, 50)), 0);

    QString deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<g>";
    for (int i = 0; i < 10000; ++i)
        deep += "</g>";
    // The markup is well formed, so it is the depth of 10000 nested groups that gets it refused,
    // before recursive code could exhaust the stack.
    EXPECT_TRUE(SvgDocument(svg(deep)).text().isEmpty());

    // Leading spaces are legal here because there is no XML declaration, so the length of more
    // than five million characters is what causes the refusal.
    EXPECT_TRUE(SvgDocument(QString(5 * 1024 * 1024, ' ') + svg("")).text().isEmpty());

    SvgDocument const defused(svg("<image id='i' xlink:href='file:///etc/passwd' width='5' height='5'/>"
                                  "<image id='d' xlink:href='data:image/png;base64,AAAA' width='5' height='5'/>"
                                  "<script>alert(1)</script><foreignObject/>"
                                  "<rect id='r' fill='url(http://example.com/x#y)' stroke='url(#ok)' width='5' height='5'/>"
                                  "<style>@import url(other.css);</style>"));
    // References that lead outside the document lose their attribute while the element stays.
    // Embedded data and fragment references such as `url(#ok)` point nowhere else and are kept.
    EXPECT_EQ(attributeOf(defused, "i", "xlink:href"), "<none>");
    EXPECT_EQ(attributeOf(defused, "d", "xlink:href"), "data:image/png;base64,AAAA");
    EXPECT_EQ(attributeOf(defused, "r", "fill"), "<none>");
    EXPECT_EQ(attributeOf(defused, "r", "stroke"), "url(#ok)");
    // Searches the whole serialised text, so the words must not occur elsewhere in the body above.
    EXPECT_FALSE(defused.text().contains("script"));
    EXPECT_FALSE(defused.text().contains("foreignObject"));
    EXPECT_FALSE(defused.text().contains("@import"));
}
