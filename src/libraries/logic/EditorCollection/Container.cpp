/*
 * Gives each of the five container kinds an archive name and forwards saving, loading and logging
 * to the shared record helpers under that name. Each kind also has a registrator, built from the
 * same name and a Creator that makes an empty container.
 */
#include "EditorCollection/Container.h"

#include "Effect/Object.h"
#include "Import/Object.h"
#include "Media/File.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

namespace EditorCollection {

// NameInArchive has no general definition, so a further item type needs its own specialization,
// declared in the header before use.
template <>
char const* Container<Transition::Object>::NameInArchive()
{
    return "TransitionCollection";
}

template <>
char const* Container<Overlay::Preset>::NameInArchive()
{
    return "OverlayCollection";
}

template <>
char const* Container<Effect::Object>::NameInArchive()
{
    return "EffectCollection";
}

template <>
char const* Container<Import::Object>::NameInArchive()
{
    return "ImportCollection";
}

template <>
char const* Container<Media::File>::NameInArchive()
{
    return "FileCollection";
}

template <class T>
std::string Container<T>::GetNameInArchive() const
{
    return NameInArchive();
}

template <class T>
void Container<T>::Serialize(::Serialize::ISerializer& serializer) const
{
    ::Serialize::writeBody(serializer, *this, NameInArchive());
}

template <class T>
void Container<T>::Deserialize(::Serialize::IDeserializer& deserializer)
{
    ::Serialize::readBody(deserializer, *this, NameInArchive());
}

template <class T>
void Container<T>::Logging(::Serialize::ILogger& logger) const
{
    ::Serialize::logBody(logger, *this, NameInArchive());
}

template <class T>
::Serialize::ISerializable* Container<T>::Creator::CreateObject() const
{
    return new Container<T>;
}

// The name can be asked for during static initialization, as NameInArchive returns a literal and
// reads no other static object.
template <class T>
::Serialize::Registrator Container<T>::s_registrator(Container<T>::NameInArchive(), new Container<T>::Creator);

} // namespace EditorCollection

// These stand below the definitions because an explicit instantiation covers only members defined
// before it.
template class EditorCollection::Container<Transition::Object>;
template class EditorCollection::Container<Overlay::Preset>;
template class EditorCollection::Container<Effect::Object>;
template class EditorCollection::Container<Import::Object>;
template class EditorCollection::Container<Media::File>;
