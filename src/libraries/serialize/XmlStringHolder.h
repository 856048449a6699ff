#pragma once

#include <QString>

namespace Serialize {

// The element and attribute names of the XML archive, shared by its writer and its reader.
class XmlStringHolder
{
public:
    // The document element.
    QString const archive = QStringLiteral("Archive");
    // Elements of an object body and of an object reference written without a field name.
    QString const rootObject = QStringLiteral("RootObject");
    QString const rootRef = QStringLiteral("RootRef");
    // The kind of every element.
    QString const type = QStringLiteral("type");
    // The value of a leaf, the text of a string, the id of a reference.
    QString const value = QStringLiteral("value");
    // The exact bits of a double.
    QString const binaryData = QStringLiteral("binaryData");
    // The stored name of an image.
    QString const ref = QStringLiteral("ref");
    QString const objectId = QStringLiteral("objectId");
    // The item count of an array.
    QString const size = QStringLiteral("size");
    QString const isNull = QStringLiteral("isNull");
    // Element name and type of an array item, and its number.
    QString const item = QStringLiteral("Item");
    QString const index = QStringLiteral("index");
    // Present, as "1", on a text written with escapes (XmlEscape.h); absent on every other.
    QString const escaped = QStringLiteral("escaped");
};

extern XmlStringHolder const g_holder;

} // namespace Serialize
