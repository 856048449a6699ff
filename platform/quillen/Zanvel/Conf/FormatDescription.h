#pragma once

#include "Zanvel/Core/Property.h"
#include "Zanvel/RefCountImpl.h"

#include <utility>

namespace Zanvel {
namespace Conf {

// The implementation behind the description interfaces: a property tree, reference counted.
// Used by the Create functions of the interfaces only.
template <class Interface>
class FormatDescription final : public RefCounted<Interface>
{
public:
    explicit FormatDescription(Core::Property properties) : properties_(std::move(properties)) {}

    Core::Property const& GetProperties() const override { return properties_; }
    Core::Property& GetProperties() override { return properties_; }

private:
    Core::Property properties_;
};

} // namespace Conf
} // namespace Zanvel
