/*
 * Computes, for each output pixel of a swirl transition, the places to sample in two pictures and
 * their mix weight, turning both pictures opposite ways about a centre or only the first. A look
 * derives its angle from the pixel's distance to the centre, and its TurnTable turns that angle
 * into a cosine and sine from a stored neighbour plus a short series. The pixel's offsets are then
 * rotated by that pair. The scalar operator() and the AVX-512 eight() take the same steps, so a
 * change to the arithmetic of one must be mirrored in the other.
 */
#include "Zanvel/Proc/Kernels/SwirlLooks.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <cmath>

// The forms for eight pixels spell out each operation of the forms for one, in the same order,
// as intrinsics: written as expressions, a product and a sum could be fused into one rounding.
namespace Zanvel {
namespace Proc {
namespace Kernels {
namespace {

// The spiral's front: its softness in shares of the reach.
double constexpr kSpiralSoftness = 0.5;

// A pixel's offsets (dx, dy) from a swirl's centre and its distance, and its places turned about
// the centre by the turn there: the one way, and the other.
struct Turned
{
    template <class AngleAt>
    Turned(double centreX, double centreY, double x, double y, TurnTable const& turns, AngleAt const& angleAt)
        : cx(centreX)
        , cy(centreY)
        , dx(x - centreX)
        , dy(y - centreY)
        , distance(std::sqrt(dx * dx + dy * dy))
    {
        // The angle is reckoned for the exact distance; only its cosine and sine go through the
        // table, so stepping between entries does not quantise the turn.
        turns.at(distance, angleAt(distance), c, s);
    }

    // With centre (10, 10), pixel (14, 10) and a quarter turn (c = 0, s = 1), the one way gives
    // (10, 14) and the other (10, 6).
    double oneWayX() const { return cx + dx * c - dy * s; }
    double oneWayY() const { return cy + dx * s + dy * c; }
    double otherWayX() const { return cx + dx * c + dy * s; }
    double otherWayY() const { return cy - dx * s + dy * c; }

    double cx;
    double cy;
    double dx;
    double dy;
    // Must stay declared after dx and dy: its initialiser reads them, and members are initialised
    // in order of declaration.
    double distance;
    double c = 1.0;
    double s = 0.0;
};

#if defined(__x86_64__)
// Turned for eight pixels, given their offsets and the cos c and sin s of their turns.
struct TurnedEight
{
    // The four products serve both ways. cx + dx * c begins both X sums, so it is added once here,
    // while the Y sums differ in sign at their first step and are left to the accessors.
    __attribute__((target("avx512f"))) TurnedEight(__m512d cx, __m512d cy, __m512d dx, __m512d dy, __m512d c,
                                                   __m512d s)
        : acrossC(_mm512_add_pd(cx, _mm512_mul_pd(dx, c)))
        , downS(_mm512_mul_pd(dy, s))
        , acrossS(_mm512_mul_pd(dx, s))
        , downC(_mm512_mul_pd(dy, c))
        , centreY(cy)
    {
    }

    // cx + dx * c - dy * s, cy + dx * s + dy * c
    __attribute__((target("avx512f"))) __m512d oneWayX() const { return _mm512_sub_pd(acrossC, downS); }
    __attribute__((target("avx512f"))) __m512d oneWayY() const
    {
        return _mm512_add_pd(_mm512_add_pd(centreY, acrossS), downC);
    }
    // cx + dx * c + dy * s, cy - dx * s + dy * c
    __attribute__((target("avx512f"))) __m512d otherWayX() const { return _mm512_add_pd(acrossC, downS); }
    __attribute__((target("avx512f"))) __m512d otherWayY() const
    {
        return _mm512_add_pd(_mm512_sub_pd(centreY, acrossS), downC);
    }

    __m512d acrossC;
    __m512d downS;
    __m512d acrossS;
    __m512d downC;
    // Kept apart from acrossS because one way adds that product to it and the other subtracts it.
    __m512d centreY;
};

// 1 - square / a * (1 - square / b), the short series of TurnTable::at.
__attribute__((target("avx512f"))) inline __m512d seriesEight(__m512d square, double a, double b)
{
    __m512d const one = _mm512_set1_pd(1.0);
    return _mm512_sub_pd(one, _mm512_mul_pd(_mm512_div_pd(square, _mm512_set1_pd(a)),
                                            _mm512_sub_pd(one, _mm512_div_pd(square, _mm512_set1_pd(b)))));
}

// sqrt(dx * dx + dy * dy)
__attribute__((target("avx512f"))) inline __m512d distanceEight(__m512d dx, __m512d dy)
{
    return _mm512_sqrt_pd(_mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy)));
}
#endif

} // namespace

#if defined(__x86_64__)
__attribute__((target("avx512f"))) __m256i roundToIntEight(__m512d values)
{
    __m512d const one = _mm512_set1_pd(1.0);
    __m512d const whole = _mm512_cvtepi32_pd(_mm512_cvttpd_epi32(values));
    __m512d const fraction = _mm512_sub_pd(values, whole);
    __mmask8 const up = _mm512_cmp_pd_mask(fraction, _mm512_set1_pd(0.5), _CMP_GE_OQ);
    __mmask8 const down = _mm512_cmp_pd_mask(fraction, _mm512_set1_pd(-0.5), _CMP_LE_OQ);
    // An ordered comparison of a value with itself fails only for not-a-number, whose lanes the
    // masked move below turns into 0.
    __mmask8 const numbers = _mm512_cmp_pd_mask(values, values, _CMP_ORD_Q);
    __m512d const raised = _mm512_mask_add_pd(whole, up, whole, one);
    __m512d const rounded = _mm512_mask_sub_pd(raised, down, raised, one);
    return _mm512_cvttpd_epi32(_mm512_maskz_mov_pd(numbers, rounded));
}

__attribute__((target("avx512f"))) __m256i toFixedEight(__m512d coordinates)
{
    // Clamping comes before scaling, so that the product stays within 16384 * kFixedOne either way
    // when it is converted to 32-bit integers.
    double const limit = 1 << 14;
    return roundToIntEight(_mm512_mul_pd(clampedEight(coordinates, -limit, limit), _mm512_set1_pd(kFixedOne)));
}
#endif

TurnTable::Entry TurnTable::entryOf(double angle)
{
    return Entry{angle, std::cos(angle), std::sin(angle)};
}

void TurnTable::at(double distance, double angle, double& c, double& s) const
{
    // Adding 0.5 before the truncating cast picks the nearest entry, and distances past the table
    // take the last one. The table must hold at least one entry, since size() - 1 is the upper
    // bound.
    double const place = std::clamp(distance * kSteps + 0.5, 0.0, static_cast<double>(m_entries.size() - 1));
    // Not-a-number, which no distance here is, reads the first entry.
    Entry const& near = m_entries[place >= 0.0 ? static_cast<std::size_t>(place) : 0];
    double const rest = angle - near.angle;
    double const square = rest * rest;
    // Series for the small angle left over, joined to the entry by the angle-sum formulas below.
    // For rest = 0.1, square is 0.01, giving restCos of about 0.995004 and restSin of about
    // 0.099833. Accuracy falls as rest grows, so entries must lie close together in angle.
    double const restCos = 1.0 - square / 2.0 * (1.0 - square / 12.0);
    double const restSin = rest * (1.0 - square / 6.0 * (1.0 - square / 20.0));
    c = near.c * restCos - near.s * restSin;
    s = near.s * restCos + near.c * restSin;
}

#if defined(__x86_64__)
__attribute__((target("avx512f"))) void TurnTable::atEight(__m512d distance, __m512d angle, __m512d& c,
                                                           __m512d& s) const
{
    // Held as at holds it, not-a-number to the first entry.
    __m512d const unheld = _mm512_add_pd(_mm512_mul_pd(distance, _mm512_set1_pd(kSteps)), _mm512_set1_pd(0.5));
    // The operand order matters: _mm512_max_pd returns its second operand when either is
    // not-a-number, so such a lane becomes 0.
    __m512d const place = _mm512_min_pd(_mm512_max_pd(unheld, _mm512_setzero_pd()),
                                        _mm512_set1_pd(static_cast<double>(m_entries.size() - 1)));
    // The entries' doubles, three an entry.
    __m256i const first = _mm256_mullo_epi32(_mm512_cvttpd_epi32(place), _mm256_set1_epi32(3));
    // Relies on Entry being exactly three doubles in the order angle, c, s. A place of 4.7
    // truncates to entry 4, whose angle is double 12, its cosine 13 and its sine 14.
    auto const* const values = reinterpret_cast<double const*>(m_entries.data());
    __m512d const nearAngle = _mm512_i32gather_pd(first, values, 8);
    __m512d const nearC = _mm512_i32gather_pd(first, values + 1, 8);
    __m512d const nearS = _mm512_i32gather_pd(first, values + 2, 8);
    __m512d const rest = _mm512_sub_pd(angle, nearAngle);
    __m512d const square = _mm512_mul_pd(rest, rest);
    __m512d const restCos = seriesEight(square, 2.0, 12.0);
    __m512d const restSin = _mm512_mul_pd(rest, seriesEight(square, 6.0, 20.0));
    c = _mm512_sub_pd(_mm512_mul_pd(nearC, restCos), _mm512_mul_pd(nearS, restSin));
    s = _mm512_add_pd(_mm512_mul_pd(nearS, restCos), _mm512_mul_pd(nearC, restSin));
}
#endif

// The function given to m_turns reads m_reach and m_turn, so both must be declared ahead of
// m_turns in the class to be set by then.
SpiralLook::SpiralLook(double cx, double cy, double reach, double progress)
    : m_cx(cx)
    , m_cy(cy)
    , m_reach(reach)
    , m_progress(std::clamp(progress, 0.0, 1.0))
    , m_turn(3.0 * kPi * envelope(m_progress))
    , m_turns(reach, [this](double distance) { return turnAt(distance); })
{
}

double SpiralLook::turnAt(double distance) const
{
    // Falls off with the square of the nearness: the full m_turn at the centre, a quarter of it at
    // half the reach, none at the reach.
    double const share = distance / m_reach;
    return m_turn * (1.0 - share) * (1.0 - share);
}

WarpSample SpiralLook::operator()(double x, double y) const
{
    Turned const turned(m_cx, m_cy, x, y, m_turns, [this](double distance) { return turnAt(distance); });
    return WarpSample{turned.oneWayX(), turned.oneWayY(), turned.otherWayX(), turned.otherWayY(),
                      frontWeight(m_progress, turned.distance / m_reach, kSpiralSoftness)};
}

#if defined(__x86_64__)
__attribute__((target("avx512f"))) EightSamples SpiralLook::eight(__m512d x, double y) const
{
    __m512d const one = _mm512_set1_pd(1.0);
    __m512d const dx = _mm512_sub_pd(x, _mm512_set1_pd(m_cx));
    // The eight pixels lie on one row, so a single vertical offset serves every lane.
    __m512d const dy = _mm512_set1_pd(y - m_cy);
    __m512d const distance = distanceEight(dx, dy);
    __m512d const share = _mm512_div_pd(distance, _mm512_set1_pd(m_reach));
    __m512d const nearness = _mm512_sub_pd(one, share);
    // Multiplied from left to right as turnAt does; squaring nearness first could round
    // differently.
    __m512d const angle = _mm512_mul_pd(_mm512_mul_pd(_mm512_set1_pd(m_turn), nearness), nearness);
    __m512d c;
    __m512d s;
    m_turns.atEight(distance, angle, c, s);
    TurnedEight const turned(_mm512_set1_pd(m_cx), _mm512_set1_pd(m_cy), dx, dy, c, s);
    // frontWeight: smoothStep((progress * (1 + softness) - share) / softness)
    __m512d const front = _mm512_div_pd(_mm512_sub_pd(_mm512_set1_pd(m_progress * (1.0 + kSpiralSoftness)), share),
                                        _mm512_set1_pd(kSpiralSoftness));
    // At progress 0.5 and share 0.5 the front is (0.75 - 0.5) / 0.5 = 0.5, and the smooth step
    // 0.25 * (3 - 1) gives a weight of 0.5. At progress 1 every share up to 1 reaches a full
    // weight.
    __m512d const t = clampedEight(front, 0.0, 1.0);
    __m512d const rise = _mm512_sub_pd(_mm512_set1_pd(3.0), _mm512_mul_pd(_mm512_set1_pd(2.0), t));
    return EightSamples{turned.oneWayX(), turned.oneWayY(), turned.otherWayX(), turned.otherWayY(),
                        _mm512_mul_pd(_mm512_mul_pd(t, t), rise)};
}
#endif

// As with the spiral, m_inverseReach and m_turn must be declared ahead of m_turns, whose function
// reads them.
PinwheelLook::PinwheelLook(double cx, double cy, double reach, double turn)
    : m_cx(cx)
    , m_cy(cy)
    , m_inverseReach(1.0 / reach)
    , m_turn(turn)
    , m_turns(reach, [this](double distance) { return turnAt(distance); })
{
}

double PinwheelLook::turnAt(double distance) const
{
    // Falls off linearly, so half the reach gets half of m_turn. The eight-pixel form multiplies
    // by the same inverse, as dividing by the reach could round differently.
    return m_turn * (1.0 - distance * m_inverseReach);
}

WarpSample PinwheelLook::operator()(double x, double y) const
{
    Turned const turned(m_cx, m_cy, x, y, m_turns, [this](double distance) { return turnAt(distance); });
    // Only the first picture turns: the second is looked at in the pixel's own place, and the
    // weight is a constant 0.
    return WarpSample{turned.oneWayX(), turned.oneWayY(), x, y, 0.0};
}

#if defined(__x86_64__)
__attribute__((target("avx512f"))) EightSamples PinwheelLook::eight(__m512d x, double y) const
{
    __m512d const dx = _mm512_sub_pd(x, _mm512_set1_pd(m_cx));
    __m512d const dy = _mm512_set1_pd(y - m_cy);
    __m512d const distance = distanceEight(dx, dy);
    __m512d const share = _mm512_mul_pd(distance, _mm512_set1_pd(m_inverseReach));
    __m512d const angle = _mm512_mul_pd(_mm512_set1_pd(m_turn), _mm512_sub_pd(_mm512_set1_pd(1.0), share));
    __m512d c;
    __m512d s;
    m_turns.atEight(distance, angle, c, s);
    TurnedEight const turned(_mm512_set1_pd(m_cx), _mm512_set1_pd(m_cy), dx, dy, c, s);
    return EightSamples{turned.oneWayX(), turned.oneWayY(), x, _mm512_set1_pd(y), _mm512_setzero_pd()};
}
#endif

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
