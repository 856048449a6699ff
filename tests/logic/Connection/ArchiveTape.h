/*
 * Declares the in-memory archive for the connection tests. ArchiveTape is formatter and parser in
 * one, with a single list of marks that writing extends and reading walks through; TapeArchives
 * wraps it in the interfaces that serialisable objects work with. A test writes first, reads
 * afterwards through the same tape, and finally asks replayedAll() whether the read consumed
 * everything.
 */
#pragma once

#include "serialize/IDeserializer.h"
#include "serialize/IFormatter.h"
#include "serialize/ILogger.h"
#include "serialize/IParser.h"
#include "serialize/ISerializer.h"

#include <functional>
#include <string>
#include <vector>

namespace ConnectionTest {

// The marks and values of an archive as texts ("body Connection #7", "name src2tgt",
// "array 2", "pointer s0", ...), written by a formatter and replayed by a parser that
// expects exactly the same marks. Values other than pointers are not expected here.
class ArchiveTape : public Serialize::IFormatter, public Serialize::IParser
{
public:
    using PointerName = std::function<std::string(void const*)>;

    // The function is called once for each pointer written, at the time of writing, so whatever it
    // refers to must live as long as the tape is written to.
    explicit ArchiveTape(PointerName pointerName);

    // Refers to the tape's own list, which later writes extend. Reading removes nothing, so the
    // marks can still be examined after a replay.
    std::vector<std::string> const& marks() const
    {
        return m_marks;
    }

    // Also true for a tape nothing was written to, since 0 == 0; check marks() as well where
    // content is expected. False after a write that has not been read back.
    bool replayedAll() const
    {
        return m_next == m_marks.size();
    }

    // Takes a pointer to any object type without an overload of its own, because the language
    // prefers the conversion to void const* over the one to bool. A plain char const* would land
    // here too, not in the std::string overload.
    void write(void const* pointer) override;
    void write(bool const&) override;
    void write(int const&) override;
    void write(unsigned int const&) override;
    void write(long long const&) override;
    void write(unsigned long long const&) override;
    void write(double const&) override;
    void write(std::string const&) override;
    void write(Types::String const*) override;
    void write(Types::Image const*) override;
    void write(Serialize::Name const& name) override;
    void write(Serialize::BodyStart const& start) override;
    void write(Serialize::BodyEnd const& end) override;
    void write(Serialize::ObjectRef const&) override;
    void write(Serialize::ArrayStart const& start) override;
    void write(Serialize::ArrayEnd const& end) override;
    void write(Serialize::ItemStart const& start) override;
    void write(Serialize::ItemEnd const& end) override;

    // Of the reads, Name, BodyStart and BodyEnd are compared with the tape; the others report a
    // failure.
    void read(bool&) override;
    void read(int&) override;
    void read(unsigned int&) override;
    void read(long long&) override;
    void read(unsigned long long&) override;
    void read(double&) override;
    void read(std::string&) override;
    void read(Types::String const*&) override;
    void read(Types::Image const*&) override;
    void read(Serialize::Name const& name) override;
    void read(Serialize::BodyStart const& start) override;
    void read(Serialize::BodyEnd const& end) override;
    void read(Serialize::ObjectRef&) override;
    void read(Serialize::ArrayStart&) override;
    void read(Serialize::ArrayEnd const& end) override;
    void read(Serialize::ItemStart const& start) override;
    void read(Serialize::ItemEnd const& end) override;

private:
    // Reports a call that has no place in these tests; expect() compares a call that has one.
    void unexpected(std::string const& what);
    void expect(std::string const& mark);

    PointerName m_pointerName;
    std::vector<std::string> m_marks;
    // Index of the next mark to replay. It moves only after a check against the size, so it never
    // passes the end, and nothing sets it back: a tape can be replayed once.
    std::size_t m_next = 0;
};

// The three archive sides over one tape; writing or reading nested objects is not expected.
class TapeArchives : public Serialize::ISerializer, public Serialize::IDeserializer, public Serialize::ILogger
{
public:
    // Keeps a reference and no copy, so the tape must outlive this object.
    explicit TapeArchives(ArchiveTape& tape);

    Serialize::IFormatter* formatter() const override;
    Serialize::IParser* parser() const override;

    // Objects met inside another object, by value or by pointer, fail the test and leave the tape
    // as it was.
    TapeArchives& operator&(Serialize::ISerializable const& object) override;
    TapeArchives& operator&(Serialize::ISerializable const* object) override;
    TapeArchives& operator&(Serialize::ISerializable& object) override;
    TapeArchives& operator&(Serialize::ISerializable*& object) override;
    TapeArchives& operator&(Serialize::ISerializable const*& object) override;

private:
    ArchiveTape& m_tape;
};

} // namespace ConnectionTest
