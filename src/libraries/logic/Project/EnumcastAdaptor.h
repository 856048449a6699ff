#pragma once

#include "Project/AbstractAdaptor.h"

#include <memory>

namespace Project {

// Projects of version 4 and lower store the mode and direction fields of some transition and
// effect kinds as unsigned numbers, and the smooth part of the direct crossfade as a double: they
// become the signed integers those kinds read today.
class EnumcastAdaptor : public AbstractAdaptor
{
public:
    EnumcastAdaptor();
    ~EnumcastAdaptor() override;

    void adapt(QDomDocument& document) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Project
