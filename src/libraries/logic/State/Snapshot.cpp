/*
 * Turns one record into binary bytes in memory and back, while its pictures travel in a separate
 * collection that the reader needs again along with the bytes.
 */
#include "State/Snapshot.h"

#include "serialize/FormatterBinary.h"
#include "serialize/IDeserializer.h"
#include "serialize/ISerializer.h"
#include "serialize/ParserBinary.h"

#include <memory>

namespace State {

QByteArray writeSnapshot(Serialize::ISerializable const* record, Serialize::Pictures& pictures)
{
    QByteArray snapshot;
    Serialize::SharedPictureReceiver receiver(pictures);
    {
        // Deleting the formatter completes the snapshot.
        std::unique_ptr<Serialize::IFormatter> const formatter(Serialize::MakeBinaryFormatter(snapshot, receiver));
        // Declared after the formatter it writes to, so it is destroyed first.
        std::unique_ptr<Serialize::ISerializer> const serializer(Serialize::ISerializer::MakeSerializer(*formatter));
        *serializer & record;
    }
    return snapshot;
}

Serialize::ISerializable* readSnapshotRoot(QByteArray const& snapshot, Serialize::Pictures const& pictures,
                                           Serialize::ObjectStorage& storage)
{
    // The extractor, parser and reader each use the one before, so this order keeps each alive
    // until its user is gone.
    Serialize::SharedPictureExtractor extractor(pictures);
    std::unique_ptr<Serialize::IParser> const parser(Serialize::MakeBinaryParser(snapshot, extractor, storage));
    std::unique_ptr<Serialize::IDeserializer> const reader(Serialize::IDeserializer::MakeDeserializer(*parser));
    // Starts as null, so a reader that sets no root yields null.
    Serialize::ISerializable* root = nullptr;
    *reader & root;
    return root;
}

} // namespace State
