#pragma once

#include "serialize/FormatterBinary.h"
#include "serialize/IParser.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace Serialize {

class IContentExtractor;
class ObjectStorage;

// Reads what FormatterBinary wrote, value after value in the order of the writes. The whole
// sequence is checked first (its length against the header, every kind and every length
// within the bounds), so that a cut or damaged one fails with MalformedArchive before any
// record is made; then each read checks the kind of what it takes, and a body of another type
// than the one asked for fails the same way.
class ParserBinary final : public IParser
{
public:
    // Throws MalformedArchive for a sequence that is not whole.
    ParserBinary(QByteArray const& in, IContentExtractor& extractor, ObjectStorage& storage);

    ParserBinary(ParserBinary const&) = delete;
    ParserBinary& operator=(ParserBinary const&) = delete;

    void read(bool& value) override;
    void read(int& value) override;
    void read(unsigned int& value) override;
    void read(long long& value) override;
    void read(unsigned long long& value) override;
    void read(double& value) override;
    void read(std::string& value) override;
    void read(Types::String const*& value) override;
    // Every field that names the same image gets the same picture, which goes to the storage.
    void read(Types::Image const*& value) override;
    void read(Name const& name) override;
    void read(BodyStart const& start) override;
    void read(BodyEnd const& end) override;
    void read(ObjectRef& ref) override;
    void read(ArrayStart& start) override;
    void read(ArrayEnd const& end) override;
    void read(ItemStart const& start) override;
    void read(ItemEnd const& end) override;

private:
    using Kind = FormatterBinary::Kind;

    // Walks the sequence once without reading it.
    void checkWhole() const;
    void expect(Kind kind);
    template <class T>
    T take(Kind kind);
    char const* takeBytes(int count);
    // A length of -1 gives a null text.
    QString takeText(Kind kind, bool* isNull = nullptr);

    QByteArray const m_in;
    int m_position = 0;
    IContentExtractor& m_extractor;
    ObjectStorage& m_storage;
    std::map<QString, Types::Image const*> m_images;
};

IParser* MakeBinaryParser(QByteArray const& in, IContentExtractor& extractor, ObjectStorage& storage);

} // namespace Serialize
