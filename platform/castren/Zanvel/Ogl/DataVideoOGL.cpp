#include "Zanvel/Ogl/DataVideoOGL.h"

#include "Zanvel/Ogl/OglManager.h"
#include "Zanvel/Proc/ProcException.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace Zanvel {
namespace Ogl {

class DataVideoOGL::Upload : public IOglTask
{
public:
    explicit Upload(DataVideoOGL& target) : IOglTask(kOglClearOnly, nullptr), m_target(&target) {}

    void Run(OglCapability, ShaderStorage const&) override
    {
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        Proc::IDataVideo const& frame = *m_target->m_frame;
        Conf::FrameInfo const info = frame.GetFrameInfo();
        Proc::VideoPlanes const planes = frame.GetPlanes();
        GLuint texture = 0;
        gl->glGenTextures(1, &texture);
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Lines may be longer than the picture; GL_UNPACK_ROW_LENGTH is 0x0CF2.
        gl->glPixelStorei(0x0CF2, planes.lineSize[0] / 4);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(info.width), static_cast<GLsizei>(info.height), 0,
                         GL_BGRA, GL_UNSIGNED_BYTE, planes.data[0]);
        gl->glPixelStorei(0x0CF2, 0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glFlush();
        m_target->m_texture = texture;
        m_target = nullptr;
    }

private:
    // Alive until the upload completes: its destructor waits for it.
    DataVideoOGL* m_target;
};

class DataVideoOGL::DeleteTexture : public IOglTask
{
public:
    explicit DeleteTexture(unsigned int texture) : IOglTask(kOglClearOnly, nullptr), m_texture(texture) {}
    void Run(OglCapability, ShaderStorage const&) override
    {
        QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &m_texture);
    }

private:
    GLuint m_texture;
};

boost::intrusive_ptr<DataVideoOGL> DataVideoOGL::Create(boost::intrusive_ptr<Proc::IDataVideo> frame)
{
    if (!frame || (frame->GetPixFmt() != PIX_FMT_BGRA && frame->GetPixFmt() != PIX_FMT_BGR0))
        ZANVEL_THROW(Proc::ProcException, "Only BGRA frames are uploaded");
    if (!OglManager::GetInstance().IsInitialized())
        ZANVEL_THROW(Proc::ProcException, "The OpenGL manager is not initialised");
    boost::intrusive_ptr<DataVideoOGL> uploaded(new DataVideoOGL(std::move(frame)));
    uploaded->m_upload = new Upload(*uploaded);
    OglManager::GetInstance().DoBackgroundTask(uploaded->m_upload);
    return uploaded;
}

DataVideoOGL::DataVideoOGL(boost::intrusive_ptr<Proc::IDataVideo> frame) : m_frame(std::move(frame))
{
}

DataVideoOGL::~DataVideoOGL()
{
    m_upload->WaitForComplete();
    if (m_texture != 0)
        OglManager::GetInstance().DoBackgroundTask(new DeleteTexture(m_texture));
}

void DataVideoOGL::Execute()
{
    m_upload->WaitForComplete();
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

boost::intrusive_ptr<Proc::IDataVideo> DataVideoOGL::Duplicate() const
{
    return Create(m_frame->Duplicate());
}

} // namespace Ogl
} // namespace Zanvel
