// A small fixed-size unsigned integer, just enough to round decimals of a
// few digits with exponents up to about 60 exactly.
#pragma once

#include <cstdint>

namespace tessivane {

class BigNatural {
public:
    static constexpr int kWords = 12;

    explicit BigNatural(std::uint64_t value = 0);

    void multiplySmall(std::uint32_t factor);
    void shiftLeft(int bits);
    int bitLength() const;
    bool bit(int index) const;
    bool anyBitBelow(int index) const;
    std::uint64_t bitsFrom(int index, int count) const;  // count <= 64
    bool isZero() const { return bitLength() == 0; }

    // Divides in place and returns whether a remainder was left.
    bool divide(const BigNatural& divisor);

    static BigNatural powerOfTen(int exponent);

private:
    bool divideSmall(std::uint32_t divisor);
    bool divideLong(const BigNatural& divisor);
    int compare(const BigNatural& other) const;
    void subtract(const BigNatural& other);
    void setBit(int index);

    std::uint32_t words_[kWords] = {};
};

}  // namespace tessivane
