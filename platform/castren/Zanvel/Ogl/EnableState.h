#pragma once

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace Zanvel {
namespace Ogl {

// Enables an OpenGL capability for its scope and then restores what it was.
class EnableState
{
public:
    explicit EnableState(GLenum capability)
        : m_functions(QOpenGLContext::currentContext()->functions()), m_capability(capability),
          m_wasEnabled(m_functions->glIsEnabled(capability))
    {
        m_functions->glEnable(capability);
    }
    ~EnableState()
    {
        if (!m_wasEnabled)
            m_functions->glDisable(m_capability);
    }
    EnableState(EnableState const&) = delete;
    EnableState& operator=(EnableState const&) = delete;

private:
    QOpenGLFunctions* const m_functions;
    GLenum const m_capability;
    bool const m_wasEnabled;
};

} // namespace Ogl
} // namespace Zanvel
