#pragma once

#include "Message/Types/Messages.h"
#include "serialize/ILogger.h"
#include "serialize/ISerializable.h"

#include <ostream>
#include <type_traits>

namespace Message {
namespace Types {
namespace Details {

// Records are dumped by the serialization logger; values that are not serializable records
// (shared strings and images) by the hash of their address.
template <class T>
constexpr bool isRecord = std::is_base_of_v<Serialize::ISerializable, T>;

template <class T>
void fullDump(std::ostream& stream, T const* record)
{
    if constexpr (isRecord<T>)
        Serialize::ILogger::fullDump(stream, static_cast<Serialize::ISerializable const*>(record));
    else
        Serialize::ILogger::hashDump(stream, static_cast<void const*>(record));
}

template <class T>
void hashDump(std::ostream& stream, T const* record)
{
    if constexpr (isRecord<T>)
        Serialize::ILogger::hashDump(stream, static_cast<Serialize::ISerializable const*>(record));
    else
        Serialize::ILogger::hashDump(stream, static_cast<void const*>(record));
}

} // namespace Details

// The log texts of the messages: a word and the dumps of the records, without a separator
// of their own.

template <class T>
std::ostream& operator<<(std::ostream& stream, Message<T> const& message)
{
    stream << "message";
    Details::hashDump(stream, message.target);
    return stream;
}

template <class T>
std::ostream& operator<<(std::ostream& stream, Add<T> const& message)
{
    stream << "add";
    Details::fullDump(stream, message.target);
    return stream;
}

template <class T>
std::ostream& operator<<(std::ostream& stream, Change<T> const& message)
{
    stream << "change";
    Details::hashDump(stream, message.target);
    Details::fullDump(stream, message.value);
    return stream;
}

template <class T>
std::ostream& operator<<(std::ostream& stream, Remove<T> const& message)
{
    stream << "remove";
    Details::fullDump(stream, message.target);
    return stream;
}

template <class T>
std::ostream& operator<<(std::ostream& stream, Added<T> const& message)
{
    stream << "added";
    Details::fullDump(stream, message.target);
    return stream;
}

// The new state only: the old value is not printed.
template <class T>
std::ostream& operator<<(std::ostream& stream, Changed<T> const& message)
{
    stream << "changed";
    Details::fullDump(stream, message.target);
    return stream;
}

template <class T>
std::ostream& operator<<(std::ostream& stream, Removed<T> const& message)
{
    stream << "removed";
    Details::fullDump(stream, message.target);
    return stream;
}

} // namespace Types
} // namespace Message
