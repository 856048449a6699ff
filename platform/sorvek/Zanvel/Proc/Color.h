/*
 * A plain value type for an 8-bit colour, whose default is 0 in all four components, alpha
 * included.
 */
#pragma once

namespace Zanvel {
namespace Proc {

// A colour of four 8-bit components.
class Color
{
public:
    Color() = default;
    Color(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : red(red), green(green), blue(blue), alpha(alpha)
    {
    }

    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    unsigned char alpha = 0;
};

// Alpha counts too: the same red with another alpha is unequal.
inline bool operator==(Color const& a, Color const& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

} // namespace Proc
} // namespace Zanvel
