#pragma once

#include <cstdint>

namespace Serialize {

// The identity of an archived object within one run. 0 stands for "no object".
class ObjectId
{
public:
    constexpr ObjectId() = default;
    constexpr explicit ObjectId(std::uint64_t value) : m_value(value) {}

    constexpr std::uint64_t value() const { return m_value; }
    constexpr bool isNull() const { return m_value == 0; }

    friend constexpr bool operator==(ObjectId a, ObjectId b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(ObjectId a, ObjectId b) { return a.m_value != b.m_value; }
    friend constexpr bool operator<(ObjectId a, ObjectId b) { return a.m_value < b.m_value; }

private:
    std::uint64_t m_value = 0;
};

} // namespace Serialize
