// DwgBits: reads the bit-coded values of a release 2000 drawing (bits
// MSB first within each byte, multi-byte raw values little-endian). Every
// read past the end of the data sets the overrun flag and gives 0.
#ifndef VOK_DWG_DWGBITS_H
#define VOK_DWG_DWGBITS_H

#include <cstddef>
#include <cstdint>
#include <string>

struct DwgPoint
{
    double x = 0, y = 0, z = 0;
};

struct DwgHandleRef
{
    uint8_t code = 0;
    uint64_t value = 0;
    // The absolute handle, resolved against the referring object's handle.
    uint64_t Absolute(uint64_t own) const;
};

class DwgBits
{
public:
    DwgBits(const uint8_t* data, size_t size, size_t bitPos = 0)
        : m_data(data), m_size(size), m_bit(bitPos)
    {
    }

    // The same data from another bit position.
    DwgBits(const DwgBits& other, size_t bitPos)
        : m_data(other.m_data), m_size(other.m_size), m_bit(bitPos)
    {
    }

    size_t BitPos() const { return m_bit; }
    void SetBitPos(size_t bit) { m_bit = bit; }
    size_t BytePos() const { return m_bit / 8; }
    bool Overrun() const { return m_overrun; }
    size_t Size() const { return m_size; }

    uint32_t Bits(int n);
    bool B() { return Bits(1) != 0; }
    uint32_t BB() { return Bits(2); }
    uint8_t RC() { return static_cast<uint8_t>(Bits(8)); }
    uint16_t RS();
    uint32_t RL();
    double RD();
    int16_t BS();
    int32_t BL();
    double BD();
    double DD(double def);
    uint64_t MC(bool isSigned, int64_t* signedValue = nullptr);
    uint32_t MS();
    DwgHandleRef H();
    // Text of the drawing's code page, as UTF-16.
    std::u16string TV();
    DwgPoint BE();
    double BT();
    DwgPoint Point3BD();
    DwgPoint Point2RD();

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_bit;
    bool m_overrun = false;
};

// Code page 1252 bytes to UTF-16.
std::u16string DwgAnsiToText(const uint8_t* bytes, size_t n);

#endif
