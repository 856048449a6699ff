#pragma once

#include "Project/AbstractAdaptor.h"

#include <memory>

namespace Project {

// Projects of version 8 and lower do not record which file a clip plays when it is not stabilized:
// each clip with a media file gets that file's path as its "pathOriginal".
class StabilizationAdaptor : public AbstractAdaptor
{
public:
    StabilizationAdaptor();
    ~StabilizationAdaptor() override;

    void adapt(QDomDocument& document) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Project
