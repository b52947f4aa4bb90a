#include "formats/nearest_float.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "formats/big_natural.h"

namespace tessivane {

namespace {

constexpr int kDoubleBits = 53;

// Beyond these, the float is certainly infinite or zero: the mantissa has
// at most 19 digits, and FLT_MAX < 1e39, half the smallest float > 1e-46.
constexpr int kInfiniteFrom = 39;
constexpr int kZeroBelow = -46;

int decimalDigits(unsigned long long value) {
    int digits = 0;
    for (; value != 0; value /= 10) ++digits;
    return digits;
}

// value = quotient * 2^-shift, plus a little more when inexact is set.
double roundToDouble(const BigNatural& quotient, int shift, bool inexact) {
    const int length = quotient.bitLength();
    if (length <= kDoubleBits)
        return std::ldexp(static_cast<double>(quotient.bitsFrom(0, length)), -shift);
    int dropped = length - kDoubleBits;
    std::uint64_t mantissa = quotient.bitsFrom(dropped, kDoubleBits);
    const bool half = quotient.bit(dropped - 1);
    const bool above = inexact || quotient.anyBitBelow(dropped - 1);
    if (half && (above || (mantissa & 1u))) {
        ++mantissa;
        if (mantissa >> kDoubleBits) {
            mantissa >>= 1;
            ++dropped;
        }
    }
    return std::ldexp(static_cast<double>(mantissa), dropped - shift);
}

double exactNearestDouble(unsigned long long mantissa, int exponent10) {
    BigNatural value(mantissa);
    if (exponent10 >= 0) {
        for (int i = 0; i < exponent10; ++i) value.multiplySmall(10);
        return roundToDouble(value, 0, false);
    }
    const BigNatural divisor = BigNatural::powerOfTen(-exponent10);
    // Enough extra bits that the quotient keeps two beyond a double's 53.
    const int shift = divisor.bitLength() + kDoubleBits + 3 - value.bitLength();
    value.shiftLeft(shift);
    const bool inexact = value.divide(divisor);
    return roundToDouble(value, shift, inexact);
}

// With strict double arithmetic one multiplication or division of two
// exactly representable operands is correctly rounded; x87 builds, whose
// intermediate results carry extra precision, take the integer route.
bool fastNearestDouble(unsigned long long mantissa, int exponent10, double* result) {
#if FLT_EVAL_METHOD == 0
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (mantissa >> kDoubleBits || exponent10 < -22 || exponent10 > 22) return false;
    const double m = static_cast<double>(mantissa);
    *result = exponent10 >= 0 ? m * kPowers[exponent10] : m / kPowers[-exponent10];
    return true;
#else
    (void)mantissa;
    (void)exponent10;
    (void)result;
    return false;
#endif
}

// Returns true when the magnitude is certainly zero or infinite as a float.
bool outsideFloatRange(const DecimalNumber& number, double* magnitude) {
    if (number.mantissa == 0) {
        *magnitude = 0.0;
    } else if (number.exponent10 >= kInfiniteFrom) {
        *magnitude = HUGE_VAL;
    } else if (number.exponent10 < kZeroBelow &&
               number.exponent10 + decimalDigits(number.mantissa) <= kZeroBelow) {
        *magnitude = 0.0;
    } else {
        return false;
    }
    return true;
}

double magnitude(const DecimalNumber& number) {
    double result;
    if (outsideFloatRange(number, &result)) return result;
    if (fastNearestDouble(number.mantissa, number.exponent10, &result)) return result;
    return exactNearestDouble(number.mantissa, number.exponent10);
}

double withSign(const DecimalNumber& number, double value) {
    return number.negative ? -value : value;
}

// Converting a double beyond float's range is undefined in C++, so the
// overflow rounding is spelled out: from FLT_MAX plus half an ulp upward
// the nearest float is infinity.
float toFloat(double value) {
    constexpr double kOverflowFrom = 0x1.ffffffp127;
    if (value >= kOverflowFrom) return HUGE_VALF;
    if (value > FLT_MAX) return FLT_MAX;
    return static_cast<float>(value);
}

}  // namespace

double nearestDouble(const DecimalNumber& number) { return withSign(number, magnitude(number)); }

double nearestDoubleByIntegers(const DecimalNumber& number) {
    double result;
    if (!outsideFloatRange(number, &result))
        result = exactNearestDouble(number.mantissa, number.exponent10);
    return withSign(number, result);
}

float nearestFloat(const DecimalNumber& number) {
    const float value = toFloat(magnitude(number));
    return number.negative ? -value : value;
}

}  // namespace tessivane
