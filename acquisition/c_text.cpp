/*
 * Turns the start of a text into an int, or into a sign, a decimal mantissa and a power of ten.
 * Both parsers move a Cursor over the caller's text past white space, one optional sign and the
 * digits, and end quietly at the first character that does not fit. The caller is not told where
 * that was.
 */
#include "acquisition/c_text.h"

namespace tessivane {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isExponentLetter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

// The exponent can be far longer than any value the caller cares about;
// saturating keeps it defined (anything this large is zero or infinity).
int addExponentDigit(int exponent, char digit) {
    const int kSaturated = 100000000;
    // The largest exponent that still grows is 99999999, and it becomes at most 999999999, which
    // fits a 32-bit int.
    return exponent >= kSaturated ? exponent : exponent * 10 + (digit - '0');
}

class Cursor {
public:
    Cursor(const char* text, int maxChars) : text_(text), end_(maxChars) {}
    char peek(int ahead = 0) const {
        // Tests each character on the way, so a look ahead never passes a NUL; the NUL returned at
        // the end stops every scanning loop.
        for (int i = 0; i <= ahead; ++i)
            if (pos_ + i >= end_ || text_[pos_ + i] == '\0') return '\0';
        return text_[pos_ + ahead];
    }
    void advance(int count = 1) { pos_ += count; }
    int position() const { return pos_; }
    void rewind(int position) { pos_ = position; }

private:
    const char* text_;
    int end_;
    int pos_ = 0;
};

bool readSign(Cursor& in) {
    const char c = in.peek();
    if (c == '+' || c == '-') {
        in.advance();
        return c == '-';
    }
    return false;
}

void skipSpace(Cursor& in) {
    while (isCSpace(in.peek())) in.advance();
}

// Reads the exponent part if it is complete; otherwise leaves the cursor
// on the letter, which then ends the number.
int readExponent(Cursor& in) {
    if (!isExponentLetter(in.peek())) return 0;
    const int start = in.position();
    in.advance();
    const bool negative = readSign(in);
    if (!isDigit(in.peek())) {
        in.rewind(start);
        return 0;
    }
    int exponent = 0;
    while (isDigit(in.peek())) {
        exponent = addExponentDigit(exponent, in.peek());
        in.advance();
    }
    return negative ? -exponent : exponent;
}

}  // namespace

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int cAtoi(const char* text) {
    // The bound is only nominal here: the text must end in a NUL.
    Cursor in(text, 1 << 30);
    skipSpace(in);
    const bool negative = readSign(in);
    int value = 0;
    while (isDigit(in.peek())) {
        value = value * 10 + (in.peek() - '0');
        in.advance();
    }
    return negative ? -value : value;
}

DecimalNumber readDecimal(const char* text, int maxChars) {
    DecimalNumber number;
    Cursor in(text, maxChars);
    skipSpace(in);
    number.negative = readSign(in);
    int digits = 0;
    bool afterPoint = false;
    for (;; in.advance()) {
        const char c = in.peek();
        if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (isDigit(c)) {
            ++digits;
            number.mantissa = number.mantissa * 10 + static_cast<unsigned>(c - '0');
            // 12.34 leaves mantissa 1234 and lowers exponent10 by two.
            if (afterPoint) --number.exponent10;
        } else {
            break;
        }
    }
    // A lone sign or point is no number, so the sign already read is dropped too.
    if (digits == 0) return DecimalNumber{};
    if (number.mantissa == 0) return number;
    const int exponent = readExponent(in);
    // For 1.5e3 the mantissa is 15 and the exponent -1 + 3 = 2.
    number.exponent10 += exponent;
    return number;
}

}  // namespace tessivane
