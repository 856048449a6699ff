/*
 * Keeps a tree node's name, array mark, single value and children. The value sits in one variant,
 * so each setter replaces whatever kind was held before, and the typed getters go through valueOf,
 * which throws on a mismatch.
 */
#include "Zanvel/Core/Property.h"

#include "Zanvel/Exception.h"

#include <utility>

namespace Zanvel {
namespace Core {

namespace {

// Nothing is converted: an integer 1 read as a boolean throws. The result refers into the variant,
// so it lasts only until the value is set again.
template <class T>
T const& valueOf(std::variant<std::monostate, std::string, long long, bool> const& value, char const* kind)
{
    if (T const* held = std::get_if<T>(&value))
        return *held;
    ZANVEL_THROW(Exception, std::string("The property holds no ") + kind + " value");
}

} // namespace

Property::Property(std::string name)
    : name_(std::move(name))
{
}

std::string const& Property::GetName() const
{
    return name_;
}

void Property::SetName(std::string name)
{
    name_ = std::move(name);
}

void Property::SetArrayType(bool isArray)
{
    isArray_ = isArray;
}

bool Property::IsArrayType() const
{
    return isArray_;
}

bool Property::HasValue() const
{
    // Monostate is the starting state; an empty string, 0 or false still counts as a value.
    return !std::holds_alternative<std::monostate>(value_);
}

bool Property::IsString() const
{
    return std::holds_alternative<std::string>(value_);
}

bool Property::IsInt() const
{
    return std::holds_alternative<long long>(value_);
}

bool Property::IsBool() const
{
    return std::holds_alternative<bool>(value_);
}

void Property::SetString(std::string value)
{
    value_ = std::move(value);
}

void Property::SetInt(long long value)
{
    value_ = value;
}

void Property::SetBool(bool value)
{
    value_ = value;
}

std::string const& Property::GetString() const
{
    return valueOf<std::string>(value_, "text");
}

long long Property::GetInt() const
{
    return valueOf<long long>(value_, "integer");
}

bool Property::GetBool() const
{
    return valueOf<bool>(value_, "boolean");
}

Property& Property::AddChild(Property child)
{
    children_.push_back(std::move(child));
    return children_.back();
}

std::size_t Property::Count() const
{
    return children_.size();
}

Property& Property::operator[](std::size_t index)
{
    // Borrows the range check of the const overload; casting const away is allowed because this
    // overload runs on a non-const object.
    return const_cast<Property&>(static_cast<Property const&>(*this)[index]);
}

Property const& Property::operator[](std::size_t index) const
{
    if (index >= children_.size())
        ZANVEL_THROW(Exception, "The property has no child " + std::to_string(index));
    return children_[index];
}

} // namespace Core
} // namespace Zanvel
