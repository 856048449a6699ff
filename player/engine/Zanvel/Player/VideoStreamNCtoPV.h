/*
 * Declares the wrapper that lets the player read a processing video stream, together with the
 * factory functions for video and audio. Video wrappers are reference counted and come from
 * Create, since the constructor is private; they hold the processing stream for as long as they
 * live.
 */
#pragma once

#include "Zanvel/Player/IPlayerVideoStream.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Player {

// The player's view of a processing video stream.
class VideoStreamNCtoPV : public IPlayerVideoStream
{
public:
    static boost::intrusive_ptr<IPlayerVideoStream> Create(boost::intrusive_ptr<Proc::IStreamVideo> stream);

    long AddRef() const override { return m_count.AddRefImpl(); }
    long Release() const override;
    long GetRefCount() const override { return m_count.GetRefCountImpl(); }

    bool Seek(long long time) override;
    long long GetCurTime() override;
    long long GetDuration() const override;
    // Width, height and rate answer from values stored at construction, so a later change of the
    // codec settings does not show.
    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    double GetFrameRate() override { return m_frameRate; }
    boost::intrusive_ptr<Proc::IDataVideo> ReadImage() override;
    bool SkipVideo(unsigned int frames) override;
    bool HasData() override;
    boost::intrusive_ptr<Proc::IStreamVideo> GetInternal() const override;

private:
    explicit VideoStreamNCtoPV(boost::intrusive_ptr<Proc::IStreamVideo> stream);

    boost::intrusive_ptr<Proc::IStreamVideo> const m_stream;
    // The rate and the sides stay 0 when the stream gives no codec or the setting is absent.
    double m_frameRate = 0.0;
    int m_width = 0;
    int m_height = 0;
    RefCountImpl m_count;
};

// Wrap a processing stream; null for null.
boost::intrusive_ptr<IPlayerAudioStream> MakePlayerAudioStreamInt(boost::intrusive_ptr<Proc::IStreamAudio> stream);
boost::intrusive_ptr<IPlayerVideoStream> MakePlayerVideoStreamInt(boost::intrusive_ptr<Proc::IStreamVideo> stream);

} // namespace Player
} // namespace Zanvel
