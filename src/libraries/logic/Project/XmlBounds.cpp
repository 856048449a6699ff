#include "Project/XmlBounds.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Project {

namespace {

bool fail(QXmlStreamReader const& reader, QString const& message, XmlBounds::Problem* problem)
{
    problem->message = message;
    problem->line = reader.lineNumber();
    problem->column = reader.columnNumber();
    return false;
}

// The scan of isPlainWithinBounds over one text, markup by markup.
class PlainScan
{
public:
    PlainScan(QByteArray const& xml, int maxDepth)
        : m_at(xml.constData()), m_end(xml.constData() + xml.size()), m_maxDepth(maxDepth)
    {
    }

    bool run()
    {
        skipByteOrderMark();
        if (!declaresUtf8())
            return false;
        while (m_at != m_end) {
            if (*m_at++ == '<' && !markup())
                return false;
        }
        return true;
    }

private:
    bool startsWith(char const* text) const
    {
        std::size_t const length = std::strlen(text);
        return static_cast<std::size_t>(m_end - m_at) >= length && std::memcmp(m_at, text, length) == 0;
    }

    // Moves past the next occurrence of the text; false when there is none.
    bool skipPast(char const* text)
    {
        std::size_t const length = std::strlen(text);
        for (char const* at = m_at; static_cast<std::size_t>(m_end - at) >= length; ++at) {
            if (std::memcmp(at, text, length) == 0) {
                m_at = at + length;
                return true;
            }
        }
        return false;
    }

    void skipByteOrderMark()
    {
        if (startsWith("\xEF\xBB\xBF"))
            m_at += 3;
    }

    // Without a declaration, or with one that names no encoding, the text is UTF-8. The stream
    // reader's DOM keeps only the version and the encoding of the declaration.
    bool declaresUtf8() const
    {
        if (!startsWith("<?xml"))
            return true;
        char const* const end = static_cast<char const*>(std::memchr(m_at, '>', m_end - m_at));
        QByteArray const declaration = QByteArray::fromRawData(m_at, (end ? end : m_end) - m_at);
        if (declaration.contains("standalone"))
            return false;
        int const encoding = declaration.indexOf("encoding");
        if (encoding < 0)
            return true;
        QByteArray const value = declaration.mid(declaration.indexOf('=', encoding) + 1).trimmed();
        int const close = value.indexOf(value.left(1), 1);
        return close > 0 && value.mid(1, close - 1).toUpper() == "UTF-8";
    }

    // After a '<': a comment, a processing instruction, an end tag or a start tag.
    bool markup()
    {
        if (startsWith("!--"))
            return skipPast("-->");
        // A DTD, or a CDATA section: the stream reader drops those that hold only white space.
        if (startsWith("!"))
            return false;
        if (startsWith("?"))
            return skipPast("?>");
        if (startsWith("/")) {
            --m_depth;
            return tag();
        }
        if (!tag())
            return false;
        // An empty element nests one level as well, as the stream reader counts it.
        int const depth = m_depth + 1;
        if (m_at[-2] != '/')
            m_depth = depth;
        return depth <= m_maxDepth;
    }

    // The rest of a tag up to and past its '>'; its attribute values may hold any character
    // but a tab or a line break.
    bool tag()
    {
        while (m_at != m_end) {
            char const c = *m_at++;
            if (c == '>')
                return true;
            if (c == ':')
                return false;
            if ((c == '"' || c == '\'') && !attributeValue(c))
                return false;
        }
        return false;
    }

    bool attributeValue(char quote)
    {
        while (m_at != m_end) {
            char const c = *m_at++;
            if (c == quote)
                return true;
            if (c == '\t' || c == '\n')
                return false;
        }
        return false;
    }

    char const* m_at;
    char const* const m_end;
    int const m_maxDepth;
    int m_depth = 0;
};

// Whether a character reference names a character beyond 16 bits, which the SAX parser drops,
// or is too long to read here. Outside text and values "&#" is markup's own text, and counts too.
bool hasWideCharacterReference(QByteArray const& xml)
{
    int const longest = 8;
    char const* const end = xml.constData() + xml.size();
    for (char const* at = xml.constData(); (at = static_cast<char const*>(std::memchr(at, '&', end - at))); ++at) {
        if (end - at < 2 || at[1] != '#')
            continue;
        bool const hexadecimal = end - at > 2 && at[2] == 'x';
        char const* const digits = at + (hexadecimal ? 3 : 2);
        char const* const close = static_cast<char const*>(std::memchr(digits, ';', std::min<std::ptrdiff_t>(end - digits, longest + 1)));
        if (!close)
            return true;
        bool read = false;
        uint const code = QByteArray::fromRawData(digits, close - digits).toUInt(&read, hexadecimal ? 16 : 10);
        if (!read || code > 0xFFFF)
            return true;
    }
    return false;
}

} // namespace

bool XmlBounds::isPlainWithinBounds(QByteArray const& xml)
{
    // Carriage returns anywhere, and bytes of a wider encoding, rule the text out at once.
    if (xml.contains('\r') || xml.contains('\0') || hasWideCharacterReference(xml))
        return false;
    return PlainScan(xml, maxDepth).run();
}

QString XmlBounds::Problem::text() const
{
    return QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
}

bool XmlBounds::check(QByteArray const& xml, Problem* problem)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return fail(reader, QStringLiteral("the document declares a DTD"), problem);
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return fail(reader, QStringLiteral("elements nest deeper than %1 levels").arg(maxDepth),
                            problem);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return fail(reader, reader.errorString(), problem);
    return true;
}

} // namespace Project
