#include "Core/VideoDecoderImpl.h"

#include "Core/Details/MediaAccess.h"
#include "Types/String.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/IResize.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsFilterDurationTrimmer.h"
#include "Zanvel/Proc/SettingsResizer.h"
#include "Zanvel/Proc/SettingsStreamOneFrame.h"
#include "Zanvel/Proc/StreamOneFrameVideo.h"

#include <glog/logging.h>

#include <algorithm>
#include <utility>

namespace Core {
namespace {

using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IStreamVideo;
using Zanvel::Proc::ImplNames;
using Zanvel::Proc::SettingsResizer;

unsigned constexpr previewSide = 114;
// Larger frames are first scaled to this box, so that the preview's area averaging stays cheap.
unsigned constexpr largestDirectlyScaledSide = 4096;

// Fits the picture, its aspect kept, into a square box, averaging the pixels it shrinks.
SettingsResizer previewResizeSettings()
{
    SettingsResizer settings;
    settings.SetAlignment(4);
    settings.SetResizeMode(2);
    settings.SetOutputWidth(previewSide);
    settings.SetOutputHeight(previewSide);
    settings.SetAspect(1, 1);
    settings.SetAlgorithm(9);
    settings.SetSourceAspect(1);
    return settings;
}

bool isLargerThanDirectlyScaled(IDataVideo const& frame)
{
    Zanvel::Conf::FrameInfo const info = frame.GetFrameInfo();
    return std::max(info.width, info.height) > largestDirectlyScaledSide;
}

} // namespace

VideoDecoderImpl::VideoDecoderImpl(Types::String const& path, int index, boost::intrusive_ptr<IStreamVideo> stream,
                                   std::set<long long> positions, long long length)
    : m_path(path)
    , m_index(index)
    , m_positions(std::move(positions))
    , m_decoded(std::move(stream))
    , m_core(Zanvel::Core::CoreManager::Instance())
    , m_length(length)
{
}

void VideoDecoderImpl::execute()
{
    for (long long position : m_positions)
        m_previews[position] = nullptr;
    try {
        if (!m_decoded)
            decode();
        if (!m_positions.empty() && m_decoded)
            extractPreviews();
    } catch (std::exception const&) {
        // A track that cannot be decoded leaves a null stream, which the media controller asks
        // for again; previews not made by then stay empty.
    }
    // The stream waits unused in the media controller's pool until a consumer takes it.
    if (m_decoded)
        m_decoded->ReleaseInternalData();
}

boost::intrusive_ptr<IStreamVideo> const& VideoDecoderImpl::streamDecoded() const
{
    return m_decoded;
}

boost::intrusive_ptr<IStreamVideo> const& VideoDecoderImpl::streamPreview(long long position) const
{
    return m_previews.at(position);
}

std::set<long long> const& VideoDecoderImpl::previewPositions() const
{
    return m_positions;
}

void VideoDecoderImpl::decode()
{
    boost::intrusive_ptr<Zanvel::Proc::IStreamRaw> const raw = Details::openSource(m_path)->GetStream(m_index);
    boost::intrusive_ptr<Zanvel::Proc::ICodecFactory> const codecs = m_core->GetCodecFactory();
    boost::intrusive_ptr<Zanvel::Proc::IFilterFactory> const filters = m_core->GetFilterFactory();

    boost::intrusive_ptr<IStreamVideo> const decoder = codecs->CreateVideoDecoder(raw);
    // A picture has no length of its own: it is not cut.
    if (Details::isStillImage(decoder->GetFormatCodec().get())) {
        m_decoded = decoder;
        return;
    }
    m_decoded = filters->CreateVideoFilterStream(decoder, ImplNames::DEFAULT);
    if (m_decoded) {
        Zanvel::Proc::SettingsFilterDurationTrimmer const trimmer(Details::toMicroseconds(m_length));
        m_decoded = filters->CreateVideoFilter(m_decoded, trimmer, ImplNames::DEFAULT);
    }
}

void VideoDecoderImpl::extractPreviews()
{
    SettingsResizer const previewSize = previewResizeSettings();
    SettingsResizer largeSize = previewSize;
    largeSize.SetOutputWidth(largestDirectlyScaledSide);
    largeSize.SetOutputHeight(largestDirectlyScaledSide);
    boost::intrusive_ptr<Zanvel::Proc::IEffect> const resizer =
        m_core->GetEffectFactory()->CreateEffect(Zanvel::Proc::IResize::CLASS_ID, ImplNames::DEFAULT);
    resizer->SetSettings(previewSize);
    Zanvel::Proc::SettingsStreamOneFrame const oneFrame(1);
    bool const isImage = Details::isStillImage(m_decoded->GetFormatCodec().get());
    // A picture is decoded no larger than its preview needs; each reader that the stream is
    // handed to later sets the scale it needs itself.
    if (isImage)
        m_decoded->SetDecodingCover(previewSide, previewSide);

    boost::intrusive_ptr<IStreamVideo> imagePreview;
    for (long long position : m_positions) {
        if (isImage && imagePreview) {
            m_previews[position] = imagePreview;
            continue;
        }
        if (!isImage) {
            m_decoded->RequestSeek(Details::toMicroseconds(position), nullptr);
            m_decoded->DoSeek();
        }
        boost::intrusive_ptr<IDataVideo> frame = m_decoded->Read();
        if (!frame) {
            LOG(ERROR) << "Can not read frame for preview stream.";
            continue;
        }
        if (isLargerThanDirectlyScaled(*frame)) {
            resizer->SetSettings(largeSize);
            resizer->Apply(frame);
            resizer->SetSettings(previewSize);
        }
        resizer->Apply(frame);
        boost::intrusive_ptr<Zanvel::Proc::StreamOneFrameVideo> const preview =
            Zanvel::Proc::StreamOneFrameVideo::Create(frame);
        preview->SetSettings(oneFrame);
        m_previews[position] = preview;
        if (isImage)
            imagePreview = preview;
    }
}

} // namespace Core
