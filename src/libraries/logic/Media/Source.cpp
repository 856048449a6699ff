/*
 * Gives each kind of clip source its archive name and passes that name, with the record itself, to
 * the shared helpers that write, read and log it.
 */
#include "Media/Source.h"

#include "Effect/Object.h"
#include "Media/Audio.h"
#include "Media/Video.h"

namespace Media {

template <>
char const* Source<Video>::NameInArchive()
{
    return "MediaSourceVideo";
}

template <>
char const* Source<Audio>::NameInArchive()
{
    return "MediaSourceAudio";
}

template <class T>
std::string Source<T>::GetNameInArchive() const
{
    return NameInArchive();
}

template <class T>
void Source<T>::Serialize(::Serialize::ISerializer& serializer) const
{
    ::Serialize::writeBody(serializer, *this, NameInArchive());
}

template <class T>
void Source<T>::Deserialize(::Serialize::IDeserializer& deserializer)
{
    ::Serialize::readBody(deserializer, *this, NameInArchive());
}

template <class T>
void Source<T>::Logging(::Serialize::ILogger& logger) const
{
    ::Serialize::logBody(logger, *this, NameInArchive());
}

// The header declares both instantiations extern, so other code links against the members compiled
// here.
template class Source<Video>;
template class Source<Audio>;

} // namespace Media
