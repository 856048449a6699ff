#pragma once

#include "Composition/View.h"
#include "Media/Audio.h"
#include "Media/Video.h"
#include "Stream/View.h"
#include "Util/Scheduler.h"

#include "Zanvel/Proc/IProcessingEvents.h"
#include "Zanvel/Proc/IStreamProcessor.h"

#include <QObject>
#include <QString>

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace Export {

class PresetProvider;

// Drives one export of a composition into a media file: it derives the export's formats from
// the composition's and the selected preset, has the composition render streams in them, and
// once they are there encodes them into the file through a stream processor. Progress, the
// end and failures (in the texts of describeTranscodingError) come as signals, emitted on the
// processor's threads; connect with the automatic type.
//
// Construction, initialize, stop and destruction run on the GUI thread. One transcoder serves
// one export.
class Transcoder
    : public QObject
    , public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
    , public Stream::View<Media::Audio, Zanvel::Proc::IStreamAudio>
    , public Composition::View
    , public Zanvel::Proc::IProcessingEvents
{
    Q_OBJECT

public:
    struct Data
    {
        Composition::Object const* composition = nullptr; // not owned
        QString path;                                      // the output file
        PresetProvider* presetProvider = nullptr;          // not owned; outlives the transcoder
    };

    using VideoStream = Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>;
    using AudioStream = Stream::Object<Media::Audio, Zanvel::Proc::IStreamAudio>;

    explicit Transcoder(QObject* parent = nullptr);
    // Stops a running export first (waiting for it), so that its threads never reach a
    // destroyed transcoder; the unfinished file is discarded.
    ~Transcoder() override;

    // False with a translated text in `error` when the data cannot be exported: no
    // composition, video or audio format, no preset, or a preset with neither stream.
    bool initialize(Data data, QString& error);
    // Stops a running export and waits for its end; nothing without one.
    void stop();

    bool videoNeeded() const;
    bool audioNeeded() const;

    // The export formats; their addresses are the identities of the export's streams.
    Media::Video const& exportVideo() const { return video; }
    Media::Audio const& exportAudio() const { return audio; }

signals:
    void started();
    void progressChanged(int percent, int remaining);
    void stopped();
    void failed(QString message);

protected:
    void changed(VideoStream const* object, VideoStream const* old, VideoStream const* now) override;
    void changed(AudioStream const* object, AudioStream const* old, AudioStream const* now) override;

    void OnException(boost::exception_ptr error) override;
    void OnProgress(int percent, long long position, long long duration, int elapsed, int remaining) override;
    void OnStart() override;
    void OnPause() override;
    void OnResume() override;
    void OnStop() override;

private:
    bool configureVideo();
    bool configureAudio();
    void tryToStart();
    // Builds the encoding chain and starts it; throws what the factories throw.
    void startProcessor();
    void fitVideoToPreset();
    void stopProcessor();
    void releaseStreams();
    void releaseComposition();

    // Owned by the GUI thread; the processor's events read none of them.
    VideoStream videoStream;
    AudioStream audioStream;
    Media::Video video;
    Media::Audio audio;
    std::unique_ptr<Zanvel::Util::Scheduler<Transcoder>> scheduler;
    boost::intrusive_ptr<Zanvel::Proc::IStreamProcessor> processor;
    QString path;
    PresetProvider* presetProvider = nullptr;
    Composition::Object const* composition = nullptr;
};

} // namespace Export
