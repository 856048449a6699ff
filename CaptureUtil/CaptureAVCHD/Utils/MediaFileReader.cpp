/*
 * Turns a clip file into decoded streams that consumers read through splitters. GetStreams() makes
 * a ClipReader for one call; its read() opens the source, checks the file format and walks the
 * streams, handing raw ones to makeVideo() or makeAudio() until each wanted kind has one. These
 * build a chain of decoder, capture stream and splitter, with a filter stream after the decoder
 * for video. A stream that fails leaves its out-pointer empty, so a later one of that kind can
 * still fill it. The cancel state is polled between the steps.
 */
#include "Utils/MediaFileReader.h"

#include "Utils/CaptureStreamSimple.h"
#include "Utils/StreamSplitterSimple.h"

#include "Zanvel/ClientAPI/OpenSource.h"
#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Exception.h"
#include "Zanvel/Proc/ImplNames.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <string>
#include <vector>

namespace Zanvel {
namespace CaptureUtil {
namespace AVCHD {

namespace {

using Conf::IFormatCodec;
using Conf::IFormatCodecAudio;
using Conf::IFormatCodecVideo;
using Conf::IFormatFile;

// The properties a usable stream description of each kind has, in the order they are checked.
std::vector<std::string> const& requiredVideoTags()
{
    static std::vector<std::string> const tags{IFormatCodec::TAG_BITRATE,       IFormatCodec::TAG_CODEC_ID,
                                               IFormatCodecVideo::TAG_WIDTH,    IFormatCodecVideo::TAG_HEIGHT,
                                               IFormatCodecVideo::TAG_ASPECTX,  IFormatCodecVideo::TAG_ASPECTY,
                                               IFormatCodecVideo::TAG_FPS};
    return tags;
}

std::vector<std::string> const& requiredAudioTags()
{
    static std::vector<std::string> const tags{IFormatCodec::TAG_BITRATE,          IFormatCodec::TAG_CODEC_ID,
                                               IFormatCodecAudio::TAG_SAMPLE_RATE, IFormatCodecAudio::TAG_LAYOUT,
                                               IFormatCodecAudio::TAG_FRAME_SIZE,  IFormatCodecAudio::TAG_SAMPLE_FORMAT};
    return tags;
}

// The first tag the description lacks: its name when the tree has another name, else the first
// missing child; empty when nothing is missing.
std::string firstMissingTag(Core::Property const& tree, std::string const& name, std::vector<std::string> const& children)
{
    if (tree.GetName() != name)
        return name;
    // Only the first gap is named: a video description lacking both TAG_HEIGHT and TAG_FPS yields
    // TAG_HEIGHT.
    for (std::string const& child : children) {
        if (!Conf::ChildExists(tree, child))
            return child;
    }
    return {};
}

// The work of one GetStreams() call. The state is held by reference, so that a change during the
// read is seen, and must outlive the reader.
class ClipReader
{
public:
    ClipReader(ioPath const& path, ICaptureSessionObservable* observable, std::atomic<TaskState::Values> const& state)
        : m_path(path), m_observable(observable), m_state(state)
    {
    }

    bool cancelled() const { return m_state.load() == TaskState::CancelRequested; }

    void notifyReadError() const
    {
        if (m_observable)
            m_observable->Dispatch(&ICaptureSessionObserver::errorOccurred, m_observable, ICaptureSessionObserver::ERROR_READ);
    }

    // Unlike a gap in a stream's description, one here ends the whole read and is told to the
    // observers. A source without a format object counts as lacking the root tag.
    bool checkFormat(ClientAPI::ISource const& source) const
    {
        boost::intrusive_ptr<IFormatFile const> const format = source.GetFormatFile();
        std::string const missing = format ? firstMissingTag(format->GetProperties(), IFormatFile::TAG_FORMAT_FILE,
                                                             {IFormatFile::TAG_CONTAINER})
                                           : IFormatFile::TAG_FORMAT_FILE;
        if (missing.empty())
            return true;
        LOG(ERROR) << "FormatFile in source[" << m_path.utf8string() << "] does not contain requred parameter[" << missing
                   << "]";
        notifyReadError();
        return false;
    }

    // Only logs: a decoder is still tried on an incomplete description. The one property that is
    // demanded, the codec id, is tested by hasCodec().
    void checkCodec(int index, Core::Property const& tree, std::string const& name,
                    std::vector<std::string> const& tags) const
    {
        std::string const missing = firstMissingTag(tree, name, tags);
        if (!missing.empty())
            LOG(ERROR) << "FormatCodec of stream[" << index << "] in source[" << m_path.utf8string()
                       << "] does not contain requred parameter[" << missing << "]";
    }

    // Needs a raw stream that passed hasCodec(), as its description is used unchecked. The
    // out-pointer is set only as the last step, so every early return leaves it empty and read()
    // can try the next video stream.
    void makeVideo(int index, boost::intrusive_ptr<Proc::IStreamRaw> const& raw, VideoSplitterPtr* video) const
    {
        checkCodec(index, raw->GetFormatCodecBase()->GetProperties(), IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO,
                   requiredVideoTags());
        try {
            Core::CoreManager* const core = Core::CoreManager::Instance();
            boost::intrusive_ptr<Proc::ICodecFactory> const codecs = core->GetCodecFactory();
            boost::intrusive_ptr<Proc::IStreamVideo> const decoder = codecs ? codecs->CreateVideoDecoder(raw) : nullptr;
            boost::intrusive_ptr<Proc::IFilterFactory> const filters = core->GetFilterFactory();
            if (!decoder || !filters)
                return;
            boost::intrusive_ptr<Proc::IStreamVideo> const stream =
                filters->CreateVideoFilterStream(decoder, Proc::ImplNames::DEFAULT);
            if (!stream) {
                LOG(ERROR) << "Video stream corrupted.";
                return;
            }
            *video = StreamSplitterSimple<Proc::IStreamVideo>::Create(new CaptureStreamSimple<Proc::IStreamVideo>(stream));
        } catch (Exception const& error) {
            // Caught per stream, so that one that cannot be decoded does not cost the others.
            // Exceptions not derived from Exception pass on to GetStreams() and end the read.
            LOG(ERROR) << "Failed to create video stream, error info: " << boost::diagnostic_information(error);
            notifyReadError();
        }
    }

    // Works as makeVideo() does, but the decoder's stream is used directly, with no filter stream
    // in between.
    void makeAudio(int index, boost::intrusive_ptr<Proc::IStreamRaw> const& raw, AudioSplitterPtr* audio) const
    {
        checkCodec(index, raw->GetFormatCodecBase()->GetProperties(), IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO,
                   requiredAudioTags());
        try {
            boost::intrusive_ptr<Proc::ICodecFactory> const codecs = Core::CoreManager::Instance()->GetCodecFactory();
            if (!codecs)
                return;
            boost::intrusive_ptr<Proc::IStreamAudio> const stream = codecs->CreateAudioDecoder(raw);
            if (!stream) {
                LOG(ERROR) << "Audio stream corrupted.";
                return;
            }
            *audio = StreamSplitterSimple<Proc::IStreamAudio>::Create(new CaptureStreamSimple<Proc::IStreamAudio>(stream));
        } catch (Exception const& error) {
            LOG(ERROR) << "Failed to create audio stream, error info: " << boost::diagnostic_information(error);
            notifyReadError();
        }
    }

    // Whether the stream had a usable description.
    bool hasCodec(int index, boost::intrusive_ptr<Proc::IStreamRaw> const& raw) const
    {
        // A null raw stream counts as one without a description, so read() skips it.
        boost::intrusive_ptr<IFormatCodec const> const codec = raw ? raw->GetFormatCodecBase() : nullptr;
        if (codec && Conf::ChildExists(codec->GetProperties(), IFormatCodec::TAG_CODEC_ID))
            return true;
        LOG(WARNING) << "FormatCodec of stream[" << index << "] in source[" << m_path.utf8string() << "] does not exist.";
        return false;
    }

    // A cancel takes effect at the next check, not in the middle of opening the file or making a
    // decoder. It gives false even when streams were made by then, so the out-pointers may be set
    // although the result is false.
    bool read(AudioSplitterPtr* audio, VideoSplitterPtr* video) const
    {
        if (cancelled())
            return false;
        boost::intrusive_ptr<ClientAPI::ISource> const source = ClientAPI::OpenSource(m_path);
        if (cancelled() || !checkFormat(*source))
            return false;
        for (int index = 0; index < source->GetStreamCount(); ++index) {
            if (cancelled())
                return false;
            boost::intrusive_ptr<Proc::IStreamRaw> const raw = source->GetStream(index);
            if (!hasCodec(index, raw))
                continue;
            // The first stream of a kind that can be made wins. With video, audio, audio in the
            // file, the third is skipped once the second has worked, and tried if the second
            // failed.
            if (raw->GetMediaType() == Proc::IStreamRaw::MEDIA_TYPE_VIDEO && video && !*video)
                makeVideo(index, raw, video);
            else if (raw->GetMediaType() == Proc::IStreamRaw::MEDIA_TYPE_AUDIO && audio && !*audio)
                makeAudio(index, raw, audio);
        }
        if (cancelled())
            return false;
        // One stream is enough, even when both kinds are wanted. An out-pointer that was set
        // before the call counts too.
        bool const gotOne = (video && *video) || (audio && *audio);
        if (!gotOne)
            LOG(ERROR) << "No wanted stream could be made of source[" << m_path.utf8string() << "]";
        return gotOne;
    }

private:
    ioPath const m_path;
    ICaptureSessionObservable* const m_observable;
    std::atomic<TaskState::Values> const& m_state;
};

} // namespace

bool GetStreams(ioPath const& path, AudioSplitterPtr* audio, VideoSplitterPtr* video,
                ICaptureSessionObservable* observable, std::atomic<TaskState::Values> const& state)
{
    try {
        return ClipReader(path, observable, state).read(audio, video);
    } catch (...) {
        // Nothing is thrown to the caller: an error from opening the file, for instance, is logged
        // here and becomes false.
        LOG(ERROR) << "Error while openning file: " << boost::current_exception_diagnostic_information();
        return false;
    }
}

} // namespace AVCHD
} // namespace CaptureUtil
} // namespace Zanvel
