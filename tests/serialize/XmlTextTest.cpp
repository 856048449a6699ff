/*
 * Checks that text survives a trip through XML even where XML cannot carry its characters
 * directly. Each round-trip case sets one text field, writes the record, compares the written
 * element with the expected spelling, then reads the archive back and compares the value. One
 * table covers UTF-16 strings held by pointer, the other byte strings that need not be valid
 * UTF-8. The last test feeds broken escapes straight to the reader.
 */
#include "TestRecords.h"
#include "XmlArchive.h"

#include "serialize/ObjectStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SerializeTest {
namespace {

using Serialize::ObjectStorage;

// Exactly these code units: QString::fromUtf16 would take a leading U+FFFE for a byte order mark.
QString units(std::u16string const& text)
{
    // The length is passed explicitly, so an embedded NUL does not end the string. The cast works
    // because a QChar is one 16-bit code unit, like char16_t.
    return QString(reinterpret_cast<QChar const*>(text.data()), static_cast<int>(text.size()));
}

// The element of the field as written, for checking how a text was carried.
std::string elementOf(QByteArray const& xml, std::string const& field)
{
    // A field of the root body is at depth two, hence the four spaces. The space after the name
    // keeps a longer name with the same beginning from matching. A value with line breaks is still
    // one entry, since the tree is a list of elements and not split text.
    for (std::string const& line : elementTree(xml)) {
        if (line.rfind("    " + field + " ", 0) == 0)
            return line.substr(4);
    }
    return {};
}

// A UTF-16 text and the form it must take in the archive.
struct TextCase
{
    char const* name;
    QString text;
    // How the writer carries it, after "value=".
    QString carried;
    // Whether the element must bear the escaped mark. Without it, backslashes are ordinary
    // characters.
    bool escaped;
};

TEST(XmlText, EveryStringPointerReadsBackAsWritten)
{
    TextCase const cases[] = {
        {"plain", QStringLiteral("Hello"), QStringLiteral("Hello"), false},
        {"line breaks, carriage returns and tabs", QStringLiteral("a\nb\r\nc\td\r"), QStringLiteral("a\nb\r\nc\td\r"), false},
        {"markup", QStringLiteral("<a href=\"x\">&amp;</a> 'q'"), QStringLiteral("<a href=\"x\">&amp;</a> 'q'"), false},
        {"a backslash alone stays as it is", QStringLiteral("C:\\path\\u0001"), QStringLiteral("C:\\path\\u0001"), false},
        {"outside the basic plane", units(u"smile \U0001F600"), units(u"smile \U0001F600"), false},
        {"embedded NUL", units(std::u16string(u"a\0b", 3)), QStringLiteral("a\\u0000b"), true},
        {"control characters", units(u"\x01\x08\x0B\x0C\x1F"), QStringLiteral("\\u0001\\u0008\\u000B\\u000C\\u001F"), true},
        {"backslash beside an escape", units(u"\\u0001 \x01"), QStringLiteral("\\\\u0001 \\u0001"), true},
        {"lone high surrogate", units(u"x\xD800y"), QStringLiteral("x\\uD800y"), true},
        {"lone low surrogate", units(u"\xDC00"), QStringLiteral("\\uDC00"), true},
        {"reversed pair", units(u"\xDE00\xD83D"), QStringLiteral("\\uDE00\\uD83D"), true},
        {"U+FFFE and U+FFFF", units(u"\xFFFE\xFFFF"), QStringLiteral("\\uFFFE\\uFFFF"), true},
        {"line break in an escaped text", units(u"\x02\n"), QStringLiteral("\\u0002\n"), true},
    };
    for (TextCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Types::String const title(c.text);
        Sample sample;
        sample.title = &title;
        QByteArray const xml = writeXml(&sample);
        // An unescaped text must have no mark at all, so the expected line then ends with the
        // value.
        std::string const marker = c.escaped ? " escaped=1" : "";
        EXPECT_EQ(elementOf(xml, "title"), "title type=StringPtr isNull=0 value=" + c.carried.toStdString() + marker);

        ObjectStorage storage;
        std::unique_ptr<Sample> const copy = readXmlAs<Sample>(xml, storage);
        ASSERT_NE(copy, nullptr);
        // Checked before the dereference below; even an unusual text must not come back as a null
        // pointer.
        ASSERT_NE(copy->title, nullptr);
        EXPECT_EQ(*copy->title, c.text);
    }
}

// The same for a byte string, where an escape covers one byte as \x and two hex digits.
struct BytesCase
{
    char const* name;
    std::string bytes;
    std::string carried;
    bool escaped;
};

TEST(XmlText, EveryTextReadsBackAsWrittenEvenWhenItIsNoUtf8)
{
    // The explicit length keeps the NUL inside the string. Valid UTF-8 of one to four bytes is
    // carried as it is, even beside an escape. Sequences that are not valid, such as an encoded
    // surrogate, an overlong form or a cut one, are escaped byte by byte, so E2 82 becomes
    // \xE2\x82 and reads back as the same two bytes.
    BytesCase const cases[] = {
        {"plain UTF-8", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80", false},
        {"line breaks", "one\ntwo\r\n", "one\ntwo\r\n", false},
        {"byte order mark", "\xEF\xBB\xBFstart", "\xEF\xBB\xBFstart", false},
        {"a backslash alone stays as it is", "a\\x00b", "a\\x00b", false},
        {"embedded NUL", std::string("a\0b", 3), "a\\x00b", true},
        {"control character and backslash", "\x1B[0m\\", "\\x1B[0m\\\\", true},
        {"invalid bytes", "\xFF\xFE ok", "\\xFF\\xFE ok", true},
        {"characters of every length beside an escape", "\x01 \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\\x01 \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", true},
        {"overlong NUL", "\xC0\x80", "\\xC0\\x80", true},
        {"cut sequence", "\xE2\x82", "\\xE2\\x82", true},
        {"U+FFFF", "\xEF\xBF\xBF", "\\xEF\\xBF\\xBF", true},
    };
    for (BytesCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Scalars scalars;
        scalars.text = c.bytes;
        QByteArray const xml = writeXml(&scalars);
        std::string const marker = c.escaped ? " escaped=1" : "";
        EXPECT_EQ(elementOf(xml, "text"), "text type=String value=" + c.carried + marker);

        ObjectStorage storage;
        std::unique_ptr<Scalars> const copy = readXmlAs<Scalars>(xml, storage);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->text, c.bytes);
    }
}

TEST(XmlText, MalformedEscapesReadAsValuesThatDoNotParse)
{
    // Each value breaks off or holds something other than hex digits where an escape needs them.
    // The last one has a sign, which a general number parser might accept.
    for (char const* value : {"\\", "\\q", "\\u12", "\\u12G4", "\\x4", "\\u+123"}) {
        SCOPED_TRACE(value);
        // The escaped mark makes the reader interpret the backslashes; without it, these values
        // would be plain text.
        QString const fields = QStringLiteral(R"(<title type="StringPtr" isNull="0" value="%1" escaped="1"/>)")
                                   .arg(QString::fromLatin1(value));
        ObjectStorage storage;
        std::unique_ptr<Sample> const sample = readXmlAs<Sample>(archiveOf("Test::Sample", fields), storage);
        ASSERT_NE(sample, nullptr);
        // The field keeps its null default, and neither the raw text nor a partly decoded one is
        // delivered.
        EXPECT_EQ(sample->title, nullptr);
    }
}

} // namespace
} // namespace SerializeTest
