/*
 * Turns the writes of a body operation into a list of kind and text events, and plays such a list
 * back to the matching reads. The recorder appends one event per write, and the player walks its
 * own list with a cursor that moves on only when the kind fits, so reads must come in the order of
 * the events. Mismatches are non-fatal GoogleTest failures, so the body operation runs on with its
 * value unchanged. The serializer, logger and deserializer classes hand out the recorder or player
 * and fail the test when a nested record reaches them.
 */
#include "FieldRecorder.h"

#include <gtest/gtest.h>

#include <utility>

void FieldRecorder::add(std::string kind, std::string text)
{
    events.push_back({std::move(kind), std::move(text)});
}

// Only the kind is kept, because an address changes from run to run and could not stand in an
// expected list.
void FieldRecorder::write(void const*)
{
    add("pointer", "");
}

void FieldRecorder::write(bool const& value)
{
    add("bool", value ? "true" : "false");
}

void FieldRecorder::write(int const& value)
{
    add("int", std::to_string(value));
}

void FieldRecorder::write(unsigned int const& value)
{
    add("uint", std::to_string(value));
}

void FieldRecorder::write(long long const& value)
{
    add("int64", std::to_string(value));
}

void FieldRecorder::write(unsigned long long const& value)
{
    add("uint64", std::to_string(value));
}

// std::to_string writes six decimals as %f does, so 0.5 is recorded as 0.500000 and smaller
// differences are lost.
void FieldRecorder::write(double const& value)
{
    add("double", std::to_string(value));
}

void FieldRecorder::write(std::string const& value)
{
    add("string", value);
}

void FieldRecorder::write(Types::String const*)
{
    add("String", "");
}

void FieldRecorder::write(Types::Image const*)
{
    add("Image", "");
}

void FieldRecorder::write(Serialize::Name const& name)
{
    add("name", name.text);
}

void FieldRecorder::write(Serialize::BodyStart const& start)
{
    add("body", start.typeName);
}

// The name is reached through the start, so that BodyStart must still be alive when its end is
// written.
void FieldRecorder::write(Serialize::BodyEnd const& end)
{
    add("end", end.start->typeName);
}

void FieldRecorder::write(Serialize::ObjectRef const& ref)
{
    add("ref", std::to_string(ref.oid.value()));
}

void FieldRecorder::write(Serialize::ArrayStart const& start)
{
    add("array", std::to_string(start.count));
}

void FieldRecorder::write(Serialize::ArrayEnd const&)
{
    add("arrayEnd", "");
}

void FieldRecorder::write(Serialize::ItemStart const& start)
{
    add("item", std::to_string(start.index));
}

void FieldRecorder::write(Serialize::ItemEnd const&)
{
    add("itemEnd", "");
}

FieldPlayer::FieldPlayer(std::vector<FieldEvent> events)
    : m_events(std::move(events))
{
}

// Reading too few fields raises no failure by itself, so a test has to ask this after the read to
// learn of leftover events.
bool FieldPlayer::finished() const
{
    return m_position == m_events.size();
}

// A mismatch leaves the cursor where it is: with "int 1024" next, asking for "bool" fails and
// returns null, and asking for "int" afterwards still gets the event. The end is tested first so
// that m_events is not indexed past its last item.
FieldEvent const* FieldPlayer::next(std::string const& kind)
{
    if (m_position == m_events.size() || m_events[m_position].kind != kind)
    {
        ADD_FAILURE() << "read of a " << kind << " where the archive holds "
                      << (m_position == m_events.size() ? "nothing" : m_events[m_position].kind);
        return nullptr;
    }
    return &m_events[m_position++];
}

// Fails without looking at the events or moving the cursor, for kinds this player does not play
// back.
void FieldPlayer::unexpected(std::string const& kind)
{
    ADD_FAILURE() << "unexpected read of a " << kind;
}

void FieldPlayer::read(bool& value)
{
    if (FieldEvent const* event = next("bool"))
        value = event->text == "true";
}

void FieldPlayer::read(int& value)
{
    // std::stoi throws on text that is no number or does not fit an int; what the recorder writes
    // for an int parses back to the same value.
    if (FieldEvent const* event = next("int"))
        value = std::stoi(event->text);
}

void FieldPlayer::read(unsigned int&)
{
    unexpected("uint");
}

void FieldPlayer::read(long long&)
{
    unexpected("int64");
}

void FieldPlayer::read(unsigned long long&)
{
    unexpected("uint64");
}

void FieldPlayer::read(double&)
{
    unexpected("double");
}

void FieldPlayer::read(std::string&)
{
    unexpected("string");
}

void FieldPlayer::read(Types::String const*&)
{
    unexpected("String");
}

void FieldPlayer::read(Types::Image const*&)
{
    unexpected("Image");
}

// The event is consumed before its text is compared, so a wrong name is reported once and later
// reads stay in step.
void FieldPlayer::read(Serialize::Name const& name)
{
    if (FieldEvent const* event = next("name"))
    {
        EXPECT_EQ(event->text, name.text);
    }
}

void FieldPlayer::read(Serialize::BodyStart const& start)
{
    if (FieldEvent const* event = next("body"))
    {
        EXPECT_EQ(event->text, start.typeName);
    }
}

void FieldPlayer::read(Serialize::BodyEnd const& end)
{
    if (FieldEvent const* event = next("end"))
    {
        EXPECT_EQ(event->text, end.start->typeName);
    }
}

void FieldPlayer::read(Serialize::ObjectRef&)
{
    unexpected("ref");
}

void FieldPlayer::read(Serialize::ArrayStart&)
{
    unexpected("array");
}

void FieldPlayer::read(Serialize::ArrayEnd const&)
{
    unexpected("arrayEnd");
}

void FieldPlayer::read(Serialize::ItemStart const&)
{
    unexpected("item");
}

void FieldPlayer::read(Serialize::ItemEnd const&)
{
    unexpected("itemEnd");
}

Serialize::ISerializer& RecordingSerializer::operator&(Serialize::ISerializable const&)
{
    ADD_FAILURE() << "unexpected nested record";
    return *this;
}

Serialize::ISerializer& RecordingSerializer::operator&(Serialize::ISerializable const*)
{
    ADD_FAILURE() << "unexpected record reference";
    return *this;
}

// The method is const but hands out a writable recorder, which is why that member is mutable. The
// pointer is valid as long as this serializer lives.
Serialize::IFormatter* RecordingSerializer::formatter() const
{
    return &recorder;
}

Serialize::ILogger& RecordingLogger::operator&(Serialize::ISerializable const&)
{
    ADD_FAILURE() << "unexpected nested record";
    return *this;
}

Serialize::ILogger& RecordingLogger::operator&(Serialize::ISerializable const*)
{
    ADD_FAILURE() << "unexpected record reference";
    return *this;
}

Serialize::IFormatter* RecordingLogger::formatter() const
{
    return &recorder;
}

PlayingDeserializer::PlayingDeserializer(std::vector<FieldEvent> events)
    : player(std::move(events))
{
}

Serialize::IDeserializer& PlayingDeserializer::operator&(Serialize::ISerializable&)
{
    ADD_FAILURE() << "unexpected nested record";
    return *this;
}

Serialize::IDeserializer& PlayingDeserializer::operator&(Serialize::ISerializable*&)
{
    ADD_FAILURE() << "unexpected record reference";
    return *this;
}

Serialize::IDeserializer& PlayingDeserializer::operator&(Serialize::ISerializable const*&)
{
    ADD_FAILURE() << "unexpected record reference";
    return *this;
}

Serialize::IParser* PlayingDeserializer::parser() const
{
    return &player;
}
