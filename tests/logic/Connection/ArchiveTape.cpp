/*
 * Records what a serialiser writes as a list of text marks and checks a later read against that
 * list. Structural writes and pointers append to m_marks; reads of names and body marks compare
 * with the entry at m_next and move on. Calls that the connection tests do not expect go to
 * unexpected(), which fails the running test but lets it continue. TapeArchives hands the same
 * tape out as formatter and as parser, so a read replays exactly what was written before it.
 */
#include "ArchiveTape.h"

#include <gtest/gtest.h>

namespace ConnectionTest {

ArchiveTape::ArchiveTape(PointerName pointerName)
    : m_pointerName(std::move(pointerName))
{
}

void ArchiveTape::write(void const* pointer)
{
    // The address goes through the caller's naming function, so expected marks can say "pointer
    // s0" although addresses differ between runs.
    m_marks.push_back("pointer " + m_pointerName(pointer));
}

void ArchiveTape::write(bool const&)
{
    // Nothing is added to the tape for an unexpected value, so the marks around it stay
    // comparable.
    unexpected("write of a bool");
}

void ArchiveTape::write(int const&)
{
    unexpected("write of an int");
}

void ArchiveTape::write(unsigned int const&)
{
    unexpected("write of an unsigned int");
}

void ArchiveTape::write(long long const&)
{
    unexpected("write of a long long");
}

void ArchiveTape::write(unsigned long long const&)
{
    unexpected("write of an unsigned long long");
}

void ArchiveTape::write(double const&)
{
    unexpected("write of a double");
}

void ArchiveTape::write(std::string const&)
{
    unexpected("write of a text");
}

void ArchiveTape::write(Types::String const*)
{
    unexpected("write of a shared string");
}

void ArchiveTape::write(Types::Image const*)
{
    unexpected("write of an image");
}

void ArchiveTape::write(Serialize::Name const& name)
{
    m_marks.push_back(std::string("name ") + name.text);
}

void ArchiveTape::write(Serialize::BodyStart const& start)
{
    // The object's id becomes part of the mark, as in "body Connection #7"; the matching read
    // skips it.
    m_marks.push_back(std::string("body ") + start.typeName + " #" + std::to_string(start.oid->value()));
}

void ArchiveTape::write(Serialize::BodyEnd const& end)
{
    // The type name is reached through the start mark, which must therefore still exist when the
    // end is written.
    m_marks.push_back(std::string("end ") + end.start->typeName);
}

void ArchiveTape::write(Serialize::ObjectRef const&)
{
    unexpected("write of a reference");
}

void ArchiveTape::write(Serialize::ArrayStart const& start)
{
    m_marks.push_back("array " + std::to_string(start.count));
}

void ArchiveTape::write(Serialize::ArrayEnd const&)
{
    m_marks.push_back("array end");
}

void ArchiveTape::write(Serialize::ItemStart const& start)
{
    m_marks.push_back("item " + std::to_string(start.index));
}

void ArchiveTape::write(Serialize::ItemEnd const&)
{
    m_marks.push_back("item end");
}

void ArchiveTape::read(bool&)
{
    // The argument keeps its old value, as in the other unexpected reads; the caller goes on with
    // whatever it held.
    unexpected("read of a bool");
}

void ArchiveTape::read(int&)
{
    unexpected("read of an int");
}

void ArchiveTape::read(unsigned int&)
{
    unexpected("read of an unsigned int");
}

void ArchiveTape::read(long long&)
{
    unexpected("read of a long long");
}

void ArchiveTape::read(unsigned long long&)
{
    unexpected("read of an unsigned long long");
}

void ArchiveTape::read(double&)
{
    unexpected("read of a double");
}

void ArchiveTape::read(std::string&)
{
    unexpected("read of a text");
}

void ArchiveTape::read(Types::String const*&)
{
    unexpected("read of a shared string");
}

void ArchiveTape::read(Types::Image const*&)
{
    unexpected("read of an image");
}

void ArchiveTape::read(Serialize::Name const& name)
{
    expect(std::string("name ") + name.text);
}

// A table reads its body under its own id, which differs from the written one.
void ArchiveTape::read(Serialize::BodyStart const& start)
{
    // The comparison includes the " #" after the type name, so a type whose name merely begins the
    // same way does not match: "body Connect #" is not a prefix of "body Connection #7".
    std::string const mark = std::string("body ") + start.typeName;
    // ASSERT_LT returns from this function on failure, which keeps the index below within the
    // list. It can be used here because the function returns void.
    ASSERT_LT(m_next, m_marks.size()) << "read past the end: " << mark;
    EXPECT_EQ(m_marks[m_next].rfind(mark + " #", 0), 0u) << m_marks[m_next] << " read as " << mark;
    ++m_next;
}

void ArchiveTape::read(Serialize::BodyEnd const& end)
{
    expect(std::string("end ") + end.start->typeName);
}

void ArchiveTape::read(Serialize::ObjectRef&)
{
    unexpected("read of a reference");
}

void ArchiveTape::read(Serialize::ArrayStart&)
{
    // Arrays can be written but not replayed, so start.count is left as the caller set it.
    unexpected("read of an array");
}

void ArchiveTape::read(Serialize::ArrayEnd const&)
{
    unexpected("read of an array end");
}

void ArchiveTape::read(Serialize::ItemStart const&)
{
    unexpected("read of an item");
}

void ArchiveTape::read(Serialize::ItemEnd const&)
{
    unexpected("read of an item end");
}

void ArchiveTape::unexpected(std::string const& what)
{
    // ADD_FAILURE does not throw or return, so the code under test runs on and may report further
    // failures.
    ADD_FAILURE() << "unexpected " << what;
}

void ArchiveTape::expect(std::string const& mark)
{
    ASSERT_LT(m_next, m_marks.size()) << "read past the end: " << mark;
    EXPECT_EQ(m_marks[m_next], mark);
    // Advances after a mismatch too, so one wrong mark does not shift the comparison of those that
    // follow.
    ++m_next;
}

TapeArchives::TapeArchives(ArchiveTape& tape)
    : m_tape(tape)
{
}

Serialize::IFormatter* TapeArchives::formatter() const
{
    // Formatter and parser are the same object. A const method can return it as non-const because
    // constness does not pass through a reference member.
    return &m_tape;
}

Serialize::IParser* TapeArchives::parser() const
{
    return &m_tape;
}

TapeArchives& TapeArchives::operator&(Serialize::ISerializable const&)
{
    // Returning *this after the failure lets a chain of & operators carry on.
    ADD_FAILURE() << "unexpected nested object";
    return *this;
}

TapeArchives& TapeArchives::operator&(Serialize::ISerializable const*)
{
    ADD_FAILURE() << "unexpected object reference";
    return *this;
}

TapeArchives& TapeArchives::operator&(Serialize::ISerializable&)
{
    ADD_FAILURE() << "unexpected nested object";
    return *this;
}

TapeArchives& TapeArchives::operator&(Serialize::ISerializable*&)
{
    // The pointer is not assigned, so the caller keeps the value it passed in.
    ADD_FAILURE() << "unexpected object reference";
    return *this;
}

TapeArchives& TapeArchives::operator&(Serialize::ISerializable const*&)
{
    ADD_FAILURE() << "unexpected object reference";
    return *this;
}

} // namespace ConnectionTest
