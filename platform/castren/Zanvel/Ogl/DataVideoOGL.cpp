/*
 * Copies a main memory frame into an OpenGL texture on the manager's thread and gives the texture
 * back when the frame dies. Create queues an upload task that points back at the frame without
 * owning it; Execute waits for that task, after which FrameData can hand out the texture. The
 * destructor first cancels the upload, then queues a second task that offers the texture to the
 * pool for reuse or deletes it. The upload's mutex settles the race between a running upload and a
 * dying frame.
 */
#include "Zanvel/Ogl/DataVideoOGL.h"

#include "Zanvel/Ogl/OglManager.h"
#include "Zanvel/Proc/ProcException.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mutex>

namespace Zanvel {
namespace Ogl {

namespace {

// GL_UNSIGNED_INT_8_8_8_8_REV: BGRA bytes as the drivers keep them, copied without conversion.
GLenum constexpr kBgraWords = 0x8367;
// GL_UNPACK_ROW_LENGTH: lines may be longer than the picture.
GLenum constexpr kUnpackRowLength = 0x0CF2;
// A texture of `width` x `height` holding `pixels`, bound.
GLuint fillTexture(QOpenGLFunctions& gl, unsigned width, unsigned height, void const* pixels)
{
    // A pooled texture of the same size already has its storage and filter settings, so only its
    // pixels are replaced; zero from the pool means a new one must be made.
    if (GLuint const texture = OglManager::GetInstance().Textures().Take(width, height))
    {
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA, kBgraWords,
                           pixels);
        return texture;
    }
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, and none are made here, so without this the
    // texture would be incomplete and could not be sampled.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA, kBgraWords,
                    pixels);
    return texture;
}

} // namespace

class DataVideoOGL::Upload : public IOglTask
{
public:
    explicit Upload(DataVideoOGL& target) : IOglTask(kOglClearOnly, nullptr), m_target(&target) {}

    void Run(OglCapability, ShaderStorage const&) override
    {
        // Held for the whole upload: the destructor's Cancel blocks here, which keeps the target
        // and its pixels alive until the copy is over.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_target)
            return;
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        Proc::IDataVideo const& frame = *m_target->m_frame;
        Conf::FrameInfo const info = frame.GetFrameInfo();
        Proc::VideoPlanes const planes = frame.GetPlanes();
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The row length counts pixels, not bytes: a line of 5504 bytes is 1376 pixels, even if
        // the picture is only 1366 wide.
        gl->glPixelStorei(kUnpackRowLength, planes.lineSize[0] / 4);
        GLuint const texture = fillTexture(*gl, info.width, info.height, planes.data[0]);
        // The context is shared by all tasks, so the row length goes back to its default rather
        // than skewing a later upload.
        gl->glPixelStorei(kUnpackRowLength, 0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glFlush();
        m_target->m_texture = texture;
        m_target = nullptr;
    }

    // A frame dropped before its turn is never uploaded; one being uploaded is waited for.
    void Cancel()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_target = nullptr;
    }

private:
    // Separate from the base class's own mutex, which guards the completion flag.
    std::mutex m_mutex;
    // Guarded by m_mutex; null once uploaded or cancelled.
    DataVideoOGL* m_target;
};

class DataVideoOGL::DeleteTexture : public IOglTask
{
public:
    DeleteTexture(unsigned int texture, unsigned width, unsigned height)
        : IOglTask(kOglClearOnly, nullptr), m_texture(texture), m_width(width), m_height(height)
    {
    }
    // Keep returning false leaves the texture with this task, which must then delete it. The size
    // passed has to be the one it was made with, since Take hands textures out by size.
    void Run(OglCapability, ShaderStorage const&) override
    {
        if (!OglManager::GetInstance().Textures().Keep(m_texture, m_width, m_height))
            QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &m_texture);
    }

private:
    GLuint m_texture;
    unsigned m_width;
    unsigned m_height;
};

boost::intrusive_ptr<DataVideoOGL> DataVideoOGL::Create(boost::intrusive_ptr<Proc::IDataVideo> frame)
{
    if (!frame || (frame->GetPixFmt() != PIX_FMT_BGRA && frame->GetPixFmt() != PIX_FMT_BGR0))
        ZANVEL_THROW(Proc::ProcException, "Only BGRA frames are uploaded");
    if (!OglManager::GetInstance().IsInitialized())
        ZANVEL_THROW(Proc::ProcException, "The OpenGL manager is not initialised");
    boost::intrusive_ptr<DataVideoOGL> uploaded(new DataVideoOGL(std::move(frame)));
    // The task must be in m_upload before it is queued, as the manager's thread may start it at
    // once.
    uploaded->m_upload.reset(new Upload(*uploaded));
    OglManager::GetInstance().DoBackgroundTask(uploaded->m_upload);
    return uploaded;
}

DataVideoOGL::DataVideoOGL(boost::intrusive_ptr<Proc::IDataVideo> frame) : m_frame(std::move(frame))
{
}

// After Cancel the upload has either stored its texture or never will, so m_texture can be read
// for good. Deleting needs the manager's context, hence a task.
DataVideoOGL::~DataVideoOGL()
{
    m_upload->Cancel();
    Conf::FrameInfo const info = m_frame->GetFrameInfo();
    if (m_texture != 0)
        OglManager::GetInstance().DoBackgroundTask(new DeleteTexture(m_texture, info.width, info.height));
}

// Must not be called on the manager's thread while the upload is pending, as it would wait for
// itself. A skipped or failed task also counts as complete and leaves the texture at 0.
void DataVideoOGL::Execute()
{
    m_upload->WaitForComplete();
}

bool DataVideoOGL::IsUploaded() const
{
    return m_upload->IsComplete();
}

Frame DataVideoOGL::FrameData() const
{
    Conf::FrameInfo const info = m_frame->GetFrameInfo();
    return Frame(m_texture, static_cast<int>(info.width), static_cast<int>(info.height));
}

void DataVideoOGL::Fill(unsigned rowCount, unsigned firstRow, unsigned firstColumn, unsigned columnCount, std::uint8_t red,
                        std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    ZANVEL_THROW(Proc::ProcException, "A GPU frame cannot be painted");
}

// Copies the pixels in main memory and uploads them anew, so the two frames share no texture; it
// throws when Create does.
boost::intrusive_ptr<Proc::IDataVideo> DataVideoOGL::Duplicate() const
{
    return Create(m_frame->Duplicate());
}

} // namespace Ogl
} // namespace Zanvel
