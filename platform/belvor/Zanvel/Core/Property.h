#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace Zanvel {
namespace Core {

// A named node of a property tree: it may hold one value (a UTF-8 text, an integer or a
// boolean) and any number of child properties, kept in the order they were added. An array
// property marks its children as list entries, which usually have empty names.
class Property
{
public:
    Property() = default;
    explicit Property(std::string name);

    std::string const& GetName() const;
    void SetName(std::string name);

    void SetArrayType(bool isArray = true);
    bool IsArrayType() const;

    bool HasValue() const;
    bool IsString() const;
    bool IsInt() const;
    bool IsBool() const;

    void SetString(std::string value);
    void SetInt(long long value);
    void SetBool(bool value);

    // Each throws Zanvel::Exception when the property holds no value of that kind.
    std::string const& GetString() const;
    long long GetInt() const;
    bool GetBool() const;

    // Appends a child and returns it; the reference lasts until the next child is added.
    Property& AddChild(Property child);
    std::size_t Count() const;
    // Throw Zanvel::Exception for an index past the last child.
    Property& operator[](std::size_t index);
    Property const& operator[](std::size_t index) const;

private:
    std::string name_;
    bool isArray_ = false;
    std::variant<std::monostate, std::string, long long, bool> value_;
    std::vector<Property> children_;
};

} // namespace Core
} // namespace Zanvel
