/*
 * Copies a record by serializing it to a byte array and deserializing that at once, so a copy
 * carries only what the record's field list names. Both halves work on one images map, handed to
 * the receiver while writing and to the extractor while reading.
 */
#include "serialize/Cloner.h"

#include "serialize/FormatterQDS.h"
#include "serialize/IDeserializer.h"
#include "serialize/ISerializer.h"
#include "serialize/LocalContentExtractor.h"
#include "serialize/LocalContentReceiver.h"
#include "serialize/ObjectStorage.h"
#include "serialize/ParserQDS.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace Serialize {

class Cloner::Impl
{
public:
    QByteArray write(ISerializable const* object)
    {
        QByteArray xml;
        LocalContentReceiver receiver(images);
        std::unique_ptr<IFormatter> formatter(MakeFormatter(xml, receiver));
        std::unique_ptr<ISerializer> serializer(ISerializer::MakeSerializer(*formatter));
        *serializer & object;
        // The serializer goes first; deleting the formatter completes the document.
        serializer.reset();
        formatter.reset();
        return xml;
    }

    ISerializable* read(QByteArray const& xml)
    {
        LocalContentExtractor extractor(images);
        std::unique_ptr<IParser> parser(MakeParser(xml, extractor, storage));
        std::unique_ptr<IDeserializer> deserializer(IDeserializer::MakeDeserializer(*parser));
        // Reading into a pointer at the root makes the deserializer create every predeclared
        // object first; root then receives the one that the closing reference names.
        ISerializable* root = nullptr;
        *deserializer & root;
        return root;
    }

    // The storage, which the copies point into, is destroyed first, then the images.
    QMap<QString, QByteArray> images;
    ObjectStorage storage;
};

Cloner::Cloner() : m_impl(std::make_unique<Impl>())
{
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Cloner::~Cloner() = default;

ISerializable* Cloner::cloneImpl(ISerializable const* object)
{
    if (!object)
        return nullptr;
    return m_impl->read(m_impl->write(object));
}

} // namespace Serialize
