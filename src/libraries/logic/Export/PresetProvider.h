#pragma once

#include "Export/Quality.h"

#include "Zanvel/ClientAPI/BitrateRange.h"
#include "Zanvel/ClientAPI/PresetStorage.h"
#include "Zanvel/Conf/FrameInfo.h"
#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/IPreset.h"
#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Core/LocalizationManager.h"

#include <QMap>
#include <QObject>

#include <boost/intrusive_ptr.hpp>
#include <boost/rational.hpp>

#include <string>
#include <vector>

class QComboBox;

namespace Media {
class Audio;
class Video;
} // namespace Media

namespace Export {

// The frame of a format with its pixel aspect reduced (32:20 is 8:5), as resizers take it.
Zanvel::Conf::FrameInfo reducedFrame(Media::Video const& video);

// The localization of the preset texts (tags and preset identifiers): the domain
// "editorPresets".
Zanvel::Core::Localizer GetLocalizer();

// The export presets and the user's choice among them: the preset groups (tags) in the order
// of the order file, a combo box of the current tag's presets under their localized names, the
// entry chosen last per tag, the last used tag and preset across runs, the export quality, and
// what the selected preset makes of the project's formats. GUI thread only.
class PresetProvider : public QObject
{
    Q_OBJECT

public:
    explicit PresetProvider(QObject* parent = nullptr);
    ~PresetProvider() override;

    void setComboBox(QComboBox* box);
    void load();
    void commit();
    void selectTag(std::string const& tag);
    QString localizeTag(std::string const& tag);
    void setQuality(Quality quality);
    Quality currentQuality() const { return quality; }

    boost::intrusive_ptr<Zanvel::Conf::IPreset const> preset() const;

    // Questions about the selected preset. The stream property sets require a preset with such
    // a stream: ask videoExists / audioExists first.
    bool videoExists(Media::Video const* video) const;
    bool audioExists(Media::Audio const* audio) const;
    Zanvel::Core::Property const& presetVideoStream() const;
    Zanvel::Core::Property const& presetAudioStream() const;
    Zanvel::Conf::FrameInfo frameInfo(Media::Video const* video) const;
    boost::rational<long long> frameRate(Media::Video const* video) const;
    Zanvel::Conf::SampleInfo sampleInfoPre(Media::Audio const* audio) const;
    Zanvel::Conf::SampleInfo sampleInfo(Media::Audio const* audio) const;
    boost::intrusive_ptr<Zanvel::Conf::IFormatCodecVideo> formatCodec(Media::Video const* video) const;
    boost::intrusive_ptr<Zanvel::Conf::IFormatCodecAudio> formatCodec(Media::Audio const* audio) const;
    Zanvel::ClientAPI::BitrateRange bitrate(Media::Video const* video) const;
    Zanvel::ClientAPI::BitrateRange bitrate(Media::Audio const* audio) const;
    // Whether the selected preset takes its frame or its sound settings from the project.
    bool presetHasSAISettings() const;

    // Read by the export dialog and the transcoder; written only here.
    QComboBox* comboBox = nullptr;
    boost::intrusive_ptr<Zanvel::ClientAPI::PresetStorage> storage;
    std::vector<std::string> tags;
    std::string presetId;
    std::string tag;
    QMap<std::string, int> indexes;
    Quality quality = Good;

public slots:
    void presetSelected(int index);

signals:
    void presetChanged();
    void qualityChanged();

private:
    void fillComboBox();
    bool presetHasStream(std::string const& type) const;
    // The container of the preset's file format, empty when it names none.
    std::string container() const;
};

} // namespace Export
