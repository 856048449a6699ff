#pragma once

#include "Zanvel/Ogl/IOglTask.h"
#include "Zanvel/Ogl/TexturePool.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

class QSurface;

namespace Zanvel {
namespace Ogl {

// Owns the one OpenGL context and the thread it is current on. Tasks run there in order.
class OglManager
{
public:
    static OglManager& GetInstance();

    // The version of this OpenGL layer.
    static char const* GetVersion();

    // Starts the thread and the context on the first call, in the format of `surface` (a
    // default format for null); on the GUI thread. Later calls do nothing, also after
    // Deinitialize.
    void Initialize(QSurface* surface);
    // Runs the tasks already handed over, then ends the thread and frees the context with the
    // textures kept; later tasks complete without running. On the GUI thread, once nothing
    // draws any more (at the end of the process).
    void Deinitialize();
    bool IsInitialized() const;
    // Runs `task` on the manager's thread; a task needing more than the context can do, or
    // handed over before Initialize, completes without running. A task that makes a window
    // current leaves it so, for the next tasks too, until a task calls doneCurrent: the
    // window's owner has that done before the window goes.
    void DoBackgroundTask(boost::intrusive_ptr<IOglTask> task);
    // The same, ahead of the tasks already waiting: a draw that the screen waits for does not
    // queue behind the uploads of frames read ahead.
    void DoTaskAhead(boost::intrusive_ptr<IOglTask> task);
    // The textures kept for reuse; on the manager's thread only.
    TexturePool& Textures() { return m_textures; }

private:
    OglManager();
    void queue(boost::intrusive_ptr<IOglTask> task, bool ahead);
    ~OglManager();

    struct Thread;
    // Made by Initialize on the GUI thread and never destroyed, so that a late task finds it
    // (stopped) while the process ends.
    Thread* m_thread = nullptr;
    // Used on the manager's thread only; it lasts as the manager does, to the end of the
    // process, so the thread may keep textures in it while the process ends.
    TexturePool m_textures;
};

} // namespace Ogl
} // namespace Zanvel
