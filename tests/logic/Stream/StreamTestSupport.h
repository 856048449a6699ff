/*
 * Makes a one-frame video stream and a generated audio stream from the media core and hands each
 * out in a reference-counting pointer, so a test can put it into a stream record of the matching
 * type.
 */
#pragma once

#include "Stream/Object.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/StreamAudioGenerator.h"
#include "Zanvel/Proc/StreamOneFrameVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace StreamTest {

using VideoObject = Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>;
using AudioObject = Stream::Object<Media::Audio, Zanvel::Proc::IStreamAudio>;
using VideoStream = boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>;
using AudioStream = boost::intrusive_ptr<Zanvel::Proc::IStreamAudio>;

// A small real stream of the media core, so that reference counts are the core's own.
inline VideoStream smallVideoStream()
{
    return Zanvel::Proc::StreamOneFrameVideo::Create(
        Zanvel::Proc::DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, 4, 4, 1, 1));
}

inline AudioStream smallAudioStream()
{
    Zanvel::Proc::SettingsAudioGenerator settings;
    settings.duration = 1000;
    settings.blockSamples = 10;
    settings.sampleRate = 44100;
    settings.sampleFormat = Zanvel::Conf::SAMPLE_FMT_S16;
    settings.channelLayout = Zanvel::Conf::CH_LAYOUT_STEREO;
    // The raw pointer converts to the returned intrusive pointer, which adds the reference that
    // keeps the generator alive for the caller.
    return new Zanvel::Proc::StreamAudioGenerator(settings);
}

} // namespace StreamTest
