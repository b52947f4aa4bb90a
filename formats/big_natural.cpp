#include "formats/big_natural.h"

namespace tessivane {

BigNatural::BigNatural(std::uint64_t value) {
    words_[0] = static_cast<std::uint32_t>(value);
    words_[1] = static_cast<std::uint32_t>(value >> 32);
}

void BigNatural::multiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& word : words_) {
        const std::uint64_t product = static_cast<std::uint64_t>(word) * factor + carry;
        word = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
}

void BigNatural::shiftLeft(int bits) {
    const int wordShift = bits / 32;
    const int bitShift = bits % 32;
    for (int i = kWords - 1; i >= 0; --i) {
        const int from = i - wordShift;
        std::uint32_t value = from >= 0 ? words_[from] << bitShift : 0;
        if (bitShift != 0 && from - 1 >= 0) value |= words_[from - 1] >> (32 - bitShift);
        words_[i] = value;
    }
}

int BigNatural::bitLength() const {
    for (int i = kWords - 1; i >= 0; --i) {
        if (words_[i] == 0) continue;
        int length = 32;
        while (!(words_[i] & (1u << (length - 1)))) --length;
        return i * 32 + length;
    }
    return 0;
}

bool BigNatural::bit(int index) const {
    return index >= 0 && index < kWords * 32 && ((words_[index / 32] >> (index % 32)) & 1u);
}

bool BigNatural::anyBitBelow(int index) const {
    for (int i = 0; i < index && i < kWords * 32; ++i)
        if (bit(i)) return true;
    return false;
}

std::uint64_t BigNatural::bitsFrom(int index, int count) const {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 1) | (bit(index + i) ? 1u : 0u);
    return value;
}

void BigNatural::setBit(int index) { words_[index / 32] |= 1u << (index % 32); }

int BigNatural::compare(const BigNatural& other) const {
    for (int i = kWords - 1; i >= 0; --i)
        if (words_[i] != other.words_[i]) return words_[i] < other.words_[i] ? -1 : 1;
    return 0;
}

void BigNatural::subtract(const BigNatural& other) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < kWords; ++i) {
        const std::uint64_t difference =
            static_cast<std::uint64_t>(words_[i]) - other.words_[i] - borrow;
        words_[i] = static_cast<std::uint32_t>(difference);
        borrow = (difference >> 32) & 1u;
    }
}

bool BigNatural::divide(const BigNatural& divisor) {
    if (divisor.bitLength() <= 32) return divideSmall(divisor.words_[0]);
    return divideLong(divisor);
}

bool BigNatural::divideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = (bitLength() - 1) / 32; i >= 0; --i) {
        const std::uint64_t current = (remainder << 32) | words_[i];
        words_[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    return remainder != 0;
}

// Bit by bit: only reached for exponents beyond nine digits, which are rare.
bool BigNatural::divideLong(const BigNatural& divisor) {
    BigNatural quotient;
    BigNatural remainder;
    for (int i = bitLength() - 1; i >= 0; --i) {
        remainder.shiftLeft(1);
        if (bit(i)) remainder.words_[0] |= 1u;
        if (remainder.compare(divisor) >= 0) {
            remainder.subtract(divisor);
            quotient.setBit(i);
        }
    }
    *this = quotient;
    return !remainder.isZero();
}

BigNatural BigNatural::powerOfTen(int exponent) {
    BigNatural value(1);
    for (int i = 0; i < exponent; ++i) value.multiplySmall(10);
    return value;
}

}  // namespace tessivane
