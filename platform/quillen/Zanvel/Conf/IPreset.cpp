/*
 * Turns a property tree into a read-only export preset and finds streams in it by type.
 * FromProperty checks the identifier and format first, then fills a PresetImpl and returns it as a
 * pointer to const. A tag or stream of the wrong kind rejects the whole preset, while a "disabled"
 * child of the wrong kind is merely ignored.
 */
#include "Zanvel/Conf/IPreset.h"

#include "Zanvel/Conf/Properties.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Conf {

namespace {

class PresetImpl final : public RefCounted<IPreset>
{
public:
    std::string const& GetId() const override { return id; }
    std::vector<std::string> const& GetTags() const override { return tags; }
    bool IsDisabled() const override { return disabled; }
    Core::Property const& GetFormatFileProperties() const override { return format; }
    std::vector<Stream> const& GetStreams() const override { return streams; }

    std::string id;
    std::vector<std::string> tags;
    bool disabled = false;
    Core::Property format;
    std::vector<Stream> streams;
};

bool presetHasStringChild(Core::Property const& tree, std::string const& key)
{
    return ChildExists(tree, key) && GetChild(tree, key).IsString();
}

bool readPresetStream(Core::Property const& tree, IPreset::Stream& stream)
{
    if (!presetHasStringChild(tree, IPreset::KEY_STREAM_TYPE))
        return false;
    stream.type = GetChild(tree, IPreset::KEY_STREAM_TYPE).GetString();
    // Keeps the whole stream tree, its "type" child included, so the filter keys are direct
    // children of the stored properties.
    stream.properties = tree;
    return true;
}

} // namespace

boost::intrusive_ptr<IPreset const> IPreset::FromProperty(Core::Property const& tree)
{
    // The order matters: GetChild throws on a missing child, so existence and kind are tested
    // before the value is read. The format only has to exist.
    if (!presetHasStringChild(tree, KEY_ID) || GetChild(tree, KEY_ID).GetString().empty() || !ChildExists(tree, KEY_FORMAT))
        return nullptr;
    // Owned by the pointer from the start, so the early null returns below release a half-filled
    // preset.
    boost::intrusive_ptr<PresetImpl> preset(new PresetImpl);
    preset->id = GetChild(tree, KEY_ID).GetString();
    preset->format = GetChild(tree, KEY_FORMAT);
    if (ChildExists(tree, KEY_DISABLED) && GetChild(tree, KEY_DISABLED).IsBool())
        preset->disabled = GetChild(tree, KEY_DISABLED).GetBool();
    if (ChildExists(tree, KEY_TAGS))
    {
        Core::Property const& tags = GetChild(tree, KEY_TAGS);
        // Missing tags and an empty list both leave the preset without tags, which is accepted.
        for (std::size_t index = 0; index < tags.Count(); ++index)
        {
            if (!tags[index].IsString())
                return nullptr;
            preset->tags.push_back(tags[index].GetString());
        }
    }
    if (ChildExists(tree, KEY_STREAMS))
    {
        Core::Property const& streams = GetChild(tree, KEY_STREAMS);
        for (std::size_t index = 0; index < streams.Count(); ++index)
        {
            Stream stream;
            if (!readPresetStream(streams[index], stream))
                return nullptr;
            preset->streams.push_back(std::move(stream));
        }
    }
    return preset;
}

IPreset::Stream const* IPreset::FindStream(std::string const& type) const
{
    // The result points into the preset's own list, so it must not outlive the preset.
    for (Stream const& stream : GetStreams())
    {
        if (stream.type == type)
            return &stream;
    }
    return nullptr;
}

} // namespace Conf
} // namespace Zanvel
