/*
 * Translates between values and the attributes of XML archive elements, in both directions. For
 * writing, MakeAll joins the type text to the attributes from MakeValue, which spells numbers with
 * Value2String and passes text through XmlEscape. For reading, MakeRequired gives the attributes
 * an element has to match, and ParseValue then fetches the text with ExtractValue and converts it
 * back. Both directions take attribute names from g_holder, so a change to a MakeValue overload
 * needs the same change in its ParseValue counterpart.
 */
#include "serialize/XMLHelper.h"

#include "serialize/XmlEscape.h"

#include "Types/String.h"

#include <QByteArray>
#include <QDataStream>

namespace Serialize {

namespace XMLHelper {

namespace {

// A double's bits are 12 Base64 characters; anything much longer is not one.
int const g_maxBinaryDataLength = 16;

// The text attribute, marked when it had to be escaped.
void appendText(QXmlStreamAttributes& attributes, QString const& name, QString const& carried, bool escaped)
{
    attributes.append(name, carried);
    // Without the mark the reader takes the text literally, so text that merely looks like an
    // escape comes back unchanged.
    if (escaped)
        attributes.append(g_holder.escaped, QStringLiteral("1"));
}

bool isEscaped(QXmlStreamAttributes const& attributes)
{
    // An absent attribute compares unequal to the text, so it means not escaped, as does a value
    // other than "1".
    return ExtractValue(attributes, g_holder.escaped) == QStringLiteral("1");
}

// The text a text attribute stands for; none when it is absent or its escapes are malformed.
std::optional<QString> extractText(QXmlStreamAttributes const& attributes, QString const& name)
{
    std::optional<QString> const carried = ExtractValue(attributes, name);
    if (!carried || !isEscaped(attributes))
        return carried;
    return XmlEscape::unescapeText(*carried);
}

std::optional<std::string> extractBytes(QXmlStreamAttributes const& attributes, QString const& name)
{
    std::optional<QString> const carried = ExtractValue(attributes, name);
    if (!carried)
        return std::nullopt;
    // Unmarked text stands for its own UTF-8 bytes; only marked text can yield byte sequences that
    // are not valid UTF-8.
    if (!isEscaped(attributes))
        return carried->toUtf8().toStdString();
    return XmlEscape::unescapeBytes(*carried);
}

// A missing attribute and an unparsable one fail alike, and the target is then left as it was.
template <class T>
bool parseNumber(QXmlStreamAttributes const& attributes, QString const& name, T& target)
{
    std::optional<QString> const text = ExtractValue(attributes, name);
    return text && String2Value(*text, target);
}

template <class T, class Convert>
bool convert(QString const& text, T& value, Convert conversion)
{
    bool ok = false;
    auto const converted = conversion(text, &ok);
    // Qt's conversions return 0 on failure, so the result goes through a local and reaches the
    // caller's value only on success.
    if (ok)
        value = converted;
    return ok;
}

} // namespace

// These type texts are part of the archive format: the writer stores them and MakeRequired demands
// them on reading. If one changes, elements already written with the old text no longer match.
template <>
QString Type2TypeName<bool>()
{
    return QStringLiteral("bool");
}

template <>
QString Type2TypeName<int>()
{
    return QStringLiteral("int32_t");
}

template <>
QString Type2TypeName<unsigned int>()
{
    return QStringLiteral("uint32_t");
}

template <>
QString Type2TypeName<long long>()
{
    return QStringLiteral("int64_t");
}

template <>
QString Type2TypeName<unsigned long long>()
{
    return QStringLiteral("uint64_t");
}

template <>
QString Type2TypeName<double>()
{
    return QStringLiteral("double");
}

template <>
QString Type2TypeName<std::string>()
{
    return QStringLiteral("String");
}

template <>
QString Type2TypeName<Types::String const*>()
{
    return QStringLiteral("StringPtr");
}

template <>
QString Type2TypeName<ImageRef>()
{
    return QStringLiteral("ImageRef");
}

template <>
QString Type2TypeName<ObjectRef>()
{
    return QStringLiteral("ObjectRef");
}

template <>
QString Type2TypeName<ArrayStart>()
{
    return QStringLiteral("Array");
}

template <>
QString Type2TypeName<ItemStart>()
{
    return g_holder.item;
}

QXmlStreamAttributes DefaultMakeValue(QString const& name, QString const& text)
{
    QXmlStreamAttributes attributes;
    attributes.append(name, text);
    return attributes;
}

QString Value2String(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString Value2String(int value)
{
    return QString::number(value);
}

QString Value2String(unsigned int value)
{
    return QString::number(value);
}

QString Value2String(long long value)
{
    return QString::number(value);
}

QString Value2String(unsigned long long value)
{
    return QString::number(value);
}

QString Value2String(double value)
{
    // Rounds for display: 0.1234567 becomes "0.123457" and 1234567.0 becomes "1.23457e+06".
    // Reading this text back would lose digits, which is why MakeValue adds the bits.
    return QString::number(value, 'g', 6);
}

QString Value2String(ObjectId value)
{
    return QString::number(value.value());
}

QXmlStreamAttributes MakeType(BodyStart const& start)
{
    // A body is typed by the archive name of its object, so this overload bypasses Type2TypeName.
    return DefaultMakeValue(g_holder.type, QString::fromUtf8(start.typeName));
}

QXmlStreamAttributes MakeValue(bool value)
{
    return DefaultMakeValue(g_holder.value, Value2String(value));
}

QXmlStreamAttributes MakeValue(int value)
{
    return DefaultMakeValue(g_holder.value, Value2String(value));
}

QXmlStreamAttributes MakeValue(unsigned int value)
{
    return DefaultMakeValue(g_holder.value, Value2String(value));
}

QXmlStreamAttributes MakeValue(long long value)
{
    return DefaultMakeValue(g_holder.value, Value2String(value));
}

QXmlStreamAttributes MakeValue(unsigned long long value)
{
    return DefaultMakeValue(g_holder.value, Value2String(value));
}

// The bits as a default QDataStream writes them: big-endian IEEE 754 binary64.
QXmlStreamAttributes MakeValue(double value)
{
    // For example, 1.0 is the bytes 3F F0 followed by six zero bytes, which gives "P/AAAAAAAAA="
    // in Base64. The stream keeps its default byte order and precision, and ParseValue relies on
    // the same defaults.
    QByteArray bits;
    QDataStream stream(&bits, QIODevice::WriteOnly);
    stream << value;
    QXmlStreamAttributes attributes = DefaultMakeValue(g_holder.value, Value2String(value));
    attributes.append(g_holder.binaryData, QString::fromLatin1(bits.toBase64()));
    return attributes;
}

QXmlStreamAttributes MakeValue(std::string const& value)
{
    bool escaped = false;
    QString const carried = XmlEscape::escapeBytes(value, escaped);
    QXmlStreamAttributes attributes;
    appendText(attributes, g_holder.value, carried, escaped);
    return attributes;
}

QXmlStreamAttributes MakeValue(Types::String const* value)
{
    // A null string has no value attribute at all, while an empty one is written as not null with
    // its value, so the two stay distinct.
    if (!value)
        return DefaultMakeValue(g_holder.isNull, QStringLiteral("1"));
    bool escaped = false;
    QString const carried = XmlEscape::escapeText(*value, escaped);
    QXmlStreamAttributes attributes = DefaultMakeValue(g_holder.isNull, QStringLiteral("0"));
    appendText(attributes, g_holder.value, carried, escaped);
    return attributes;
}

QXmlStreamAttributes MakeValue(ImageRef const& value)
{
    bool escaped = false;
    QString const carried = XmlEscape::escapeText(value.name, escaped);
    QXmlStreamAttributes attributes;
    appendText(attributes, g_holder.ref, carried, escaped);
    return attributes;
}

QXmlStreamAttributes MakeValue(ObjectRef const& value)
{
    return DefaultMakeValue(g_holder.value, Value2String(value.oid));
}

QXmlStreamAttributes MakeValue(BodyStart const& value)
{
    // An object without an id is written with a default ObjectId, so the attribute is always there
    // for the reader, which fails without it.
    return DefaultMakeValue(g_holder.objectId, Value2String(value.oid ? *value.oid : ObjectId()));
}

QXmlStreamAttributes MakeValue(ArrayStart const& value)
{
    return DefaultMakeValue(g_holder.size, Value2String(value.count));
}

QXmlStreamAttributes MakeValue(ItemStart const& value)
{
    return DefaultMakeValue(g_holder.index, Value2String(value.index));
}

QXmlStreamAttributes MakeRequired(ItemStart const& item)
{
    // For an item the index is required as well as the type, so asking for index 2 does not match
    // the element of index 3.
    return MakeAll(item);
}

std::optional<QString> ExtractValue(QXmlStreamAttributes const& attributes, QString const& name)
{
    // Keeps a missing attribute apart from one that is present but empty, which
    // QXmlStreamAttributes::value alone would not make obvious.
    if (!attributes.hasAttribute(name))
        return std::nullopt;
    return attributes.value(name).toString();
}

bool String2Value(QString const& text, bool& value)
{
    // Read as a decimal number, so "0" is false and any other number, such as "2", is true, while
    // the word "true" does not parse.
    long long number = 0;
    if (!String2Value(text, number))
        return false;
    value = number != 0;
    return true;
}

bool String2Value(QString const& text, int& value)
{
    // The fixed base 10 reads "010" as ten and rejects "0x10". A number outside the type's range
    // also fails, such as "2147483648" for a 32-bit int.
    return convert(text, value, [](QString const& t, bool* ok) { return t.toInt(ok, 10); });
}

bool String2Value(QString const& text, unsigned int& value)
{
    return convert(text, value, [](QString const& t, bool* ok) { return t.toUInt(ok, 10); });
}

bool String2Value(QString const& text, long long& value)
{
    return convert(text, value, [](QString const& t, bool* ok) { return t.toLongLong(ok, 10); });
}

bool String2Value(QString const& text, unsigned long long& value)
{
    return convert(text, value, [](QString const& t, bool* ok) { return t.toULongLong(ok, 10); });
}

bool String2Value(QString const& text, ObjectId& value)
{
    // ObjectId is built only from a number that parsed, over the same unsigned 64-bit range that
    // Value2String writes.
    unsigned long long number = 0;
    if (!String2Value(text, number))
        return false;
    value = ObjectId(number);
    return true;
}

bool ParseValue(QXmlStreamAttributes const& attributes, bool& target)
{
    return parseNumber(attributes, g_holder.value, target);
}

bool ParseValue(QXmlStreamAttributes const& attributes, int& target)
{
    return parseNumber(attributes, g_holder.value, target);
}

bool ParseValue(QXmlStreamAttributes const& attributes, unsigned int& target)
{
    return parseNumber(attributes, g_holder.value, target);
}

bool ParseValue(QXmlStreamAttributes const& attributes, long long& target)
{
    return parseNumber(attributes, g_holder.value, target);
}

bool ParseValue(QXmlStreamAttributes const& attributes, unsigned long long& target)
{
    return parseNumber(attributes, g_holder.value, target);
}

// Only the exact bits count; "value" is for people.
bool ParseValue(QXmlStreamAttributes const& attributes, double& target)
{
    std::optional<QString> const text = ExtractValue(attributes, g_holder.binaryData);
    // The length is checked before decoding, which bounds the work on overlong text. Sixteen
    // characters can still decode to twelve bytes, of which only the first eight are used.
    if (!text || text->size() > g_maxBinaryDataLength)
        return false;
    // Aborting on errors makes a foreign character fail the parse instead of being skipped.
    // Characters outside Latin-1 turn into "?", which is not Base64 either, so they fail too.
    QByteArray::FromBase64Result const bits
        = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bits)
        return false;
    // Fewer than eight bytes read as 0.
    double value = 0.0;
    QDataStream stream(*bits);
    stream >> value;
    // A read past the end sets the stream's status; the target then gets 0 and the element still
    // counts as read.
    target = stream.status() == QDataStream::Ok ? value : 0.0;
    return true;
}

bool ParseValue(QXmlStreamAttributes const& attributes, std::string& target)
{
    // The bytes are parsed completely before the assignment, so malformed escapes leave the target
    // as it was.
    std::optional<std::string> const bytes = extractBytes(attributes, g_holder.value);
    if (!bytes)
        return false;
    target = *bytes;
    return true;
}

bool ParseValue(QXmlStreamAttributes const& attributes, Types::String const*& target)
{
    // Cleared first, so that every failing path below leaves null and not a stale pointer.
    target = nullptr;
    int isNull = 1;
    // A stored null also returns false, so the caller gets the same result for it as for a missing
    // or malformed isNull attribute.
    if (!parseNumber(attributes, g_holder.isNull, isNull) || isNull != 0)
        return false;
    std::optional<QString> const text = extractText(attributes, g_holder.value);
    if (!text)
        return false;
    // Allocated only after all checks have passed, so a failed parse leaves nothing for the caller
    // to delete.
    target = new Types::String(*text);
    return true;
}

bool ParseValue(QXmlStreamAttributes const& attributes, ImageRef& target)
{
    // A missing or malformed reference replaces the name with an empty one, and the element still
    // counts as read.
    target.name = extractText(attributes, g_holder.ref).value_or(QString());
    return true;
}

bool ParseValue(QXmlStreamAttributes const& attributes, ObjectRef& target)
{
    return parseNumber(attributes, g_holder.value, target.oid);
}

bool ParseValue(QXmlStreamAttributes const& attributes, BodyStart const&)
{
    // Only checks that the id is present and numeric; the parsed id is dropped, because the mark
    // is const here.
    ObjectId id;
    return parseNumber(attributes, g_holder.objectId, id);
}

bool ParseValue(QXmlStreamAttributes const& attributes, ArrayStart& target)
{
    return parseNumber(attributes, g_holder.size, target.count);
}

bool ParseValue(QXmlStreamAttributes const& attributes, ItemStart const& target)
{
    unsigned int index = 0;
    // Compares the stored index with the requested one as numbers, so an item at another position
    // is refused even though its index parses.
    return parseNumber(attributes, g_holder.index, index) && index == target.index;
}

} // namespace XMLHelper

} // namespace Serialize
