#pragma once

#include "serialize/SharedPictures.h"

#include <QByteArray>

#include <typeinfo>

namespace Serialize {
class ISerializable;
class ObjectStorage;
} // namespace Serialize

namespace State {

// The snapshots the controller keeps of the clips and media files it removed, to make them
// anew on undo: written and read back within one run, many times over, so they are the
// binary in-memory archive with their pictures shared rather than encoded.
QByteArray writeSnapshot(Serialize::ISerializable const* record, Serialize::Pictures& pictures);

// The root of a snapshot, new and owned by the caller, or null; its strings and pictures go
// to `storage`. Throws what the reader throws for bytes it can not read.
Serialize::ISerializable* readSnapshotRoot(QByteArray const& snapshot, Serialize::Pictures const& pictures,
                                           Serialize::ObjectStorage& storage);

// The record of type T a snapshot holds; std::bad_cast when it holds none or another kind.
template <class T>
T* readSnapshot(QByteArray const& snapshot, Serialize::Pictures const& pictures, Serialize::ObjectStorage& storage)
{
    Serialize::ISerializable* const root = readSnapshotRoot(snapshot, pictures, storage);
    if (auto* const record = dynamic_cast<T*>(root))
        return record;
    delete root;
    throw std::bad_cast();
}

} // namespace State
