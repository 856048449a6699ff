#pragma once

#include "serialize/IFormatter.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>

namespace Serialize {

class IContentReceiver;

// Writes an archive as the XML document that project files, deep copies and drag payloads
// share: one element per value, name-giving field or structure, every datum in attributes.
// The document is complete only once the formatter is deleted.
class FormatterQDS final : public IFormatter
{
public:
    // Writes the declaration and opens "Archive". Throws ArchiveWriteError when the stream
    // writer fails, here and in every write.
    FormatterQDS(QByteArray& out, IContentReceiver& receiver);
    // Closes "Archive" and ends the document.
    ~FormatterQDS() override;

    FormatterQDS(FormatterQDS const&) = delete;
    FormatterQDS& operator=(FormatterQDS const&) = delete;

    // Raw pointers cannot be archived: throws std::logic_error.
    void write(void const* pointer) override;
    void write(bool const& value) override;
    void write(int const& value) override;
    void write(unsigned int const& value) override;
    void write(long long const& value) override;
    void write(unsigned long long const& value) override;
    void write(double const& value) override;
    void write(std::string const& value) override;
    void write(Types::String const* value) override;
    // Hands the image, null included, to the content receiver and writes the name it gives.
    void write(Types::Image const* value) override;
    void write(Name const& name) override;
    void write(BodyStart const& start) override;
    void write(BodyEnd const& end) override;
    void write(ObjectRef const& ref) override;
    void write(ArrayStart const& start) override;
    void write(ArrayEnd const& end) override;
    void write(ItemStart const& start) override;
    void write(ItemEnd const& end) override;

private:
    template <class T>
    void writeLeaf(T const& value);
    // Bodies without a name are the top-level ones, "RootObject".
    template <class T>
    void openElement(T const& value, QString const& fallbackName = QString());
    void closeElement();
    // The pending name, or the fallback when none is pending; no name is pending afterwards.
    // Throws ArchiveWriteError when that leaves no name.
    QString takeName(QString const& fallback = QString());
    void checkWriter() const;

    QString m_pendingName;
    QXmlStreamWriter m_writer;
    IContentReceiver& m_receiver;
};

// A new XML formatter writing into `out` (empty), owned by the caller. Delete the serializer
// first, then the formatter, then use the bytes.
IFormatter* MakeFormatter(QByteArray& out, IContentReceiver& receiver);

} // namespace Serialize
