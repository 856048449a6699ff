/*
 * Turns objects into XML bytes and back through the serializer stack, and flattens XML into text
 * lines that tests can compare. Writing runs from the root through serializer and formatter into a
 * byte array; reading runs from the bytes through parser and deserializer to a raw pointer. The
 * overloads without a receiver or extractor supply an in-memory image map and forward to the full
 * ones. A hand-laid archive lets reading be tested on input that the writer did not produce.
 */
#include "XmlArchive.h"

#include "serialize/FormatterQDS.h"
#include "serialize/IDeserializer.h"
#include "serialize/ISerializer.h"
#include "serialize/LocalContentExtractor.h"
#include "serialize/LocalContentReceiver.h"
#include "serialize/ParserQDS.h"

#include <QMap>
#include <QXmlStreamReader>

namespace SerializeTest {

QByteArray writeXml(Serialize::ISerializable const* root, Serialize::IContentReceiver& receiver)
{
    QByteArray xml;
    std::unique_ptr<Serialize::IFormatter> formatter(Serialize::MakeFormatter(xml, receiver));
    std::unique_ptr<Serialize::ISerializer> serializer(Serialize::ISerializer::MakeSerializer(*formatter));
    *serializer & root;
    // The serializer works on the formatter, so it goes first. The formatter must go before xml is
    // returned, because the closing tag of the document is written only when it is destroyed.
    serializer.reset();
    formatter.reset();
    return xml;
}

QByteArray writeXml(Serialize::ISerializable const* root)
{
    QMap<QString, QByteArray> images;
    Serialize::LocalContentReceiver receiver(images);
    return writeXml(root, receiver);
}

Serialize::ISerializable* readXml(QByteArray const& xml, Serialize::ObjectStorage& storage,
                                  Serialize::IContentExtractor& extractor)
{
    std::unique_ptr<Serialize::IParser> parser(Serialize::MakeParser(xml, extractor, storage));
    std::unique_ptr<Serialize::IDeserializer> deserializer(Serialize::IDeserializer::MakeDeserializer(*parser));
    // Starts as null, so a document that holds nothing, such as an empty byte array, gives a null
    // root.
    Serialize::ISerializable* root = nullptr;
    *deserializer & root;
    return root;
}

Serialize::ISerializable* readXml(QByteArray const& xml, Serialize::ObjectStorage& storage)
{
    QMap<QString, QByteArray> const images;
    Serialize::LocalContentExtractor extractor(images);
    return readXml(xml, storage, extractor);
}

std::vector<std::string> elementTree(QByteArray const& xml, Labels const& labels)
{
    // Run-time ids differ between runs, so they are replaced by stable labels. Text that is no
    // number converts to 0 and therefore shows as "0", like a null reference.
    auto const label = [&labels](QStringRef const& id) {
        Serialize::ObjectId const oid(id.toULongLong());
        if (oid.isNull())
            return std::string("0");
        auto const known = labels.find(oid);
        return known == labels.end() ? std::string("?") : known->second;
    };
    std::vector<std::string> lines;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // The end of an element undoes the increment made at its start, so siblings get the same
        // indent: the document element has none, its children two spaces.
        if (reader.isEndElement())
            --depth;
        if (!reader.isStartElement())
            continue;
        std::string line(2 * depth++, ' ');
        line += reader.name().toString().toStdString();
        // An attribute called value holds an id only in a reference; in other elements it is shown
        // literally.
        bool const isReference = reader.attributes().value("type") == QLatin1String("ObjectRef");
        for (QXmlStreamAttribute const& attribute : reader.attributes()) {
            QStringRef const name = attribute.qualifiedName();
            bool const isId = name == QLatin1String("objectId") || (isReference && name == QLatin1String("value"));
            line += " " + name.toString().toStdString() + "="
                  + (isId ? label(attribute.value()) : attribute.value().toString().toStdString());
        }
        lines.push_back(line);
    }
    // A parse error also ends the loop. The check is not fatal, so the lines gathered up to the
    // error are still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return lines;
}

QByteArray archiveOf(QString const& typeName, QString const& fields)
{
    QString const document = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Archive>
    <RootObject type="Predeclarator" objectId="100">
        <predeclarations type="Array" size="1">
            <Item type="Item" index="1">
                <Data type="Predeclare" objectId="101">
                    <typeName type="String" value="%1"/>
                    <oid type="ObjectRef" value="1"/>
                    <poid type="ObjectRef" value="0"/>
                    <refs type="Array" size="0"/>
                </Data>
            </Item>
        </predeclarations>
    </RootObject>
    <RootObject type="%1" objectId="1">%2</RootObject>
    <RootRef type="ObjectRef" value="1"/>
</Archive>
)");
    // Both places marked %1 take the type name, so the table entry and the body agree. The
    // two-argument form substitutes in one pass, so a percent marker inside fields is left alone.
    return document.arg(typeName, fields).toUtf8();
}

} // namespace SerializeTest
