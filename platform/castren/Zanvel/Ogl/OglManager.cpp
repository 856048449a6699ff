#include "Zanvel/Ogl/OglManager.h"

#include "Zanvel/Core/HandOff.h"
#include "Zanvel/Ogl/ShaderStorage.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QSurface>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace Zanvel {
namespace Ogl {

struct OglManager::Thread : QThread
{
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by mutex.
    std::deque<boost::intrusive_ptr<IOglTask>> tasks;
    // Guarded by mutex: set once by Deinitialize; the thread ends when no task is left.
    bool stopping = false;
    // Made on the GUI thread, used on this thread only after it starts; destroyed on the GUI
    // thread once this thread has ended (handed back by release()).
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOffscreenSurface> offscreen;
    // Made and used on this thread.
    std::unique_ptr<ShaderStorage> shaders;
    OglCapability capability = kOglClearOnly;

    void run() override
    {
        if (!context->makeCurrent(offscreen.get()))
            LOG(ERROR) << "The OpenGL context does not become current";
        shaders.reset(new ShaderStorage());
        capability = QOpenGLShaderProgram::hasOpenGLShaderPrograms(context.get()) && shaders->IsValid() ? kOglShaders : kOglClearOnly;
        while (boost::intrusive_ptr<IOglTask> task = nextTask())
            runTask(*task);
        release();
    }

    // Null once stopping with nothing left to run.
    boost::intrusive_ptr<IOglTask> nextTask()
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return !tasks.empty() || stopping; });
        if (tasks.empty())
            return nullptr;
        boost::intrusive_ptr<IOglTask> task = std::move(tasks.front());
        tasks.pop_front();
        return task;
    }

    // Frees what the context holds and hands the context back to the GUI thread, which
    // destroys it with the surface.
    void release()
    {
        context->makeCurrent(offscreen.get());
        TexturePool& pool = OglManager::GetInstance().Textures();
        while (pool.Size() != 0)
        {
            GLuint texture = pool.TakeAny();
            context->functions()->glDeleteTextures(1, &texture);
        }
        shaders.reset();
        context->doneCurrent();
        context->moveToThread(QCoreApplication::instance()->thread());
        // The GUI thread takes the context over once it has waited for this thread's end, a
        // wait inside Qt that the thread sanitizer does not see.
        Core::handOff(this);
    }

    void runTask(IOglTask& task)
    {
        try
        {
            // A window's draw leaves its window current: the back buffer lasts only as long
            // as the context stays on that window. Its owner releases it before it goes.
            if (context->surface() == nullptr)
                context->makeCurrent(offscreen.get());
            if (task.RequiredCapability() <= capability)
                task.Run(capability, *shaders);
        }
        catch (std::exception const& error)
        {
            LOG(ERROR) << "An OpenGL task failed: " << error.what();
        }
        task.Complete();
    }
};

OglManager& OglManager::GetInstance()
{
    // Never destroyed: its thread may be drawing while the process ends.
    static OglManager* manager = new OglManager();
    return *manager;
}

char const* OglManager::GetVersion()
{
    return "1.0";
}

OglManager::OglManager() = default;
OglManager::~OglManager() = default;

void OglManager::Initialize(QSurface* surface)
{
    if (m_thread)
        return;
    auto* thread = new Thread();
    QSurfaceFormat const format = surface ? surface->format() : QSurfaceFormat::defaultFormat();
    thread->context.reset(new QOpenGLContext());
    thread->context->setFormat(format);
    if (!thread->context->create())
        LOG(ERROR) << "No OpenGL context can be made";
    thread->offscreen.reset(new QOffscreenSurface());
    thread->offscreen->setFormat(thread->context->format());
    thread->offscreen->create();
    thread->context->moveToThread(thread);
    thread->start();
    m_thread = thread;
}

void OglManager::Deinitialize()
{
    if (!m_thread)
        return;
    {
        std::lock_guard<std::mutex> lock(m_thread->mutex);
        if (m_thread->stopping)
            return;
        m_thread->stopping = true;
        m_thread->wake.notify_one();
    }
    m_thread->wait();
    Core::takeOver(m_thread);
    m_thread->context.reset();
    m_thread->offscreen.reset();
}

bool OglManager::IsInitialized() const
{
    if (!m_thread)
        return false;
    std::lock_guard<std::mutex> lock(m_thread->mutex);
    return !m_thread->stopping;
}

void OglManager::DoBackgroundTask(boost::intrusive_ptr<IOglTask> task)
{
    queue(std::move(task), false);
}

void OglManager::DoTaskAhead(boost::intrusive_ptr<IOglTask> task)
{
    queue(std::move(task), true);
}

void OglManager::queue(boost::intrusive_ptr<IOglTask> task, bool ahead)
{
    if (!task)
        return;
    if (!m_thread)
    {
        task->Complete();
        return;
    }
    std::unique_lock<std::mutex> lock(m_thread->mutex);
    if (m_thread->stopping)
    {
        lock.unlock();
        task->Complete();
        return;
    }
    if (ahead)
        m_thread->tasks.push_front(std::move(task));
    else
        m_thread->tasks.push_back(std::move(task));
    m_thread->wake.notify_one();
}

} // namespace Ogl
} // namespace Zanvel
