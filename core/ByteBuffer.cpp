/*
 * Owns one heap block whose recorded size is exactly the data size, with no spare capacity.
 * Assignments and most constructors go through Attach, which either copies the bytes or takes over
 * a block, while Resize serves growth and shrinking. Text conversions treat the bytes as UTF-16
 * units or hand them to AnsiText. The bit shifts work in place and keep the size.
 */
#include "core/ByteBuffer.h"
#include "core/AnsiText.h"
#include "core/VokText.h"
#include "core/VokHeap.h"

#include <cstring>

namespace {

// Handed out for offsets beyond the end; one per thread.
thread_local uint8_t t_byteBufferZeroCell;

// Longest text a buffer is turned into.
const uint64_t kByteBufferMaxTextLength = 0x7fff0000;

} // namespace

ByteBuffer::ByteBuffer(uint64_t size) : m_data(nullptr), m_size(0)
{
    Resize(size);
}

ByteBuffer::ByteBuffer(const ByteBuffer& other) : m_data(nullptr), m_size(0)
{
    Assign(other);
}

ByteBuffer::ByteBuffer(const char16_t* s) : m_data(nullptr), m_size(0)
{
    AssignWideText(s);
}

ByteBuffer::ByteBuffer(void* bytes, uint64_t count, bool copy) : m_data(nullptr), m_size(0)
{
    Attach(bytes, count, copy);
}

ByteBuffer::~ByteBuffer()
{
    Clear();
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other)
{
    Assign(other);
    return *this;
}

// The caller owns the copy and must delete it.
ByteBuffer* ByteBuffer::Clone() const
{
    return new ByteBuffer(*this);
}

void ByteBuffer::Clear()
{
    // A size of zero stands for no block, so only a non-zero size leads to a free.
    if (m_size != 0)
        VokHeap::Instance()->Free(m_data);
    m_data = nullptr;
    m_size = 0;
}

void ByteBuffer::Resize(uint64_t size)
{
    if (size == m_size)
        return;
    if (size == 0) {
        Clear();
        return;
    }
    // The old size is passed along with the block, so m_size may change only after this call.
    m_data = static_cast<uint8_t*>(VokHeap::Instance()->Realloc(m_data, size, m_size));
    m_size = size;
}

void ByteBuffer::Assign(const ByteBuffer& other)
{
    if (&other == this)
        return;
    Attach(other.m_data, other.m_size, true);
}

void ByteBuffer::Assign(const void* bytes, uint64_t count)
{
    Attach(const_cast<void*>(bytes), count, true);
}

// With copy the caller keeps its bytes; without it the buffer becomes the owner and frees the
// block later. A null pointer leaves the buffer empty in either case.
void ByteBuffer::Attach(void* bytes, uint64_t count, bool copy)
{
    if (copy) {
        if (!bytes || count == 0) {
            Clear();
            return;
        }
        // Copy first: the bytes may lie inside the block about to be freed.
        uint8_t* block = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(count));
        memcpy(block, bytes, count);
        Clear();
        m_data = block;
        m_size = count;
        return;
    }
    // Our own block handed back: only the size is updated, since Clear would free the very memory
    // being attached.
    if (bytes == m_data && bytes) {
        if (count == 0)
            Clear();
        else
            m_size = count;
        return;
    }
    Clear();
    if (count == 0) {
        // The block was handed over; an empty buffer keeps no block.
        VokHeap::Instance()->Free(bytes);
        return;
    }
    m_data = static_cast<uint8_t*>(bytes);
    m_size = bytes ? count : 0;
}

// Returns the offset at which the new bytes start, which is the old size, also when nothing was
// added.
uint64_t ByteBuffer::Append(const void* bytes, uint64_t count)
{
    uint64_t offset = m_size;
    if (!bytes || count == 0 || count > UINT64_MAX - m_size)
        return offset;
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    if (m_data && source >= m_data && source < m_data + m_size) {
        // Our own bytes: find them again after the block has moved.
        uint64_t from = uint64_t(source - m_data);
        // Clipped to the bytes present before the append: from offset 1 of 4 bytes at most 3 are
        // added, making 7.
        if (count > m_size - from)
            count = m_size - from;
        Resize(offset + count);
        memmove(m_data + offset, m_data + from, count);
        return offset;
    }
    Resize(offset + count);
    memcpy(m_data + offset, source, count);
    return offset;
}

// Copies what is available and returns that count, which may be less than requested. Testing the
// offset first keeps m_size - offset from wrapping.
uint64_t ByteBuffer::Read(void* destination, uint64_t count, uint64_t offset) const
{
    if (!destination || offset >= m_size)
        return 0;
    if (count > m_size - offset)
        count = m_size - offset;
    memmove(destination, m_data + offset, count);
    return count;
}

uint8_t* ByteBuffer::At(uint64_t offset)
{
    if (offset < m_size)
        return m_data + offset;
    // Cleared again each time, since a caller may have written to it.
    t_byteBufferZeroCell = 0;
    return &t_byteBufferZeroCell;
}

// Stores two bytes per unit, without the terminator.
void ByteBuffer::AssignWideText(const char16_t* s)
{
    Assign(s, uint64_t(VokStrLen(s)) * 2);
}

VokText ByteBuffer::ToWideText() const
{
    VokText result;
    uint64_t units = m_size / 2;
    if (units > kByteBufferMaxTextLength)
        units = kByteBufferMaxTextLength;
    uint64_t n = 0;
    // Looks at both bytes of a unit, so a zero byte inside a character such as 41 00 does not end
    // the text. An odd last byte is ignored.
    while (n < units && (m_data[2 * n] | m_data[2 * n + 1]) != 0)
        ++n;
    if (n == 0 || !result.Reserve(int32_t(n), false))
        return result;
    char16_t* out = result.CStr();
    memcpy(out, m_data, n * 2);
    out[n] = 0;
    result.UpdateLength();
    return result;
}

VokText ByteBuffer::AnsiToText() const
{
    uint64_t n = m_size > kByteBufferMaxTextLength ? kByteBufferMaxTextLength : m_size;
    // A new AnsiText has code page 0, which Windows takes as the system's ANSI code page.
    AnsiText text;
    text.AssignBytes(reinterpret_cast<const char*>(m_data), int32_t(n));
    return text.ToWide();
}

// The bytes form one little-endian number: bit b of byte i is bit 8 i + b.
void ByteBuffer::ShiftBitsUp(uint64_t bits)
{
    if (m_size == 0 || bits == 0)
        return;
    uint64_t byteShift = bits / 8;
    unsigned bitShift = unsigned(bits % 8);
    // Everything is shifted out. The loop and the final memset rely on byteShift being below
    // m_size.
    if (byteShift >= m_size) {
        memset(m_data, 0, m_size);
        return;
    }
    // Runs from the top down, because each byte is built from lower ones that must still be
    // unshifted. Shifting 81 01 up by 4 gives 01 << 4 | 81 >> 4 = 18 for the upper byte and 10 for
    // the lower, so 10 18; bits pushed past the top are lost.
    for (uint64_t i = m_size; i-- > byteShift;) {
        uint64_t from = i - byteShift;
        unsigned value = unsigned(m_data[from]) << bitShift;
        if (bitShift && from > 0)
            value |= unsigned(m_data[from - 1]) >> (8 - bitShift);
        m_data[i] = uint8_t(value);
    }
    memset(m_data, 0, byteShift);
}

void ByteBuffer::ShiftBitsDown(uint64_t bits)
{
    if (m_size == 0 || bits == 0)
        return;
    uint64_t byteShift = bits / 8;
    unsigned bitShift = unsigned(bits % 8);
    if (byteShift >= m_size) {
        memset(m_data, 0, m_size);
        return;
    }
    uint64_t keep = m_size - byteShift;
    // Runs upwards, since the sources lie at or above the target: 10 18 shifted down by 4 becomes
    // 81 01.
    for (uint64_t i = 0; i < keep; ++i) {
        uint64_t from = i + byteShift;
        unsigned value = unsigned(m_data[from]) >> bitShift;
        // The top byte has no higher neighbour, so zeros move in there.
        if (bitShift && from + 1 < m_size)
            value |= unsigned(m_data[from + 1]) << (8 - bitShift);
        m_data[i] = uint8_t(value);
    }
    memset(m_data + keep, 0, byteShift);
}
