/*
 * Gives the four kinds of preview record their archive names and their serialization entry points.
 * Writing, reading and logging pass the same name to the shared helpers, and a registrator ties
 * that name to a creator that makes an empty record of the kind. The specialised names and the
 * explicit instantiations at the end must cover the same item types.
 */
#include "Preview/Object.h"

#include "Composition/Object.h"
#include "Effect/Object.h"
#include "Import/Object.h"
#include "Media/File.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

namespace Preview {

template <>
char const* Object<Transition::Object>::NameInArchive()
{
    return "TransitionPreview";
}

template <>
char const* Object<Overlay::Preset>::NameInArchive()
{
    return "OverlayPreview";
}

template <>
char const* Object<Effect::Object>::NameInArchive()
{
    return "EffectPreview";
}

template <>
char const* Object<Import::Object>::NameInArchive()
{
    return "ImportPreview";
}

template <class T>
std::string Object<T>::GetNameInArchive() const
{
    return NameInArchive();
}

template <class T>
void Object<T>::Serialize(::Serialize::ISerializer& serializer) const
{
    ::Serialize::writeBody(serializer, *this, NameInArchive());
}

template <class T>
void Object<T>::Deserialize(::Serialize::IDeserializer& deserializer)
{
    ::Serialize::readBody(deserializer, *this, NameInArchive());
}

template <class T>
void Object<T>::Logging(::Serialize::ILogger& logger) const
{
    ::Serialize::logBody(logger, *this, NameInArchive());
}

template <class T>
::Serialize::ISerializable* Object<T>::Creator::CreateObject() const
{
    return new Object<T>;
}

// Each instantiation below defines one registrator. It runs during static initialisation, so
// NameInArchive must not depend on other static objects; returning a literal keeps to that.
template <class T>
::Serialize::Registrator Object<T>::s_registrator(Object<T>::NameInArchive(), new Object<T>::Creator);

} // namespace Preview

template class Preview::Object<Transition::Object>;
template class Preview::Object<Overlay::Preset>;
template class Preview::Object<Effect::Object>;
template class Preview::Object<Import::Object>;
