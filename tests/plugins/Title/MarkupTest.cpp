/*
 * Pins down the exact HTML that the title markup functions build, the reading of stock SVG text,
 * and the transform that places an item. The style and alignment attributes are first checked
 * against literal strings, and later tests then build their expectations from those same attribute
 * functions. One shared style constant serves most tests, which copy it when they need another
 * value. The SVG test runs in a fixture that points PELORIN_RESOURCES at a temporary folder.
 */
#include "Title/Markup.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTemporaryDir>
#include <QTransform>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Overlay;

TextStyleContext const lucida120{QStringLiteral("Lucida Grande"), 120, 0xffffffffu, 0u, TextAlignCenter};

TEST(TitleMarkup, StyleAttributeIsExact)
{
    EXPECT_EQ(lucida120.styleAttribute(),
              "style=\" font-family:'Lucida Grande'; font-size:120pt; color:#ffffffff; "
              "background-color:#00000000; \"");
    // A font size of 0 is written out as 0pt, not replaced by a default. Colours are written alpha
    // first, so 0x80ff0010 becomes #80ff0010.
    TextStyleContext zero = lucida120;
    zero.fontSize = 0;
    zero.color = 0x80ff0010u;
    EXPECT_EQ(zero.styleAttribute(),
              "style=\" font-family:'Lucida Grande'; font-size:0pt; color:#80ff0010; background-color:#00000000; \"");
    EXPECT_EQ(defaultFont(), "Lucida Grande");
}

TEST(TitleMarkup, AlignmentWords)
{
    struct Case
    {
        int align;
        char const* attribute;
    };
    // Numbers outside the range 0 to 3, here 4 and -1, give centred text and not left-aligned
    // text.
    std::vector<Case> const cases = {{0, "align=\"left\""},    {1, "align=\"center\""}, {2, "align=\"right\""},
                                     {3, "align=\"justify\""}, {4, "align=\"center\""}, {-1, "align=\"center\""}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.align);
        TextStyleContext context = lucida120;
        context.align = static_cast<TextAlignTypes>(c.align);
        EXPECT_EQ(context.alignAttribute(), c.attribute);
    }
}

TEST(TitleMarkup, ApplyReplacesEveryPlace)
{
    // Placeholders match by case, so %STYLE% stays as it is. The string is changed in place and
    // returned by reference.
    QString markup = QStringLiteral("%align%|%style%|%align%|%STYLE%");
    QString& result = lucida120.apply(markup);
    EXPECT_EQ(&result, &markup);
    EXPECT_EQ(markup, lucida120.alignAttribute() + "|" + lucida120.styleAttribute() + "|"
                          + lucida120.alignAttribute() + "|%STYLE%");
}

TEST(TitleMarkup, TemplatesAreTheOneLineAndTheWholeDocument)
{
    TextStyleContext plain{QStringLiteral("F"), 1, 0u, 0u, TextAlignLeft};
    // The template is recovered by putting the placeholders back. With an empty text the span
    // closes at once, so "></span>" marks the spot where %1 stood, and the size then counts the
    // template alone.
    QString const line = createTitleLine(QString(), plain);
    QString const bareLine = QString(line).replace(plain.alignAttribute(), "%align%")
                                 .replace(plain.styleAttribute(), "%style%").replace("></span>", ">%1</span>");
    EXPECT_EQ(bareLine.size(), 154);
    EXPECT_TRUE(bareLine.startsWith("<p %align% style=\" margin-top:0px;"));
    EXPECT_TRUE(bareLine.endsWith("<span %style%>%1</span></p>"));

    // The line has to be taken out before the style attribute is replaced, because the line
    // contains that attribute too and would no longer be found afterwards.
    QString const document = QString::fromStdString(createTitleText(QString(), plain));
    QString const bareDocument
        = QString(document).replace(line, "%1").replace(plain.styleAttribute(), "%style%");
    EXPECT_EQ(bareDocument.size(), 243);
    EXPECT_TRUE(bareDocument.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
                                        "\"http://www.w3.org/TR/REC-html40/strict.dtd\"><html><head>"));
    EXPECT_TRUE(bareDocument.endsWith("<body %style%>%1</body></html>"));
}

TEST(TitleMarkup, TextKeepsItsMarkupAndTheStyleStandsTwice)
{
    QString const line = createTitleLine(QStringLiteral("a <b>bold</b> word"), lucida120);
    EXPECT_TRUE(line.contains(lucida120.styleAttribute() + ">a <b>bold</b> word</span></p>"));
    EXPECT_TRUE(line.startsWith("<p align=\"center\" style="));

    std::string const text = createTitleText(QStringLiteral("Grüße"), QStringLiteral("Lucida Grande"), 120,
                                             0xffffffffu, 0u, TextAlignCenter);
    QString const document = QString::fromUtf8(text.c_str());
    // The style stands once on the body and once on the span of the single line.
    EXPECT_EQ(document.count(lucida120.styleAttribute()), 2);
    EXPECT_TRUE(document.contains("<body " + lucida120.styleAttribute() + "><p align"));
    EXPECT_TRUE(document.contains(">Grüße</span></p></body></html>"));
}

TEST(TitleMarkup, MultilineTextJoinsParagraphsWithoutHead)
{
    // No paragraphs give an empty string, not an empty document.
    EXPECT_EQ(createTitleMultilineText({}), "");
    QString const one = createTitleLine(QStringLiteral("one"), lucida120);
    EXPECT_EQ(createTitleMultilineText({one}), one.toStdString());
    QString const two = createTitleLine(QStringLiteral("two"), lucida120);
    EXPECT_EQ(createTitleMultilineText({one, two}), (one + two).toStdString());
}

class TitleSvgText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.isValid());
        qputenv("PELORIN_RESOURCES", m_resources.path().toUtf8());
        ASSERT_TRUE(QDir(m_resources.path()).mkpath("resources/samples/stock/titles/svg"));
    }
    // The folder is deleted with the fixture, so the variable must not outlive the test.
    void TearDown() override { qunsetenv("PELORIN_RESOURCES"); }

    void write(QString const& name, QByteArray const& bytes)
    {
        // The file is closed when this object goes out of scope, so the bytes are on disk before a
        // test reads them.
        QFile file(m_resources.path() + "/resources/samples/stock/titles/svg/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_resources;
};

TEST_F(TitleSvgText, ReadsTheStockFileUpToItsFirstNul)
{
    write("Whole.svg", "<svg>\r\n<g/>\r\n</svg>");
    // The length is passed because the literal has a NUL inside: 6 bytes of markup, the NUL and 4
    // bytes of tail make 11. Without it the array would end at the NUL.
    write("Nul.svg", QByteArray("<svg/>\0tail", 11));
    EXPECT_EQ(createSvgText("Whole.svg"), "<svg>\n<g/>\n</svg>");
    EXPECT_EQ(createSvgText("Nul.svg"), "<svg/>");
    EXPECT_EQ(createSvgText("Missing.svg"), "");
}

TEST(TitleMarkup, ItemTransformRotatesScalesThenMoves)
{
    // The offset stays 337, 298 and is not multiplied by the scale of 0.625.
    QTransform const plain = createItemTransform(337, 298, 0.625, 0.625, 0).toQTransform();
    EXPECT_EQ(plain, QTransform(0.625, 0, 0, 0, 0.625, 0, 337, 298, 1));

    // The point (1, 0) is scaled to 0.625, turned by 90 degrees to (0, 0.625) and moved to (337,
    // 298.625). The tolerance allows for rounding in the rotation.
    QPointF const turned = createItemTransform(337, 298, 0.625, 0.625, 90).toQTransform().map(QPointF(1, 0));
    EXPECT_NEAR(turned.x(), 337.0, 1e-9);
    EXPECT_NEAR(turned.y(), 298.625, 1e-9);
}

} // namespace
