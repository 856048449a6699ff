/*
 * Keeps the user's choice of an export preset and works out the frame, frame rate, sound format
 * and bit rate that this preset gives for a project. The choice is a tag, a preset identifier and
 * a remembered index per tag; presetSelected updates it from the combo box, while load and commit
 * exchange the tag and the identifier with the settings. The format questions read the selected
 * preset's property tree, fill what it leaves open from the project and let the codec's and the
 * container's helpers adjust the result.
 */
#include "Export/PresetProvider.h"

#include "Media/Audio.h"
#include "Media/Video.h"
#include "Settings/Settings.h"

#include "Zanvel/Conf/Bitrates.h"
#include "Zanvel/Conf/DataHelper.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Conf/LayoutRecord.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Conf/SampleFmtRecord.h"
#include "Zanvel/Proc/IFilterResample.h"
#include "Zanvel/Proc/IFilterResize.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"
#include "Zanvel/Util/StringConversion.h"

#include <QComboBox>

#include <boost/integer/common_factor.hpp>

namespace Export {

namespace {

using Zanvel::Conf::ChildExists;
using Zanvel::Conf::GetChild;
using Zanvel::Conf::IFormatCodec;
using Zanvel::Conf::IFormatCodecAudio;
using Zanvel::Conf::IFormatCodecVideo;
using Zanvel::Conf::IPreset;
using Zanvel::Conf::SetChild;
using Zanvel::Core::Property;

// An empty property set stands in for a missing child.
Property const& presetChildOrEmpty(Property const& tree, std::string const& key)
{
    // Static, because a reference to it is returned. Calls can therefore be nested, as in
    // sampleInfoPre: a missing outer child gives the empty set, in which the inner key is missing
    // too.
    static Property const empty;
    return ChildExists(tree, key) ? GetChild(tree, key) : empty;
}

std::string presetString(Property const& tree, std::string const& key)
{
    Property const& child = presetChildOrEmpty(tree, key);
    return child.IsString() ? child.GetString() : std::string();
}

// The fallback also replaces a child that is not an integer. sampleInfoPre passes -1 to mark an
// open sample rate, while presetHasSAISettings passes 0 so that a missing rate is not taken for
// -1.
long long presetInt(Property const& tree, std::string const& key, long long fallback)
{
    Property const& child = presetChildOrEmpty(tree, key);
    return child.IsInt() ? child.GetInt() : fallback;
}

std::string translatePresetText(std::string const& key)
{
    Zanvel::Core::Localizer const localizer = GetLocalizer();
    return localizer.manager->Translate(key, localizer.domain);
}

Zanvel::Conf::ChannelLayout layoutNamed(std::string const& name)
{
    for (Zanvel::Conf::LayoutRecord const& record : Zanvel::Conf::LayoutRecord::All())
    {
        // Records without a name are skipped, or the empty string that presetString gives for a
        // missing child would match one of them instead of ending in CH_LAYOUT_UNKNOWN.
        if (!record.ffmpegName.empty() && record.ffmpegName == name)
            return record.layout;
    }
    return Zanvel::Conf::CH_LAYOUT_UNKNOWN;
}

Zanvel::Conf::SampleFormats sampleFormatNamed(std::string const& name)
{
    for (Zanvel::Conf::SampleFmtRecord const& record : Zanvel::Conf::SampleFmtRecord::All())
    {
        if (!record.ffmpegName.empty() && record.ffmpegName == name)
            return record.format;
    }
    return Zanvel::Conf::SAMPLE_FMT_NONE;
}

// Changes the properties in place. The container's helper comes second, so it works on values that
// the codec's helper has already adjusted.
void adjustCodecProperties(Property& properties, std::string const& kind, std::string const& codecId,
                           std::string const& container)
{
    Zanvel::Conf::CreateDataHelper(kind, codecId)->Adjust(properties);
    Zanvel::Conf::CreateDataHelper(IPreset::KEY_FORMAT, container)->Adjust(properties);
}

double qualityFactor(Quality quality)
{
    switch (quality)
    {
    case Better:
        return 5.0;
    case Best:
        return 8.0;
    case Good:
        break;
    }
    return 1.0;
}

} // namespace

// Negative values become 0 before the cast, since -1 would otherwise turn into 4294967295.
Zanvel::Conf::FrameInfo reducedFrame(Media::Video const& video)
{
    Zanvel::Conf::FrameInfo frame;
    frame.width = static_cast<std::uint32_t>(std::max(0, video.width));
    frame.height = static_cast<std::uint32_t>(std::max(0, video.height));
    frame.aspectX = static_cast<std::uint32_t>(std::max(0, video.aspectX));
    frame.aspectY = static_cast<std::uint32_t>(std::max(0, video.aspectY));
    // An aspect with a zero term stays as it is, which also keeps the divisor from being 0. For
    // 40:30 the divisor is 10 and the result 4:3.
    if (frame.aspectX != 0 && frame.aspectY != 0)
    {
        std::uint32_t const divisor = boost::integer::gcd(frame.aspectX, frame.aspectY);
        frame.aspectX /= divisor;
        frame.aspectY /= divisor;
    }
    return frame;
}

Zanvel::Core::Localizer GetLocalizer()
{
    return Zanvel::Core::GetLocalizationManagerForDomain("editorPresets");
}

// Loads the presets but selects none: presetId stays empty until load or an entry of the combo box
// sets it. The tags have to be ordered before the first one becomes the current tag.
PresetProvider::PresetProvider(QObject* parent)
    : QObject(parent)
{
    boost::intrusive_ptr<Zanvel::ClientAPI::PresetOrderer> const orderer
        = Zanvel::ClientAPI::PresetOrderer::Create(Zanvel::ioPath(Settings::presetOrderFilePath()));
    storage = Zanvel::ClientAPI::PresetStorage::Create();
    storage->SetFilterDisabledPresets(false);
    storage->LoadPresets(Zanvel::ioPath(Settings::presetFilePath()), Zanvel::ioPath(""));
    storage->SetPresetOrderer(orderer);
    tags = storage->GetTags();
    orderer->OrderTags(tags);
    // Without presets there is no tag: the combo box stays empty and no preset is selected.
    if (!tags.empty())
        tag = tags.front();
    for (std::string const& each : tags)
        indexes[each] = 0;
}

PresetProvider::~PresetProvider() = default;

// The old box is disconnected so that it can no longer change the choice, and a null box only
// detaches. A new box is connected before load, which relies on the signal when it selects an
// entry.
void PresetProvider::setComboBox(QComboBox* box)
{
    if (comboBox)
        disconnect(comboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &PresetProvider::presetSelected);
    comboBox = box;
    if (!box)
        return;
    connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &PresetProvider::presetSelected);
    load();
}

void PresetProvider::fillComboBox()
{
    if (!comboBox)
        return;
    // Clearing the box and adding its first item change the current index. Unblocked, the slot
    // would store 0 for the tag before the remembered index is read below, and a tag left at entry
    // 3 would come back at entry 0.
    bool const blocked = comboBox->blockSignals(true);
    comboBox->clear();
    std::vector<boost::intrusive_ptr<IPreset const>> presets;
    storage->GetPresetsByTag(tag, presets);
    for (boost::intrusive_ptr<IPreset const> const& each : presets)
    {
        std::string const& id = each->GetId();
        comboBox->addItem(Zanvel::Util::fromUtf8(translatePresetText(id)), QVariant(Zanvel::Util::fromUtf8(id)));
    }
    comboBox->setCurrentIndex(indexes.value(tag, 0));
    comboBox->blockSignals(blocked);
    // Called directly, since the blocked box sent no signal. For a tag without presets the item
    // data is empty, and presetId becomes empty with it.
    presetSelected(indexes.value(tag, 0));
}

void PresetProvider::presetSelected(int index)
{
    if (index < 0 || !comboBox)
        return;
    presetId = Zanvel::Util::toUtf8(comboBox->itemData(index).toString());
    indexes[tag] = index;
    emit presetChanged();
}

// Restores the tag and the preset saved by commit. fillComboBox overwrites presetId with the entry
// remembered for the tag, so the saved identifier is put in after it. Without a combo box the
// saved tag and identifier are still taken over.
void PresetProvider::load()
{
    std::string const group = Settings::lastUsedPresetGroup();
    if (!group.empty())
        tag = group;
    fillComboBox();
    std::string const id = Settings::lastUsedPresetId();
    if (!id.empty())
        presetId = id;
    if (!comboBox)
        return;
    // The search goes by identifier, as the visible text is localized. Qt sends no signal if the
    // entry found is already the current one, which is why presetId is set beforehand.
    int const found = comboBox->findData(QVariant(Zanvel::Util::fromUtf8(presetId)), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    comboBox->setCurrentIndex(found >= 0 ? found : 0);
}

// Without a selected preset nothing is written, so the choice saved earlier survives.
void PresetProvider::commit()
{
    if (presetId.empty())
        return;
    Settings::setLastUsedPresetGroup(tag);
    Settings::setLastUsedPresetId(presetId);
}

void PresetProvider::selectTag(std::string const& newTag)
{
    tag = newTag;
    fillComboBox();
}

QString PresetProvider::localizeTag(std::string const& tagToLocalize)
{
    return Zanvel::Util::fromUtf8(translatePresetText(tagToLocalize));
}

void PresetProvider::setQuality(Quality newQuality)
{
    if (newQuality == quality)
        return;
    quality = newQuality;
    emit qualityChanged();
}

boost::intrusive_ptr<IPreset const> PresetProvider::preset() const
{
    if (presetId.empty())
        return nullptr;
    return storage->GetPreset(presetId);
}

bool PresetProvider::presetHasStream(std::string const& type) const
{
    boost::intrusive_ptr<IPreset const> const selected = preset();
    return selected && selected->FindStream(type) != nullptr;
}

bool PresetProvider::videoExists(Media::Video const* video) const
{
    return video && presetHasStream(IPreset::STREAM_TYPE_VIDEO);
}

bool PresetProvider::audioExists(Media::Audio const* audio) const
{
    return audio && presetHasStream(IPreset::STREAM_TYPE_AUDIO);
}

Property const& PresetProvider::presetVideoStream() const
{
    // The preset lives in the storage, so the reference outlasts this pointer.
    return preset()->FindStream(IPreset::STREAM_TYPE_VIDEO)->properties;
}

Property const& PresetProvider::presetAudioStream() const
{
    return preset()->FindStream(IPreset::STREAM_TYPE_AUDIO)->properties;
}

std::string PresetProvider::container() const
{
    boost::intrusive_ptr<IPreset const> const selected = preset();
    return selected ? presetString(selected->GetFormatFileProperties(), Zanvel::Conf::IFormatFile::TAG_CONTAINER) : std::string();
}

Zanvel::Conf::FrameInfo PresetProvider::frameInfo(Media::Video const* video) const
{
    Zanvel::Proc::SettingsResizer const resizer
        = Zanvel::Proc::IFilterResize::Property2Settings(presetChildOrEmpty(presetVideoStream(), Zanvel::Proc::IFilterResize::CLASS_ID));
    return resizer.GetOutputFrameSize(reducedFrame(*video));
}

// Sets the frame, codec, frame rate and bit rate first and adjusts them last, so that the helpers
// see the full set. frameRate and bitrate read their answers from this result and not from the
// preset itself.
boost::intrusive_ptr<IFormatCodecVideo> PresetProvider::formatCodec(Media::Video const* video) const
{
    Property const& settings = presetVideoStream();
    Property const& codecSettings = presetChildOrEmpty(settings, IPreset::KEY_FILTER_VIDEO_CODEC);
    std::string const codecId = presetString(codecSettings, IFormatCodec::TAG_CODEC_ID);
    Property const& rateSettings = presetChildOrEmpty(settings, Zanvel::Proc::SettingsFilterFrameRate::CLASS_ID);
    Zanvel::Conf::Ratio fps{1, 1};
    if (ChildExists(rateSettings, IFormatCodecVideo::TAG_FPS))
        fps = Zanvel::Conf::GetRatio(GetChild(rateSettings, IFormatCodecVideo::TAG_FPS));

    boost::intrusive_ptr<IFormatCodecVideo> codec = IFormatCodecVideo::Create();
    codec->SetFrameInfo(frameInfo(video));
    SetChild(codec->GetProperties(), IFormatCodec::TAG_CODEC_ID).SetString(codecId);
    // Equal terms, or a term not above 0, mean that the preset leaves the rate open. A preset with
    // 25/1 keeps it; one with 1/1, or without a rate, takes the project's, for example 30000/1001.
    if (fps.num == fps.den || fps.num <= 0 || fps.den <= 0)
        codec->SetFrameRate(video->frameRateN, video->frameRateD);
    else
        Zanvel::Conf::SetRatio(SetChild(codec->GetProperties(), IFormatCodecVideo::TAG_FPS), fps);
    SetChild(codec->GetProperties(), IFormatCodec::TAG_BITRATE).SetInt(presetInt(codecSettings, IFormatCodec::TAG_BITRATE, 0));
    Property adjusted = codec->GetProperties();
    adjustCodecProperties(adjusted, IPreset::KEY_FILTER_VIDEO_CODEC, codecId, container());
    codec->GetProperties() = adjusted;
    return codec;
}

// Gives the rate after the adjustments of formatCodec. The fallback keeps a denominator of 0 from
// boost::rational, which would throw. The result is in lowest terms: 50/2 comes back as 25/1.
boost::rational<long long> PresetProvider::frameRate(Media::Video const* video) const
{
    boost::intrusive_ptr<IFormatCodecVideo> const codec = formatCodec(video);
    Zanvel::Conf::Ratio const fps = Zanvel::Conf::GetRatio(GetChild(codec->GetProperties(), IFormatCodecVideo::TAG_FPS));
    if (fps.num <= 0 || fps.den <= 0)
        return {30000, 1001};
    return {fps.num, fps.den};
}

Zanvel::Conf::SampleInfo PresetProvider::sampleInfoPre(Media::Audio const* audio) const
{
    Property const& resample = presetChildOrEmpty(presetChildOrEmpty(presetAudioStream(), Zanvel::Proc::IFilterResample::CLASS_ID),
                                            Zanvel::Proc::IResample::CLASS_ID);
    Zanvel::Conf::SampleInfo info;
    // These values mark the fields as open. The layout and the sample rate still hold such a
    // marker below if the preset names none, and ReplaceDefaultsForm is then given the project's
    // values for them.
    info.Init(static_cast<Zanvel::Conf::SampleFormats>(-1), -1, Zanvel::Conf::CH_LAYOUT_UNKNOWN);
    info.channelLayout = layoutNamed(presetString(resample, IFormatCodecAudio::TAG_LAYOUT));
    info.sampleRate = static_cast<std::int32_t>(presetInt(resample, IFormatCodecAudio::TAG_SAMPLE_RATE, -1));
    info.sampleFormat = Zanvel::Conf::SampleFmtRecord::Find(static_cast<Zanvel::Conf::SampleFormats>(audio->sampleFormat)).format;
    // An entry in the preset replaces the project's sample format even if its name is unknown; the
    // format is then SAMPLE_FMT_NONE.
    if (ChildExists(resample, IFormatCodecAudio::TAG_SAMPLE_FORMAT))
        info.sampleFormat = sampleFormatNamed(presetString(resample, IFormatCodecAudio::TAG_SAMPLE_FORMAT));
    Zanvel::Conf::SampleInfo project;
    project.Init(info.sampleFormat, audio->sampleRate, static_cast<Zanvel::Conf::ChannelLayout>(audio->channelLayout));
    info.ReplaceDefaultsForm(project);
    return info;
}

boost::intrusive_ptr<IFormatCodecAudio> PresetProvider::formatCodec(Media::Audio const* audio) const
{
    Property const& codecSettings = presetChildOrEmpty(presetAudioStream(), IPreset::KEY_FILTER_AUDIO_CODEC);
    std::string const codecId = presetString(codecSettings, IFormatCodec::TAG_CODEC_ID);
    Zanvel::Conf::SampleInfo const info = sampleInfoPre(audio);

    boost::intrusive_ptr<IFormatCodecAudio> codec = IFormatCodecAudio::Create();
    codec->SetChannelLayout(info.channelLayout);
    SetChild(codec->GetProperties(), IFormatCodecAudio::TAG_SAMPLE_RATE).SetInt(info.sampleRate);
    codec->SetSampleFormat(info.sampleFormat);
    SetChild(codec->GetProperties(), IFormatCodec::TAG_CODEC_ID).SetString(codecId);
    SetChild(codec->GetProperties(), IFormatCodec::TAG_BITRATE).SetInt(presetInt(codecSettings, IFormatCodec::TAG_BITRATE, 0));
    Property adjusted = codec->GetProperties();
    adjustCodecProperties(adjusted, IPreset::KEY_FILTER_AUDIO_CODEC, codecId, container());
    codec->GetProperties() = adjusted;
    return codec;
}

// Reads the values back from the adjusted codec, so they can differ from those of sampleInfoPre. A
// sample rate not stored as an integer becomes 0.
Zanvel::Conf::SampleInfo PresetProvider::sampleInfo(Media::Audio const* audio) const
{
    boost::intrusive_ptr<IFormatCodecAudio> const codec = formatCodec(audio);
    Zanvel::Conf::SampleInfo info;
    info.channelLayout = Zanvel::Conf::LayoutRecord::Find(codec->GetChannelLayout()).layout;
    info.sampleRate = static_cast<std::int32_t>(presetInt(codec->GetProperties(), IFormatCodecAudio::TAG_SAMPLE_RATE, 0));
    info.sampleFormat = Zanvel::Conf::SampleFmtRecord::Find(codec->GetSampleFormat()).format;
    return info;
}

Zanvel::ClientAPI::BitrateRange PresetProvider::bitrate(Media::Video const* video) const
{
    if (!videoExists(video))
        return {};
    long long const rate = Zanvel::Conf::GetDefaultVideoBitrate(*formatCodec(video));
    // Both ends start at the default rate for the adjusted codec. With a default of 4000000, the
    // factor for Better leads to 20000000 and the one for Best to 32000000.
    Zanvel::ClientAPI::BitrateRange range{rate, rate};
    range *= qualityFactor(quality);
    return range;
}

Zanvel::ClientAPI::BitrateRange PresetProvider::bitrate(Media::Audio const* audio) const
{
    if (!audioExists(audio))
        return {};
    // A copy and not a reference, because the pointer returned by formatCodec is released at the
    // end of this statement.
    Property const properties = formatCodec(audio)->GetProperties();
    return {Zanvel::Conf::GetMinBitrate(properties), Zanvel::Conf::GetMaxBitrate(properties)};
}

// A video stream decides alone: it counts as independent of the project only with a fixed frame
// whose mode is neither 2 nor 5, the same test as in Transcoder::fitVideoToPreset. Sound settings
// matter only for a preset without video.
bool PresetProvider::presetHasSAISettings() const
{
    if (presetHasStream(IPreset::STREAM_TYPE_VIDEO))
    {
        Zanvel::Proc::SettingsResizer const resizer = Zanvel::Proc::IFilterResize::Property2Settings(
            presetChildOrEmpty(presetVideoStream(), Zanvel::Proc::IFilterResize::CLASS_ID));
        int const method = resizer.GetResizeMode();
        bool const fixedFrame = resizer.GetResizeType() == Zanvel::Proc::SettingsResizer::RESIZE_TYPE_FIXED_FRAME
                                && method != 2 && method != 5;
        if (!fixedFrame)
            return true;
    }
    if (!presetHasStream(IPreset::STREAM_TYPE_AUDIO) || presetHasStream(IPreset::STREAM_TYPE_VIDEO))
        return false;
    Property const& resample = presetChildOrEmpty(presetChildOrEmpty(presetAudioStream(), Zanvel::Proc::IFilterResample::CLASS_ID),
                                            Zanvel::Proc::IResample::CLASS_ID);
    // Only a stored -1 counts here. A missing rate reads as 0 and leaves the decision to the
    // layout.
    if (presetInt(resample, IFormatCodecAudio::TAG_SAMPLE_RATE, 0) == -1)
        return true;
    return presetString(resample, IFormatCodecAudio::TAG_LAYOUT) == IFormatCodecAudio::TAG_CH_LAYOUT_UNKNOWN;
}

} // namespace Export

// The meta-object code is compiled here rather than in a separate file of every moc output.
#include "moc_PresetProvider.cpp"
