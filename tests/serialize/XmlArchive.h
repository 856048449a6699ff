#pragma once

#include "serialize/ISerializable.h"
#include "serialize/ObjectId.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Serialize {
class IContentExtractor;
class IContentReceiver;
class ObjectStorage;
} // namespace Serialize

namespace SerializeTest {

// Writes one root into an XML archive as callers do; images go to the receiver, or to a
// throwaway memory store.
QByteArray writeXml(Serialize::ISerializable const* root, Serialize::IContentReceiver& receiver);
QByteArray writeXml(Serialize::ISerializable const* root);

// Reads one root from an XML archive; the caller owns it. Images come from the extractor, or
// from an empty memory store.
Serialize::ISerializable* readXml(QByteArray const& xml, Serialize::ObjectStorage& storage,
                                  Serialize::IContentExtractor& extractor);
Serialize::ISerializable* readXml(QByteArray const& xml, Serialize::ObjectStorage& storage);

// The root read as T; a root of another type fails the test.
template <class T>
std::unique_ptr<T> readXmlAs(QByteArray const& xml, Serialize::ObjectStorage& storage)
{
    std::unique_ptr<Serialize::ISerializable> root(readXml(xml, storage));
    T* const typed = dynamic_cast<T*>(root.get());
    EXPECT_EQ(typed != nullptr, root != nullptr) << "the root is a " << root->GetNameInArchive();
    if (typed)
        root.release();
    return std::unique_ptr<T>(typed);
}

// The document one element a line: two spaces a level, the name, then the attributes as
// name=value in document order. Object ids (of bodies and references) show as their label,
// as "0" for none and as "?" for others.
using Labels = std::map<Serialize::ObjectId, std::string>;
std::vector<std::string> elementTree(QByteArray const& xml, Labels const& labels = {});

// An archive of one top-level object of the type, id 1, whose body holds `fields`, as the
// writer lays it out; the predeclaration table lists only that object.
QByteArray archiveOf(QString const& typeName, QString const& fields);

} // namespace SerializeTest
