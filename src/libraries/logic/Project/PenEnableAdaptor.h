#pragma once

#include "Project/AbstractAdaptor.h"

#include <memory>

namespace Project {

// Projects of version 6 and lower have title outline pens without an "enabled" flag: a pen is on
// exactly when its width is not "0".
class PenEnableAdaptor : public AbstractAdaptor
{
public:
    PenEnableAdaptor();
    ~PenEnableAdaptor() override;

    void adapt(QDomDocument& document) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Project
