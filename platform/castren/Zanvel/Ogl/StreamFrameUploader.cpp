#include "Zanvel/Ogl/StreamFrameUploader.h"

#include "Zanvel/Ogl/DataVideoOGL.h"

namespace Zanvel {
namespace Ogl {

boost::intrusive_ptr<Proc::IDataVideo> StreamFrameUploader::Read()
{
    auto frame = source().Read();
    if (!frame)
        return nullptr;
    return DataVideoOGL::Create(std::move(frame));
}

} // namespace Ogl
} // namespace Zanvel
