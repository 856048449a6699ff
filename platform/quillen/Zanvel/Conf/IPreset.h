#pragma once

#include "Zanvel/Core/Property.h"
#include "Zanvel/IRefCountable.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace Zanvel {
namespace Conf {

// An export preset: its identifier, the tags (groups) it is listed under, the property set of
// its file format and its streams, each a type and a property set keyed by the filters that
// make it (KEY_FILTER_VIDEO_CODEC, the resizer's and frame-rate filter's class ids, ...).
//
// A preset is read from a property tree with the children "id" (string), "tags" (strings),
// "disabled" (boolean, optional), KEY_FORMAT (the file format) and "streams" (each with a
// "type" and the stream's keyed property sets).
class IPreset : public IRefCountable
{
public:
    static inline std::string const STREAM_TYPE_VIDEO = "video";
    static inline std::string const STREAM_TYPE_AUDIO = "audio";
    static inline std::string const KEY_FILTER_VIDEO_CODEC = "FilterVideoCodec";
    static inline std::string const KEY_FILTER_AUDIO_CODEC = "FilterAudioCodec";
    static inline std::string const KEY_FORMAT = "Format";
    static inline std::string const KEY_ID = "id";
    static inline std::string const KEY_TAGS = "tags";
    static inline std::string const KEY_DISABLED = "disabled";
    static inline std::string const KEY_STREAMS = "streams";
    static inline std::string const KEY_STREAM_TYPE = "type";

    struct Stream
    {
        std::string type;
        Core::Property properties;
    };

    // Null when the tree is no preset (no identifier, or parts of the wrong kind).
    static boost::intrusive_ptr<IPreset const> FromProperty(Core::Property const& tree);

    virtual std::string const& GetId() const = 0;
    virtual std::vector<std::string> const& GetTags() const = 0;
    virtual bool IsDisabled() const = 0;
    virtual Core::Property const& GetFormatFileProperties() const = 0;
    virtual std::vector<Stream> const& GetStreams() const = 0;

    // The first stream of the type, or null.
    Stream const* FindStream(std::string const& type) const;
};

} // namespace Conf
} // namespace Zanvel
