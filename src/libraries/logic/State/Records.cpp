/*
 * Gives the three state records of a timeline their archive names and the member functions through
 * which they are written, read, logged and created. One macro stamps out the same set of
 * specializations for each record, so the three can differ only in class and name. Writing,
 * reading and logging each pass the record and its name to a shared body function. The records'
 * field lists act only for a logger, so an archived record brings back no field values.
 * Registration happens during static initialization, when each registrator receives the name and a
 * newly allocated creator.
 */
#include "State/ExportState.h"
#include "State/LoadState.h"
#include "State/Object.h"

#include "Timeline/Object.h"

namespace State {

// The archive side of a state record of a timeline: its name, creator and registration, and
// the bodies that its field list drives.
#define STATE_DEFINE_RECORD(Record, archiveName)                                                       \
    template <>                                                                                        \
    char const* Record<Timeline::Object>::NameInArchive()                                              \
    {                                                                                                  \
        return archiveName;                                                                            \
    }                                                                                                  \
    template <>                                                                                        \
    std::string Record<Timeline::Object>::GetNameInArchive() const                                     \
    {                                                                                                  \
        return NameInArchive();                                                                        \
    }                                                                                                  \
    template <>                                                                                        \
    void Record<Timeline::Object>::Serialize(::Serialize::ISerializer& serializer) const               \
    {                                                                                                  \
        ::Serialize::writeBody(serializer, *this, NameInArchive());                                    \
    }                                                                                                  \
    template <>                                                                                        \
    void Record<Timeline::Object>::Deserialize(::Serialize::IDeserializer& deserializer)               \
    {                                                                                                  \
        ::Serialize::readBody(deserializer, *this, NameInArchive());                                   \
    }                                                                                                  \
    template <>                                                                                        \
    void Record<Timeline::Object>::Logging(::Serialize::ILogger& logger) const                         \
    {                                                                                                  \
        ::Serialize::logBody(logger, *this, NameInArchive());                                          \
    }                                                                                                  \
    template <>                                                                                        \
    ::Serialize::ISerializable* Record<Timeline::Object>::Creator::CreateObject() const                \
    {                                                                                                  \
        return new Record<Timeline::Object>;                                                           \
    }                                                                                                  \
    template <>                                                                                        \
    ::Serialize::Registrator Record<Timeline::Object>::s_registrator(archiveName,                      \
                                                                     new Record<Timeline::Object>::Creator);

// Each use passes the bare template name, as it expands inside this namespace, and one string that
// serves both NameInArchive and the registrator, so the name written and the name registered can
// not drift apart. The string need not match the class: Object goes by "State". For LoadState the
// expansion returns "LoadState" as the name, and its creator returns a default record with a null
// path, false flags and an empty path map. A further record needs its own use here, and its header
// must declare the NameInArchive specialization, as these three do, so that other sources do not
// instantiate the general one.
STATE_DEFINE_RECORD(Object, "State")
STATE_DEFINE_RECORD(LoadState, "LoadState")
STATE_DEFINE_RECORD(ExportState, "ExportState")

} // namespace State
