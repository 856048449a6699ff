/*
 * Scans forward through the bytes with one position, `at`, which the helpers share and move.
 * statedSize first lets reachRoot skip to the root tag, then collects width and height from
 * nextAttribute until the tag ends. A size counts only if the tag's end was really reached. Since
 * the position is not set back, an object serves for one call of statedSize.
 */
#include "Theme/SvgRootTag.h"

#include <algorithm>
#include <iterator>

namespace {

// A length in whole pixels, as "16" or "16px"; 0 for any other.
int pixels(QByteArray length)
{
    if (length.endsWith("px"))
        length.chop(2);
    bool isNumber = false;
    int const value = length.toInt(&isNumber);
    // toInt would also take "+16", so the first character must be a digit. "16.5", "2em" and
    // "100%" already fail in toInt.
    bool const isPlain = isNumber && !length.isEmpty() && length.at(0) >= '0' && length.at(0) <= '9';
    return isPlain && value > 0 ? value : 0;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

SvgRootTag::SvgRootTag(QByteArray const& head)
    : text(head)
{
}

QSize SvgRootTag::statedSize()
{
    if (!reachRoot())
        return QSize();
    QSize size;
    QByteArray name;
    QByteArray value;
    while (nextAttribute(name, value))
    {
        if (name == "width")
            size.setWidth(pixels(value));
        else if (name == "height")
            size.setHeight(pixels(value));
    }
    return isClosed && !size.isEmpty() ? size : QSize();
}

bool SvgRootTag::reachRoot()
{
    // "<!--" has to stand before "<!", or a comment would be taken to end at its first '>'.
    static Skipped const skipped[] = {{"<?", "?>"}, {"<!--", "-->"}, {"<!", ">"}};
    for (;;)
    {
        skipSpace();
        auto const part = std::find_if(std::begin(skipped), std::end(skipped),
                                       [this](Skipped const& kind) { return startsWith(kind.opening); });
        if (part == std::end(skipped))
            break;
        int const end = text.indexOf(part->closing, at);
        // Inside an inner subset the first '>' need not close the document type, so a '[' gives
        // up.
        if (end < 0 || text.mid(at, end - at).contains('['))
            return false;
        at = end + int(qstrlen(part->closing));
    }
    if (!startsWith("<svg"))
        return false;
    at += 4;
    // The space test turns down longer names such as "<svg:svg".
    return at < text.size() && isSpace(text.at(at));
}

bool SvgRootTag::nextAttribute(QByteArray& name, QByteArray& value)
{
    skipSpace();
    if (at >= text.size())
        return false;
    if (text.at(at) == '>' || text.at(at) == '/')
    {
        isClosed = true;
        return false;
    }
    int const equals = text.indexOf('=', at);
    if (equals < 0)
        return false;
    name = text.mid(at, equals - at).trimmed();
    at = equals + 1;
    skipSpace();
    if (at >= text.size() || (text.at(at) != '"' && text.at(at) != '\''))
        return false;
    int const end = text.indexOf(text.at(at), at + 1);
    if (end < 0)
        return false;
    value = text.mid(at + 1, end - at - 1);
    at = end + 1;
    // Returning false here leaves isClosed unset, so sizes already read are dropped too.
    return !value.contains('&');
}

bool SvgRootTag::startsWith(char const* prefix) const
{
    int const length = int(qstrlen(prefix));
    return at + length <= text.size() && qstrncmp(text.constData() + at, prefix, uint(length)) == 0;
}

void SvgRootTag::skipSpace()
{
    while (at < text.size() && isSpace(text.at(at)))
        ++at;
}
