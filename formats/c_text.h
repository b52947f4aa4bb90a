// Number reading by the C run-time's rules in the C locale, written out so
// that the result never depends on the process locale or on which run-time
// the program is linked with.
#pragma once

namespace tessivane {

// White space as the C locale's isspace: tab, line feed, vertical tab,
// form feed, carriage return and blank.
bool isCSpace(char c);

// atoi rules: white space, one optional sign, decimal digits up to the first
// non-digit; no digits gives 0. Values beyond int's range are not expected
// (callers pass at most a few characters).
int cAtoi(const char* text);

// A decimal number split as atof reads it: value = sign * mantissa * 10^exponent10.
struct DecimalNumber {
    bool negative = false;
    unsigned long long mantissa = 0;  // significant digits, leading zeros dropped
    int exponent10 = 0;
};

// atof syntax: white space, optional sign, digits with at most one period
// (a period needs a digit on one side), optional exponent e/E/d/D with
// optional sign and at least one digit. No number gives a zero mantissa.
// Digits beyond the 19th significant one are dropped.
DecimalNumber readDecimal(const char* text);

}  // namespace tessivane
