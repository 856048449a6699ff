#pragma once

#include "serialize/IParser.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>

#include <cstdint>
#include <list>
#include <map>

namespace Serialize {

class IContentExtractor;
class ObjectStorage;

// Reads the XML archive for the deserializer, tolerantly: each requested element is looked
// for by name and type among the not yet consumed children of the element being read, so
// fields may stand in any order, elements nobody asks for are ignored, and a missing element
// or one of another type leaves its target as it was.
//
// The document is outside input: it is parsed whole on construction, and one that is not
// well-formed, declares a DTD, nests deeper than maxDepth or holds an attribute longer than
// maxAttributeLength is refused with MalformedArchive, before anything is read from it.
class ParserQDS final : public IParser
{
public:
    // Far above what records nest to (about twenty levels for deep ones).
    static int const maxDepth = 256;
    // Texts, paths and names are much shorter; a project is no place for megabytes of text.
    static int const maxAttributeLength = 16 * 1024 * 1024;

    // One element with its attributes and its not yet consumed child elements.
    struct Chunk
    {
        QString name;
        QXmlStreamAttributes attributes;
        std::list<Chunk> children;

        Chunk* FindChild(QString const& childName);
        // The first child of that name carrying every required attribute with its exact value.
        Chunk* FindChild(QString const& childName, QXmlStreamAttributes const& required);
        int CountChildren(QString const& childName, QXmlStreamAttributes const& required) const;
        void RemoveChild(Chunk const* child);
    };

    ParserQDS(QByteArray const& in, IContentExtractor& extractor, ObjectStorage& storage);

    void read(bool& value) override;
    void read(int& value) override;
    void read(unsigned int& value) override;
    void read(long long& value) override;
    void read(unsigned long long& value) override;
    void read(double& value) override;
    void read(std::string& value) override;
    void read(Types::String const*& value) override;
    // The image of the element's name (an empty name when the element is missing). The
    // extractor is asked once per name, and its image goes to the storage: every field that
    // names the same image gets the same picture, as it was when it was written.
    void read(Types::Image const*& value) override;
    void read(Name const& name) override;
    void read(BodyStart const& start) override;
    void read(BodyEnd const& end) override;
    void read(ObjectRef& ref) override;
    // The count never exceeds the items the array element holds.
    void read(ArrayStart& start) override;
    void read(ArrayEnd const& end) override;
    void read(ItemStart const& start) override;
    void read(ItemEnd const& end) override;

private:
    // Finds, consumes and parses one element of the target's kind; true when it was found.
    // The element is entered until the matching chunkEnd.
    template <class T>
    bool chunkRead(T& target);
    void chunkEnd();
    template <class T>
    void readLeaf(T& target);

    QString m_pendingName;
    // The elements entered; the first is the document element, the last the current one.
    std::list<Chunk> m_stack;
    // End calls still to come for elements that were not found.
    std::int32_t m_skip = 0;
    ObjectStorage& m_storage;
    IContentExtractor& m_extractor;
    // The image of each name read so far; null for names without one.
    std::map<QString, Types::Image const*> m_images;
};

// A new XML parser over the bytes, owned by the caller. The bytes, the extractor and the
// storage must outlive it; the storage also every record read with it. Throws
// MalformedArchive for a document it refuses; an empty array reads as an empty archive.
IParser* MakeParser(QByteArray const& in, IContentExtractor& extractor, ObjectStorage& storage);

} // namespace Serialize
