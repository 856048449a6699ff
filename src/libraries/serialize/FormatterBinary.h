#pragma once

#include "serialize/IFormatter.h"

#include <QByteArray>
#include <QString>

namespace Serialize {

class IContentReceiver;

// Writes an archive as a compact byte sequence for a reader of the same build in the same run:
// undo snapshots that are written and read back many times. Every value is a kind byte and
// its bytes in the machine's order; field names are left out, since the reader asks for the
// values in the order they were written. A header holds the length of the whole sequence,
// which is complete once the formatter is deleted. Project files and anything that leaves the
// process keep the XML archive.
class FormatterBinary final : public IFormatter
{
public:
    // What each value of the sequence starts with.
    enum Kind : char
    {
        // Followed by the length of the sequence, header included, as an int.
        Header = 'H',
        BoolValue = 'b',
        IntValue = 'i',
        UnsignedValue = 'u',
        LongValue = 'l',
        UnsignedLongValue = 'L',
        DoubleValue = 'd',
        Utf8Value = 's',
        TextValue = 'S',
        ImageValue = 'I',
        BodyOpening = 'B',
        BodyClosing = 'E',
        Reference = 'R',
        ArrayOpening = 'A',
        ArrayClosing = 'a',
        ItemOpening = 'T',
        ItemClosing = 't',
    };

    // Appends to `out`; images go to the receiver, and the sequence names them.
    FormatterBinary(QByteArray& out, IContentReceiver& receiver);
    // Writes the length into the header.
    ~FormatterBinary() override;

    FormatterBinary(FormatterBinary const&) = delete;
    FormatterBinary& operator=(FormatterBinary const&) = delete;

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
    void put(Kind kind, T const& value);
    void putText(Kind kind, QString const& text);

    QByteArray& m_out;
    IContentReceiver& m_receiver;
    // Where the header starts in `out`.
    int m_start;
};

IFormatter* MakeBinaryFormatter(QByteArray& out, IContentReceiver& receiver);

} // namespace Serialize
