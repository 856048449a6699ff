#pragma once

#include "Project/AbstractAdaptor.h"

#include <memory>

namespace Project {

// Projects of version 3 and lower name transition and effect kinds without their namespace
// ("Crossfade", "AutoEnhance"): the bodies, base parts and predeclarations get the names under
// which the kinds are registered today.
class EffectNamespaceAdaptor : public AbstractAdaptor
{
public:
    EffectNamespaceAdaptor();
    ~EffectNamespaceAdaptor() override;

    void adapt(QDomDocument& document) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Project
