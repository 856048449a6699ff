#pragma once

#include "Project/DeserializeHolder.h"

#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <typeinfo>

namespace State {

// A new object of type T read from archive bytes of the in-memory bundle, or null for empty
// bytes or a null root. Its strings and images go to `storage`, which must live as long as the
// object. Throws std::bad_cast for a root of another type, and what the reader throws for
// bytes it can not read.
template <class T>
T const* restoreObject(QByteArray const& bytes, Serialize::ObjectStorage& storage)
{
    if (bytes.isEmpty())
        return nullptr;
    QMap<QString, QByteArray> const images;
    Serialize::ISerializable* root = nullptr;
    {
        DeserializeHolder holder(bytes, images, storage);
        static_cast<Serialize::IDeserializer&>(holder) & root;
    }
    if (root == nullptr)
        return nullptr;
    T const* const object = dynamic_cast<T const*>(root);
    if (object == nullptr)
    {
        delete root;
        throw std::bad_cast();
    }
    return object;
}

} // namespace State
