#pragma once
// The standard CRC-32 (zlib's and Ethernet's: the reflected polynomial 0x04C11DB7), table
// driven. The table is zero until Init_CRC32_Table() fills it; before that Get_CRC gives no
// CRC-32. Offered by the base library; nothing calls it.

#include <cstddef>
#include <cstdint>

class CRC_Hash {
public:
    CRC_Hash() {}

    void Init_CRC32_Table();
    uint32_t Reflect(uint32_t value, int bits);  // the lowest bits of value in reverse order
    uint32_t Get_CRC(const unsigned char* data, size_t length);

private:
    uint32_t m_table[256] = {};
};
