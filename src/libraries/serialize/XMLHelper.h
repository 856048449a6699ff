#pragma once

#include "serialize/Marks.h"
#include "serialize/ObjectId.h"
#include "serialize/XmlStringHolder.h"

#include <QString>
#include <QXmlStreamAttributes>

#include <optional>
#include <string>
#include <type_traits>

namespace Types {
class String;
} // namespace Types

namespace Serialize {

// An image as the archive holds it: the name under which it is stored outside the document.
struct ImageRef
{
    QString name;
};

// The attributes of the XML archive's elements: what the writer writes for each kind of value
// and what the reader requires of an element and parses out of it.
namespace XMLHelper {

// The text of the "type" attribute of each kind; a body's type is its archive name instead.
template <class T>
QString Type2TypeName();
template <>
QString Type2TypeName<bool>();
template <>
QString Type2TypeName<int>();
template <>
QString Type2TypeName<unsigned int>();
template <>
QString Type2TypeName<long long>();
template <>
QString Type2TypeName<unsigned long long>();
template <>
QString Type2TypeName<double>();
template <>
QString Type2TypeName<std::string>();
template <>
QString Type2TypeName<Types::String const*>();
template <>
QString Type2TypeName<ImageRef>();
template <>
QString Type2TypeName<ObjectRef>();
template <>
QString Type2TypeName<ArrayStart>();
template <>
QString Type2TypeName<ItemStart>();

// The kinds whose element stays open until a later end call closes it.
template <class T>
constexpr bool IsOpenTag = std::is_same_v<std::remove_const_t<T>, BodyStart>
    || std::is_same_v<std::remove_const_t<T>, ArrayStart> || std::is_same_v<std::remove_const_t<T>, ItemStart>;

// A set of one attribute.
QXmlStreamAttributes DefaultMakeValue(QString const& name, QString const& text);

// One scalar as the archive spells it.
QString Value2String(bool value);
QString Value2String(int value);
QString Value2String(unsigned int value);
QString Value2String(long long value);
QString Value2String(unsigned long long value);
// Six significant digits, for people and tools; the reader takes the exact bits instead.
QString Value2String(double value);
QString Value2String(ObjectId value);

template <class T>
QXmlStreamAttributes MakeType(T const&)
{
    return DefaultMakeValue(g_holder.type, Type2TypeName<T>());
}
QXmlStreamAttributes MakeType(BodyStart const& start);

// The attributes after "type", in the order the grammar gives them.
QXmlStreamAttributes MakeValue(bool value);
QXmlStreamAttributes MakeValue(int value);
QXmlStreamAttributes MakeValue(unsigned int value);
QXmlStreamAttributes MakeValue(long long value);
QXmlStreamAttributes MakeValue(unsigned long long value);
QXmlStreamAttributes MakeValue(double value);
QXmlStreamAttributes MakeValue(std::string const& value);
QXmlStreamAttributes MakeValue(Types::String const* value);
QXmlStreamAttributes MakeValue(ImageRef const& value);
QXmlStreamAttributes MakeValue(ObjectRef const& value);
QXmlStreamAttributes MakeValue(BodyStart const& value);
QXmlStreamAttributes MakeValue(ArrayStart const& value);
QXmlStreamAttributes MakeValue(ItemStart const& value);

// What the writer writes: "type" followed by the value attributes.
template <class T>
QXmlStreamAttributes MakeAll(T const& value)
{
    QXmlStreamAttributes attributes = MakeType(value);
    attributes += MakeValue(value);
    return attributes;
}

// The attributes a matching element must carry: its "type", and for an item also its
// "index" spelled exactly as the writer spells the requested number.
template <class T>
QXmlStreamAttributes MakeRequired(T const& target)
{
    return MakeType(target);
}
QXmlStreamAttributes MakeRequired(ItemStart const& item);

// The text of the named attribute, when present.
std::optional<QString> ExtractValue(QXmlStreamAttributes const& attributes, QString const& name);

// Text to value; false, with the value untouched, when the text is not a number of the kind.
bool String2Value(QString const& text, bool& value);
bool String2Value(QString const& text, int& value);
bool String2Value(QString const& text, unsigned int& value);
bool String2Value(QString const& text, long long& value);
bool String2Value(QString const& text, unsigned long long& value);
bool String2Value(QString const& text, ObjectId& value);

// Reads an element's value attributes into the target; false when they do not parse, the
// target then keeping its value (a string pointer: null). A string read is new and owned by
// the caller.
bool ParseValue(QXmlStreamAttributes const& attributes, bool& target);
bool ParseValue(QXmlStreamAttributes const& attributes, int& target);
bool ParseValue(QXmlStreamAttributes const& attributes, unsigned int& target);
bool ParseValue(QXmlStreamAttributes const& attributes, long long& target);
bool ParseValue(QXmlStreamAttributes const& attributes, unsigned long long& target);
bool ParseValue(QXmlStreamAttributes const& attributes, double& target);
bool ParseValue(QXmlStreamAttributes const& attributes, std::string& target);
bool ParseValue(QXmlStreamAttributes const& attributes, Types::String const*& target);
bool ParseValue(QXmlStreamAttributes const& attributes, ImageRef& target);
bool ParseValue(QXmlStreamAttributes const& attributes, ObjectRef& target);
bool ParseValue(QXmlStreamAttributes const& attributes, BodyStart const& target);
bool ParseValue(QXmlStreamAttributes const& attributes, ArrayStart& target);
bool ParseValue(QXmlStreamAttributes const& attributes, ItemStart const& target);

} // namespace XMLHelper

} // namespace Serialize
