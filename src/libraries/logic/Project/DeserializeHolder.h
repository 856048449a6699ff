#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include "serialize/Errors.h"

#include <memory>

namespace Serialize {
class IDeserializer;
class ObjectStorage;
} // namespace Serialize

namespace State {

// A project file that can not be loaded: not a bundle of a supported version, a missing,
// damaged or oversized entry, or project XML that is not well-formed. Loading it partially
// would let the next save overwrite the complete file with what little was read. Like every
// archive the reader refuses, it is a MalformedArchive.
class BundleError : public Serialize::MalformedArchive
{
public:
    using Serialize::MalformedArchive::MalformedArchive;
};

// A project too old for this build (State::IsObsoleteVersion): the user is told that the
// project is of an older version rather than that it is damaged.
class ObsoleteBundleError : public BundleError
{
public:
    using BundleError::BundleError;
};

// Opens a project bundle for reading its root: the caller reads it through the archive reader
// this holder hands out. Strings and images read go to the caller's storage, which must
// outlive the objects read.
class DeserializeHolder
{
public:
    // A bundle file: its project XML is upgraded to the current format first. Throws
    // ObsoleteBundleError for a project too old for this build, BundleError when the file can
    // not be loaded otherwise, MalformedArchive when its XML is damaged.
    DeserializeHolder(QString const& path, Serialize::ObjectStorage& storage);
    // An in-memory bundle, always of the current version; the XML and the images must outlive
    // the holder. Throws MalformedArchive when the XML is not well-formed.
    DeserializeHolder(QByteArray const& xml, QMap<QString, QByteArray> const& images,
                      Serialize::ObjectStorage& storage);
    // Deletes the reader, the parser and the bundle reader, in that order.
    ~DeserializeHolder();

    DeserializeHolder(DeserializeHolder const&) = delete;
    DeserializeHolder& operator=(DeserializeHolder const&) = delete;

    operator Serialize::IDeserializer&();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace State
