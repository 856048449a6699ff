#pragma once

#include "Project/AbstractAdaptor.h"

#include <memory>

namespace Project {

// Projects of version 4 and lower leave the parameters of some stock presets implicit: each stored
// transition or effect made from one of those presets gets the preset's values written out.
class PresetSettingsAdapter : public AbstractAdaptor
{
public:
    PresetSettingsAdapter();
    ~PresetSettingsAdapter() override;

    void adapt(QDomDocument& document) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Project
