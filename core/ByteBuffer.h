// ByteBuffer: an owned block of raw bytes of exact size, with the packed
// (zlib), scrambled and Base64 forms the program's files and links use.
#ifndef VOK_CORE_BYTEBUFFER_H
#define VOK_CORE_BYTEBUFFER_H

#include <cstdint>

class VokText;

class ByteBuffer
{
public:
    explicit ByteBuffer(uint64_t size = 0);
    ByteBuffer(const ByteBuffer& other);
    explicit ByteBuffer(const char16_t* s);
    // Without the copy flag the block is taken over; it must come from VokHeap.
    ByteBuffer(void* bytes, uint64_t count, bool copy);
    ~ByteBuffer();

    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer* Clone() const;

    void Clear();
    void Resize(uint64_t size);
    void Assign(const ByteBuffer& other);
    void Assign(const void* bytes, uint64_t count);
    void Attach(void* bytes, uint64_t count, bool copy);
    uint64_t Append(const void* bytes, uint64_t count);
    uint64_t Read(void* destination, uint64_t count, uint64_t offset) const;

    uint8_t* Data() { return m_data; }
    const uint8_t* Data() const { return m_data; }
    uint64_t Size() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }
    uint8_t* At(uint64_t offset);

    void AssignWideText(const char16_t* s);
    // The data as UTF-16 units, up to the first zero unit.
    VokText ToWideText() const;
    VokText AnsiToText() const;

    // Packed block: a zlib stream, the marker byte 1, the unpacked size
    // (32-bit little-endian). The buffer is unchanged when false is returned.
    bool Pack(int level);
    bool Unpack();

    // Scrambled block: the data XOR-ed with a running key, 6 filler bytes,
    // the seed and the marker byte 1.
    bool Scramble();
    bool Unscramble();

    VokText ToBase64() const;
    bool FromBase64(const char16_t* s);

    void ShiftBitsUp(uint64_t bits);
    void ShiftBitsDown(uint64_t bits);

private:
    uint8_t* m_data;
    uint64_t m_size;
};

#endif
