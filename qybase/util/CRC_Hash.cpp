/*
 * Builds a 256-entry table by running each byte's bits through the polynomial, then folds the
 * input into a 32-bit register with one table lookup per byte.
 */
#include "util/CRC_Hash.h"

namespace {
constexpr uint32_t kPolynomial = 0x04C11DB7;
}

void CRC_Hash::Init_CRC32_Table() {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = Reflect(i, 8) << 24;
        for (int step = 0; step < 8; ++step) value = (value << 1) ^ ((value & 0x80000000u) != 0 ? kPolynomial : 0);
        m_table[i] = Reflect(value, 32);
    }
}

uint32_t CRC_Hash::Reflect(uint32_t value, int bits) {
    uint32_t reflected = 0;
    for (int bit = 0; bit < bits; ++bit) {
        if ((value & (1u << bit)) != 0) reflected |= 1u << (bits - 1 - bit);
    }
    return reflected;
}

uint32_t CRC_Hash::Get_CRC(const unsigned char* data, size_t length) {
    uint32_t value = 0xFFFFFFFFu;
    // The low byte of the register picks the entry, because the table holds bit-reversed values.
    for (size_t i = 0; i < length; ++i) value = (value >> 8) ^ m_table[(value ^ data[i]) & 0xFF];
    return ~value;
}
