#pragma once

#include "Project/AbstractAdaptor.h"

#include <memory>

namespace Project {

// Projects of version 7 and lower key a clip over the tracks below with the chroma key alone: the
// chroma key gets its own group id, and each clip that uses one gets a cutaway effect as well.
class ChromaKeyPiPAdaptor : public AbstractAdaptor
{
public:
    ChromaKeyPiPAdaptor();
    ~ChromaKeyPiPAdaptor() override;

    void adapt(QDomDocument& document) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Project
