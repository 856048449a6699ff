/*
 * Exercises the two texts ZLabel keeps apart: the caption it was given, returned unchanged by
 * originalText(), and the shown text, which gains a pair of direction marks and is shortened when
 * the widget is too narrow. A shortened label carries its full caption in the tooltip, and an
 * unshortened one has none. Since the outcome depends on width, the tests resize the label before
 * setting a caption. The last test watches from a parent widget how a click signal and the
 * forwarded mouse press follow each other.
 */
#include "Widgets/ZLabel.h"

#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QString const longText = QStringLiteral("A rather long caption that cannot fit");

TEST(ZLabel, StartsWithItsClassNameAsText)
{
    ZLabel label;
    EXPECT_EQ(label.originalText(), "ZLabel");
    EXPECT_EQ(label.text(), "ZLabel");
    EXPECT_TRUE(label.isEliding());
    EXPECT_TRUE(label.isClickable());
    EXPECT_STREQ(ZLabel::CLICKABLE, "clickable");
    EXPECT_TRUE(label.property(ZLabel::CLICKABLE).toBool());
}

TEST(ZLabel, TheSameTextAgainAnnouncesNothing)
{
    ZLabel label;
    // At 400 pixels the caption fits, so eliding plays no part in the result.
    label.resize(400, 20);
    QSignalSpy spy(&label, &ZLabel::originalTextChanged);
    label.setOriginalText(QStringLiteral("Volume"));
    label.setOriginalText(QStringLiteral("Volume"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "Volume");
}

TEST(ZLabel, TheOriginalTextLacksTheDirectionMarks)
{
    ZLabel label;
    label.resize(400, 20);
    label.setOriginalText(QStringLiteral("Volume"));
    EXPECT_EQ(label.originalText(), "Volume");
    EXPECT_FALSE(label.originalText().contains(QChar(0x202A)));
    EXPECT_FALSE(label.originalText().contains(QChar(0x202C)));
    EXPECT_TRUE(label.text().contains(QChar(0x202A))); // what it shows keeps them
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(ZLabel, ANarrowLabelElidesWithTheFullTextAsToolTip)
{
    QWidget window;
    auto* label = new ZLabel(&window);
    label->resize(400, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    label->setOriginalText(longText);
    // U+202A opens a left-to-right embedding and U+202C closes it, so the pair has to enclose the
    // whole caption.
    EXPECT_EQ(label->text(), QChar(0x202A) + longText + QChar(0x202C));
    EXPECT_TRUE(label->toolTip().isEmpty());

    // No setter runs here: the resize alone has to shorten the text. The window is already shown
    // because Qt holds back resize events for hidden widgets.
    label->resize(60, 20);
    EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
    EXPECT_EQ(label->toolTip(), QChar(0x202A) + longText + QChar(0x202C));

    label->setEliding(false);
    EXPECT_EQ(label->text(), QChar(0x202A) + longText + QChar(0x202C));
    EXPECT_TRUE(label->toolTip().isEmpty());
}

// A plain-text label shows outside text (a file name) as it stands, in the label and in the
// tooltip of its elided form.
TEST(ZLabel, APlainTextLabelShowsMarkupLiterallyAlsoInItsToolTip)
{
    QString const name = QStringLiteral("<b>bold</b> &amp; <img src=x> a name long enough to be elided.mp3");
    QWidget window;
    auto* label = new ZLabel(&window);
    label->setTextFormat(Qt::PlainText);
    label->resize(80, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    label->setOriginalText(name);
    ASSERT_FALSE(label->toolTip().isEmpty());
    QTextDocument shown;
    // Parsing the tooltip as HTML yields what a reader would see. Had the name gone in unescaped,
    // its start would read "bold &" and the tags would be gone.
    shown.setHtml(label->toolTip());
    EXPECT_EQ(shown.toPlainText(), QChar(0x202A) + name + QChar(0x202C));
}

// Records the clicks of a label and the presses that its own handling passes on.
class PressRecorder : public QWidget
{
public:
    // Both sources append to one list, so comparing it checks their order as well as their number.
    QStringList events;

protected:
    // Qt offers a mouse press to the parent when the child leaves it ignored, so an entry here
    // means the label did not keep the press.
    void mousePressEvent(QMouseEvent*) override { events.append(QStringLiteral("press passed on")); }
};

TEST(ZLabel, ClickedComesBeforeThePressHandlingAndOnlyWhenClickable)
{
    PressRecorder window;
    auto* label = new ZLabel(&window);
    label->resize(100, 20);
    QObject::connect(label, &ZLabel::clicked, [&window] { window.events.append(QStringLiteral("clicked")); });
    window.resize(100, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(window.events, (QStringList{"clicked", "press passed on"}));

    window.events.clear();
    label->setClickable(false);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(window.events, QStringList{"press passed on"});
}

} // namespace
