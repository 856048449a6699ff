#pragma once

#include "Zanvel/Ogl/Frame.h"
#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>

namespace Zanvel {
namespace Ogl {

// A video frame on the GPU: a texture uploaded on the OpenGL manager's thread, and the frame in
// main memory it was made from, which answers every IDataVideo question (snapshots read its
// pixels).
class DataVideoOGL : public RefCounted<Proc::IDataVideo>
{
public:
    // Starts the upload of `frame` (BGRA or BGR0); throws ProcException for other formats or
    // before the manager is initialised.
    static boost::intrusive_ptr<DataVideoOGL> Create(boost::intrusive_ptr<Proc::IDataVideo> frame);
    ~DataVideoOGL() override;

    // Waits until the texture is uploaded.
    void Execute();
    // Whether the upload is done, without waiting.
    bool IsUploaded() const;
    // The texture; valid after Execute, on the manager's thread.
    Frame FrameData() const;
    Proc::IDataVideo const& CpuFrame() const { return *m_frame; }

    long long GetTime() const override { return m_frame->GetTime(); }
    void SetTime(long long time) override { m_frame->SetTime(time); }
    long long GetDuration() const override { return m_frame->GetDuration(); }
    void SetDuration(long long duration) override { m_frame->SetDuration(duration); }
    PixFmt GetPixFmt() const override { return m_frame->GetPixFmt(); }
    Conf::FrameInfo GetFrameInfo() const override { return m_frame->GetFrameInfo(); }
    Proc::VideoPlanes GetPlanes() const override { return m_frame->GetPlanes(); }
    void Fill(unsigned rowCount, unsigned firstRow, unsigned firstColumn, unsigned columnCount, std::uint8_t red,
              std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) override;
    boost::intrusive_ptr<Proc::IDataVideo> Duplicate() const override;

private:
    class Upload;
    class DeleteTexture;

    explicit DataVideoOGL(boost::intrusive_ptr<Proc::IDataVideo> frame);

    boost::intrusive_ptr<Proc::IDataVideo> const m_frame;
    // Written by the upload on the manager's thread before it completes.
    std::atomic<unsigned int> m_texture{0};
    boost::intrusive_ptr<Upload> m_upload;
};

} // namespace Ogl
} // namespace Zanvel
