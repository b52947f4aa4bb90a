#include "formats/c_text.h"

namespace tessivane {

namespace {

constexpr int kMantissaDigits = 19;  // all fit an unsigned 64-bit integer

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isExponentLetter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

const char* skipSpace(const char* p) {
    while (isCSpace(*p)) ++p;
    return p;
}

// Consumes one optional sign and says whether it was a minus.
bool readSign(const char*& p) {
    if (*p != '+' && *p != '-') return false;
    return *p++ == '-';
}

// An exponent can be far longer than any value cares about; saturating
// keeps it defined (anything this large is zero or infinity anyway).
int addExponentDigit(int exponent, char digit) {
    constexpr int kSaturated = 100000000;
    return exponent >= kSaturated ? exponent : exponent * 10 + (digit - '0');
}

// Reads the exponent part when it is complete; otherwise leaves p on the
// letter, which then ends the number.
int readExponent(const char*& p) {
    if (!isExponentLetter(*p)) return 0;
    const char* q = p + 1;
    const bool negative = readSign(q);
    if (!isDigit(*q)) return 0;
    int exponent = 0;
    for (; isDigit(*q); ++q) exponent = addExponentDigit(exponent, *q);
    p = q;
    return negative ? -exponent : exponent;
}

// Collects significant digits; digits beyond the 19th are beyond what a
// float can tell apart and only scale the value.
class MantissaReader {
public:
    explicit MantissaReader(DecimalNumber& number) : number_(number) {}

    void addIntegerDigit(char digit) {
        if (full()) {
            ++number_.exponent10;
            return;
        }
        add(digit);
    }
    void addFractionDigit(char digit) {
        if (full()) return;
        add(digit);
        --number_.exponent10;
    }

private:
    bool full() const { return significant_ == kMantissaDigits; }
    void add(char digit) {
        number_.mantissa = number_.mantissa * 10 + static_cast<unsigned>(digit - '0');
        significant_ += number_.mantissa != 0;
    }

    DecimalNumber& number_;
    int significant_ = 0;
};

}  // namespace

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int cAtoi(const char* text) {
    const char* p = skipSpace(text);
    const bool negative = readSign(p);
    int value = 0;
    for (; isDigit(*p); ++p) value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

DecimalNumber readDecimal(const char* text) {
    DecimalNumber number;
    const char* p = skipSpace(text);
    number.negative = readSign(p);
    MantissaReader mantissa(number);
    const char* digitsStart = p;
    for (; isDigit(*p); ++p) mantissa.addIntegerDigit(*p);
    if (*p == '.')
        for (++p; isDigit(*p); ++p) mantissa.addFractionDigit(*p);
    const bool noDigits = p - digitsStart == (*digitsStart == '.' ? 1 : 0);
    if (noDigits) return DecimalNumber{};
    if (number.mantissa == 0) return number;
    number.exponent10 += readExponent(p);
    return number;
}

}  // namespace tessivane
