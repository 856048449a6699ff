#pragma once

#include "Project/AbstractAdaptor.h"

#include <memory>

namespace Project {

// Projects of version 3 and lower keep a clip's rotation in its own "angle" field: it becomes an
// "Effect::Transpose" at the end of the clip's effects (video and image clips only, and only
// when the angle turns the picture), and the field goes from every clip.
class TransposeEffectAdaptor : public AbstractAdaptor
{
public:
    TransposeEffectAdaptor();
    ~TransposeEffectAdaptor() override;

    void adapt(QDomDocument& document) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Project
