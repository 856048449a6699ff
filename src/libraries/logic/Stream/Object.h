#pragma once

#include "Media/Audio.h"
#include "Media/Video.h"
#include "Task/Object.h"

#include "serialize/Record.h"

#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <type_traits>

namespace Stream {

// A consumer's request for the decoded stream of a format record and, once a provider has
// answered, the holder of that stream. The consumer owns the memory; the provider that
// serves `source` owns the record in the message framework's sense and fills it in.
// Instantiated for Media::Video with IStreamVideo and Media::Audio with IStreamAudio.
template <class T, class IStreamT>
class Object : public Serialize::ISerializable
{
public:
    struct Creator : ::Serialize::BaseCreator
    {
        ::Serialize::ISerializable* CreateObject() const override
        {
            return new Object;
        }
    };

    // "StreamObjectVideo" or "StreamObjectAudio".
    static char const* NameInArchive();

    Object() = default;
    // A copy holds new references on both streams and has an id of its own; assignment
    // keeps the target's id.
    Object(Object const&) = default;
    Object& operator=(Object const&) = default;
    ~Object() override = default;

    std::string GetNameInArchive() const override
    {
        return NameInArchive();
    }

    void Serialize(::Serialize::ISerializer& serializer) const override
    {
        ::Serialize::writeBody(serializer, *this, NameInArchive());
    }

    void Deserialize(::Serialize::IDeserializer& deserializer) override
    {
        ::Serialize::readBody(deserializer, *this, NameInArchive());
    }

    void Logging(::Serialize::ILogger& logger) const override
    {
        ::Serialize::logBody(logger, *this, NameInArchive());
    }

    // Streams live only as long as the run: archives carry the object frame alone, the log
    // shows the fields.
    template <class Archive, class Self>
    static void InteractionWithArchive([[maybe_unused]] Archive& archive, [[maybe_unused]] Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
        {
            archive & Serialize::Name("source") & self.source
                    & Serialize::Name("impl") & self.impl.get()
                    & Serialize::Name("preview") & self.preview.get()
                    & Serialize::Name("previewTime") & self.previewTime
                    & Serialize::Name("wantsPreview") & self.wantsPreview
                    & Serialize::Name("coverWidth") & self.coverWidth
                    & Serialize::Name("coverHeight") & self.coverHeight
                    & Serialize::Name("isAvailable") & self.isAvailable
                    & Serialize::Name("isUsing") & self.isUsing
                    & Serialize::Name("isPlaying") & self.isPlaying
                    & Serialize::Name("version") & self.version;
        }
    }

    // Consumers flip isUsing and isPlaying and providers isAvailable often; those changes alone
    // are logged one level quieter.
    static bool isSignificantChange(Object const* old, Object const* now)
    {
        return old->source != now->source || old->impl != now->impl || old->preview != now->preview
            || old->previewTime != now->previewTime || old->coverWidth != now->coverWidth
            || old->coverHeight != now->coverHeight || old->version != now->version;
    }

    // The format record whose stream is wanted; providers decide by it whether a request is
    // theirs.
    T const* source = nullptr;
    // Set by the consumer: whether it reads from the stream itself or only needs to know it.
    bool isUsing = false;
    // Set by the consumer while its player plays the stream: the provider then asks for no
    // stream ahead of need and makes no preview, and leaves those until the play stops, so that
    // the play keeps the processors.
    bool isPlaying = false;
    // The stream, filled by the provider.
    boost::intrusive_ptr<IStreamT> impl;
    // A preview stream of the same source for previewTime, null when the provider has none.
    boost::intrusive_ptr<IStreamT> preview;
    // Set by the consumer: the time of the wanted preview, in microseconds.
    long long previewTime = 0;
    // Set by the consumer before its request: whether it wants that preview at all. An export
    // shows none: its requests leave the previews to the consumers that show them.
    bool wantsPreview = true;
    // Set by the consumer of a video that needs only a small picture: a still picture may be
    // decoded at a reduced scale whose upright picture still covers coverWidth x coverHeight.
    // 0 x 0, the default, asks for full size, as editing and export need it.
    unsigned coverWidth = 0;
    unsigned coverHeight = 0;
    // Set by the consumer before its request: how soon its reader needs the stream, which its
    // decoding task takes. Urgent (a player's pieces at its play head) has the decoding go before
    // other waiting work; Background (a stream wanted ahead of need, for its preview) has it done
    // behind all others.
    using Priority = Task::Object::Priority;
    Priority priority = Task::Object::Normal;
    // Set by the provider: whether this consumer may use the stream in impl.
    bool isAvailable = false;
    // Raised by the provider with every new stream in impl, so consumers notice a replacement.
    long long version = 0;
};

template <>
char const* Object<Media::Video, Zanvel::Proc::IStreamVideo>::NameInArchive();

template <>
char const* Object<Media::Audio, Zanvel::Proc::IStreamAudio>::NameInArchive();

} // namespace Stream
