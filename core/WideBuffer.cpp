/*
 * Keeps one UTF-16 string in a block from VokHeap, tracked by pointer, capacity in units and
 * length without the terminator. An empty buffer owns no block: pointer, capacity and length go to
 * zero together, and the accessors then hand out a per-thread cell. Copying, assigning, appending
 * and inserting pass through SetLength, which sizes the block and writes the terminator before the
 * caller fills in characters. Conversion from bytes builds a separate block and swaps it in once
 * it has succeeded.
 */
#include "core/WideBuffer.h"
#include "core/VokText.h"
#include "core/VokHeap.h"

#include <windows.h>
#include <cstring>

namespace {

// Handed out for the empty buffer and for bad positions; one per thread.
thread_local char16_t t_wideBufferEmptyCell;
thread_local char16_t t_wideBufferCharCell;

// Longest buffer the growth rule can size without overflowing.
const int32_t kWideBufferMaxLength = 0x7fff0000;

} // namespace

int32_t WideBuffer::GrownCapacity(int32_t n)
{
    return VokText::GrownCapacity(n);
}

WideBuffer::WideBuffer() : m_buffer(nullptr), m_capacity(0), m_length(0) {}

WideBuffer::WideBuffer(const char16_t* s) : m_buffer(nullptr), m_capacity(0), m_length(0)
{
    AssignStr(s);
}

WideBuffer::WideBuffer(const char* bytes, int32_t codePage)
    : m_buffer(nullptr), m_capacity(0), m_length(0)
{
    AssignMultiByte(bytes, codePage);
}

WideBuffer::WideBuffer(const WideBuffer& other) : m_buffer(nullptr), m_capacity(0), m_length(0)
{
    *this = other;
}

WideBuffer::~WideBuffer()
{
    VokHeap::Instance()->Free(m_buffer);
}

WideBuffer& WideBuffer::operator=(const WideBuffer& other)
{
    if (&other == this)
        return *this;
    if (other.m_length == 0) {
        Clear();
        return *this;
    }
    SetLength(other.m_length, false);
    memcpy(m_buffer, other.m_buffer, size_t(other.m_length) * 2);
    m_buffer[m_length] = 0;
    return *this;
}

void WideBuffer::Clear()
{
    VokHeap::Instance()->Free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_length = 0;
}

// The block grows but does not shrink here: a smaller n just moves the terminator, and an n of
// zero or less releases the block and returns false. With keep, units between the old length and n
// are left for the caller to fill.
bool WideBuffer::SetLength(int32_t n, bool keep)
{
    if (n <= 0) {
        Clear();
        return false;
    }
    if (n > kWideBufferMaxLength)
        return false;
    int32_t capacity = GrownCapacity(n);
    if (capacity > m_capacity) {
        uint64_t bytes = uint64_t(capacity) * 2;
        if (keep || !m_buffer) {
            m_buffer = static_cast<char16_t*>(
                VokHeap::Instance()->Realloc(m_buffer, bytes, keep ? uint64_t(m_capacity) * 2 : 0));
        } else {
            VokHeap::Instance()->Free(m_buffer);
            m_buffer = static_cast<char16_t*>(VokHeap::Instance()->Alloc(bytes));
        }
        m_capacity = capacity;
    }
    m_length = n;
    m_buffer[n] = 0;
    return true;
}

char16_t* WideBuffer::CStr()
{
    if (m_buffer)
        return m_buffer;
    // A caller may have written to the cell through an earlier result, so it is zeroed again on
    // each call.
    t_wideBufferEmptyCell = 0;
    return &t_wideBufferEmptyCell;
}

const char16_t* WideBuffer::CStr() const
{
    if (m_buffer)
        return m_buffer;
    t_wideBufferEmptyCell = 0;
    return &t_wideBufferEmptyCell;
}

VokText WideBuffer::ToText() const
{
    return VokText(CStr());
}

char16_t* WideBuffer::CharAt(int32_t pos)
{
    if (m_buffer && pos >= 1 && pos <= m_length)
        return m_buffer + pos - 1;
    t_wideBufferCharCell = 0;
    return &t_wideBufferCharCell;
}

WideBuffer& WideBuffer::AssignStr(const char16_t* s)
{
    int32_t n = VokStrLen(s);
    if (n == 0) {
        Clear();
        return *this;
    }
    // The source may be a tail of this very buffer, which SetLength could free. The text slides to
    // the front instead, with memmove because the ranges can overlap: for "+abc" and s at its
    // third unit, "bc" moves down two places.
    if (m_buffer && s >= m_buffer && s < m_buffer + m_capacity) {
        memmove(m_buffer, s, size_t(n) * 2);
        m_length = n;
        m_buffer[n] = 0;
        return *this;
    }
    SetLength(n, false);
    memcpy(m_buffer, s, size_t(n) * 2);
    m_buffer[n] = 0;
    return *this;
}

bool WideBuffer::AssignMultiByte(const char* bytes, int32_t codePage)
{
    if (!bytes) {
        Clear();
        return true;
    }
    return AssignMultiByte(bytes, -1, codePage);
}

bool WideBuffer::AssignMultiByte(const char* bytes, int32_t count, int32_t codePage)
{
    if (!bytes || count == 0) {
        Clear();
        return true;
    }
    // Measure, then convert into a block of our own so that a failure (or
    // bytes that lie in nothing we own) leaves the buffer as it was.
    int size = MultiByteToWideChar(codePage, 0, bytes, count, nullptr, 0);
    if (size <= 0)
        return false;
    // A negative count makes the measured size include the terminator, a positive one does not:
    // "abc" gives size 4 by terminator but size 3 with count 3, and n is 3 both times.
    int32_t n = count < 0 ? size - 1 : size;
    if (n <= 0) {
        Clear();
        return true;
    }
    if (n > kWideBufferMaxLength)
        return false;
    int32_t capacity = GrownCapacity(n);
    char16_t* block = static_cast<char16_t*>(VokHeap::Instance()->Alloc(uint64_t(capacity) * 2));
    block[0] = 0;
    if (MultiByteToWideChar(codePage, 0, bytes, count, block, n + 1) != size) {
        VokHeap::Instance()->Free(block);
        return false;
    }
    block[n] = 0;
    VokHeap::Instance()->Free(m_buffer);
    m_buffer = block;
    m_capacity = capacity;
    m_length = n;
    return true;
}

WideBuffer& WideBuffer::AppendChar(char16_t c)
{
    if (SetLength(m_length + 1, true))
        m_buffer[m_length - 1] = c;
    return *this;
}

WideBuffer& WideBuffer::InsertChars(char16_t c, int32_t pos, int32_t count)
{
    // Comparing with the room left avoids the overflow that length + count could have.
    if (count <= 0 || count > kWideBufferMaxLength - m_length)
        return *this;
    int32_t length = m_length;
    // Zero and negative positions count from the end: in "abc", 0 becomes 4, behind the c, and -1
    // becomes 3, in front of it.
    if (pos <= 0)
        pos += length + 1;
    if (pos < 1)
        pos = 1;
    if (pos > length + 1)
        pos = length + 1;
    SetLength(length + count, true);
    memmove(m_buffer + pos - 1 + count, m_buffer + pos - 1, size_t(length - pos + 1) * 2);
    for (int32_t i = 0; i < count; ++i)
        m_buffer[pos - 1 + i] = c;
    m_buffer[m_length] = 0;
    return *this;
}

void WideBuffer::DeleteChar(int32_t pos)
{
    if (pos < 1 || pos > m_length)
        return;
    // Removing the one remaining character releases the block, which keeps the rule that an empty
    // buffer has none.
    if (m_length == 1) {
        Clear();
        return;
    }
    memmove(m_buffer + pos - 1, m_buffer + pos, size_t(m_length - pos) * 2);
    --m_length;
    m_buffer[m_length] = 0;
}
