/*
 * Checks two text helpers: one that reduces HTML to its plain text, and one that applies an edit
 * to a cursor's selection or, without one, to the whole document. The first must also open no file
 * the markup names, which is observed from outside through inotify. The second is judged by which
 * characters turn bold and by what one undo takes back.
 */
#include "Zanvel/Util/RichText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <vector>

namespace {

// Counts the times a file in a folder is opened, by inotify.
class OpenWatch
{
public:
    // Non-blocking, so that reading with no event waiting fails at once instead of hanging the
    // test.
    explicit OpenWatch(QString const& folder)
        : descriptor_(inotify_init1(IN_NONBLOCK))
    {
        inotify_add_watch(descriptor_, QFile::encodeName(folder).constData(), IN_OPEN);
    }

    ~OpenWatch() { close(descriptor_); }

    // Reading takes the events out of the queue, so a second call counts just what came after the
    // first. If nothing is waiting, read() gives -1, the loop is skipped and the result is 0.
    int opened() const
    {
        std::vector<char> buffer(64 * 1024);
        ssize_t const length = read(descriptor_, buffer.data(), buffer.size());
        int count = 0;
        for (ssize_t at = 0; at < length;) {
            auto const* event = reinterpret_cast<inotify_event const*>(buffer.data() + at);
            count += (event->mask & IN_OPEN) ? 1 : 0;
            // Records vary in length: the fixed part is followed by len bytes of file name, so
            // both are needed to reach the next one.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
        return count;
    }

private:
    int descriptor_;
};

TEST(PlainTextFromHtmlTest, KeepsTheTextOnly)
{
    struct Case
    {
        char const* html;
        char const* text;
    };
    // A line break and a paragraph end both come out as one newline, while styles, scripts and
    // images leave no trace.
    Case const cases[] = {
        {"", ""},
        {"plain words", "plain words"},
        {"<p><b>Happy</b> <i>Birthday</i></p>", "Happy Birthday"},
        {"<html><head><style>p { color: red; }</style></head><body><p>Title</p></body></html>", "Title"},
        {"one<br>two", "one\ntwo"},
        {"<p>first</p><p>second</p>", "first\nsecond"},
        {"A&amp;B &lt;tag&gt;&nbsp;C", "A&B <tag> C"},
        {"before<img src=\"picture.png\">after", "beforeafter"},
        {"<script>alert(1)</script>kept", "kept"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Zanvel::Util::PlainTextFromHtml(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.html;
}

// Title texts come from project files: the markup may name any file, and none is read (an
// imported /dev/zero would be read until memory runs out).
TEST(PlainTextFromHtmlTest, LoadsNothingTheMarkupNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const picture = folder.filePath("picture.png");
    QString const sheet = folder.filePath("sheet.css");
    // The files really exist, so an attempt to load one would open it and be counted.
    for (QString const& path : {picture, sheet}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("p { color: red; }");
    }
    QString const html = QStringLiteral(
        "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%2\">"
        "<style>@import url(%2);</style></head>"
        "<body><p>Text<img src=\"%1\"><img src=\"file://%1\"></p></body></html>").arg(picture, sheet);
    // Starts after the files are written, since creating them opens them too and would be counted.
    OpenWatch watch(folder.path());

    EXPECT_EQ(Zanvel::Util::PlainTextFromHtml(html), QStringLiteral("Text"));
    EXPECT_EQ(watch.opened(), 0);
}

QTextCharFormat bold()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

// Which characters an edit through EditSelection reaches.
TEST(EditSelectionTest, EditsTheSelectionOrElseEverything)
{
    struct Case
    {
        char const* name;
        int anchor;
        int position;
        std::vector<bool> boldCharacters;
    };
    Case const cases[] = {
        {"selection", 1, 3, {false, true, true, false}},
        {"reversed selection", 3, 1, {false, true, true, false}},
        {"no selection", 2, 2, {true, true, true, true}},
    };
    auto boldOnes = [](QTextDocument& document) {
        std::vector<bool> bold;
        // A cursor's charFormat() describes the character before it, so positions 1 to 4 stand for
        // "a" to "d".
        for (int i = 1; i <= 4; ++i) {
            QTextCursor probe(&document);
            probe.setPosition(i);
            bold.push_back(probe.charFormat().fontWeight() == QFont::Bold);
        }
        return bold;
    };
    for (Case const& c : cases) {
        QTextDocument document(QStringLiteral("abcd"));
        // Leaves the undo history empty, so that whatever can be undone later comes from the edit
        // alone.
        document.clearUndoRedoStacks();
        QTextCursor cursor(&document);
        // The first call sets both ends and the second moves just the position. Anchor 3 and
        // position 1 select "bc" backwards, the same characters as 1 and 3.
        cursor.setPosition(c.anchor);
        cursor.setPosition(c.position, QTextCursor::KeepAnchor);
        Zanvel::Util::EditSelection(&document, cursor, [](QTextCursor& edited) { edited.mergeCharFormat(bold()); });
        EXPECT_EQ(boldOnes(document), c.boldCharacters) << c.name;
        // One undo takes the whole edit back.
        document.undo();
        EXPECT_EQ(boldOnes(document), std::vector<bool>(4, false)) << c.name;
        EXPECT_FALSE(document.isUndoAvailable()) << c.name;
    }
}

TEST(EditSelectionTest, CursorOfAnotherDocumentChangesNothing)
{
    QTextDocument document(QStringLiteral("abcd"));
    QTextDocument other(QStringLiteral("abcd"));
    QTextCursor cursor(&other);
    cursor.select(QTextCursor::Document);
    int calls = 0;
    Zanvel::Util::EditSelection(&document, cursor, [&calls](QTextCursor&) { ++calls; });
    // A null document is turned down in the same way: the edit function is not called.
    Zanvel::Util::EditSelection(nullptr, cursor, [&calls](QTextCursor&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

} // namespace
