// Rounds a decimal number as atof followed by a conversion to float does:
// first to the nearest double, then that double to the nearest float, each
// time ties to even. Done in integers where floating-point arithmetic could
// round twice (x87), so every build gives the same bits.
#pragma once

#include "formats/c_text.h"

namespace tessivane {

float nearestFloat(const DecimalNumber& number);

// The nearest double, exact for values whose float is neither zero nor
// infinite; far outside that range it returns 0 or infinity (which round to
// the same float).
double nearestDouble(const DecimalNumber& number);

// The same through integer arithmetic only, which builds without strict
// double arithmetic always use; exposed so that tests cover it everywhere.
double nearestDoubleByIntegers(const DecimalNumber& number);

}  // namespace tessivane
