#include "State/ExportState.h"
#include "State/LoadState.h"
#include "State/Object.h"

#include "Timeline/Object.h"

namespace State {

template <>
char const* Object<Timeline::Object>::NameInArchive()
{
    return "State";
}

template <>
char const* LoadState<Timeline::Object>::NameInArchive()
{
    return "LoadState";
}

template <>
char const* ExportState<Timeline::Object>::NameInArchive()
{
    return "ExportState";
}

template <>
::Serialize::Registrator Object<Timeline::Object>::s_registrator(Object<Timeline::Object>::NameInArchive(),
                                                                 new Object<Timeline::Object>::Creator);

template <>
::Serialize::Registrator LoadState<Timeline::Object>::s_registrator(LoadState<Timeline::Object>::NameInArchive(),
                                                                    new LoadState<Timeline::Object>::Creator);

template <>
::Serialize::Registrator ExportState<Timeline::Object>::s_registrator(
    ExportState<Timeline::Object>::NameInArchive(), new ExportState<Timeline::Object>::Creator);

} // namespace State
