/*
 * Keeps a zero-terminated text of 16-bit characters in a buffer from VokHeap, with length and
 * capacity counted in characters. Operations that add text call Reserve for room, then write the
 * characters, the new length and the closing zero. Clear and SetLength(0) release the buffer, and
 * CStr then hands out a per-thread cell instead of null. Code that writes into the buffer directly
 * has to call UpdateLength afterwards so that the length matches again.
 */
#include "core/VokText.h"
#include "core/VokHeap.h"

#include <cstring>

namespace {

// Shared scratch cells handed out for the empty text and bad positions; one
// per thread so that a caller's write never reaches another thread's read.
thread_local char16_t t_emptyCell;
thread_local char16_t t_charCell;

const uintptr_t kDestroyedMarker = 0x12345678;

} // namespace

int32_t VokStrLen(const char16_t* s)
{
    if (!s)
        return 0;
    const char16_t* p = s;
    while (*p)
        ++p;
    return static_cast<int32_t>(p - s);
}

// Rounds up to a step that grows with the text, and the result is larger than n + 1. For n = 10, m
// is 11 and the result 16; for n = 15, m is 16 and the result 32; for n = 64, m is 65, so the step
// and the result are both 128.
int32_t VokText::GrownCapacity(int32_t n)
{
    int32_t m = n + 1;
    int32_t step = m <= 64 ? 16 : m <= 512 ? 128 : m <= 4096 ? 1024 : 16384;
    return (m / step + 1) * step;
}

VokText::VokText() : m_buffer(nullptr), m_length(0), m_capacity(0) {}

VokText::VokText(const char16_t* s) : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    AssignStr(s);
}

VokText::VokText(const VokText& other) : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    Assign(other);
}

VokText::~VokText()
{
    // A buffer reserved and never written to still belongs to the text.
    if (m_buffer)
        VokHeap::Instance()->Free(m_buffer);
    // A volatile store: the compiler would drop a plain one to a dying object.
    *reinterpret_cast<char16_t* volatile*>(&m_buffer) = reinterpret_cast<char16_t*>(kDestroyedMarker);
}

// Makes room for n characters and a terminator but sets neither the length nor the zero. A buffer
// does not shrink here; n of 0 or less frees it. With keep false the old characters may be lost,
// so the caller must write the text anew.
bool VokText::Reserve(int32_t n, bool keep)
{
    if (n <= 0) {
        VokHeap::Instance()->Free(m_buffer);
        m_buffer = nullptr;
        m_capacity = 0;
        return false;
    }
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
    return true;
}

// Does not grow the buffer: n must be 0 or fit, with its terminator, within the present capacity.
void VokText::SetLength(int32_t n)
{
    m_length = n;
    if (n == 0) {
        Reserve(0, false);
        return;
    }
    m_buffer[n] = 0;
}

bool VokText::UpdateLength()
{
    if (!m_buffer) {
        m_length = 0;
        m_capacity = 0;
        return false;
    }
    int32_t n = 0;
    while (n < m_capacity && m_buffer[n])
        ++n;
    if (n >= m_capacity)
        n = m_capacity - 1; // no terminator within the buffer: cut at its end
    m_length = n;
    if (n == 0) {
        Reserve(0, false);
        return false;
    }
    // This may enlarge a completely full buffer: with capacity 16 and n = 15 it asks for 32.
    Reserve(n, true);
    m_buffer[n] = 0;
    return true;
}

void VokText::Clear()
{
    m_length = 0;
    Reserve(0, false);
}

VokText& VokText::AssignStr(const char16_t* s)
{
    if (!s) {
        Clear();
        return *this;
    }
    if (s == m_buffer && m_buffer)
        return *this;
    int32_t n = VokStrLen(s);
    if (n == 0) {
        Clear();
        return *this;
    }
    // The source may lie inside our own buffer; copy before reallocating.
    if (m_buffer && s > m_buffer && s < m_buffer + m_capacity) {
        // Source and target overlap, hence memmove; the tail is shorter than the text it replaces,
        // so it fits.
        memmove(m_buffer, s, (size_t(n) + 1) * 2);
        m_length = n;
        return *this;
    }
    Reserve(n, false);
    memcpy(m_buffer, s, (size_t(n) + 1) * 2);
    m_length = n;
    return *this;
}

VokText& VokText::Assign(const VokText& other)
{
    // Equal buffers mean the same object or two texts without a buffer, so there is nothing to
    // copy.
    if (other.m_buffer == m_buffer)
        return *this;
    if (other.m_length == 0) {
        Clear();
        return *this;
    }
    Reserve(other.m_length, false);
    memcpy(m_buffer, other.m_buffer, (size_t(other.m_length) + 1) * 2);
    m_length = other.m_length;
    return *this;
}

VokText& VokText::AppendChar(char16_t c)
{
    if (c == 0)
        return *this; // a zero would end the text early
    Reserve(m_length + 1, true);
    m_buffer[m_length++] = c;
    m_buffer[m_length] = 0;
    return *this;
}

VokText& VokText::AppendChars(char16_t c, int32_t n)
{
    if (n <= 0 || c == 0)
        return *this;
    Reserve(m_length + n, true);
    for (int32_t i = 0; i < n; ++i)
        m_buffer[m_length + i] = c;
    m_length += n;
    m_buffer[m_length] = 0;
    return *this;
}

VokText& VokText::AppendStr(const char16_t* s)
{
    int32_t n = VokStrLen(s);
    if (n == 0)
        return *this;
    if (m_buffer && s >= m_buffer && s < m_buffer + m_capacity) {
        // Growing the buffer could free the memory s points into, so its characters are copied out
        // first.
        VokText copy(s);
        return Append(copy);
    }
    Reserve(m_length + n, true);
    memcpy(m_buffer + m_length, s, (size_t(n) + 1) * 2);
    m_length += n;
    return *this;
}

VokText& VokText::Append(const VokText& other)
{
    int32_t n = other.m_length;
    if (n == 0)
        return *this;
    Reserve(m_length + n, true); // may move other's buffer when other is this
    memmove(m_buffer + m_length, other.m_buffer, size_t(n) * 2);
    m_length += n;
    m_buffer[m_length] = 0;
    return *this;
}

int VokText::EnsureLast(char16_t c, bool evenWhenEmpty)
{
    if (m_length == 0) {
        if (!evenWhenEmpty)
            return 0;
        AppendChar(c);
        return 1;
    }
    if (m_buffer[m_length - 1] == c)
        return 0;
    AppendChar(c);
    return 1;
}

void VokText::DropLast(int32_t n)
{
    if (n <= 0 || m_length == 0)
        return;
    if (n < m_length)
        SetLength(m_length - n);
    else
        Clear();
}

int VokText::DropLastIf(char16_t c)
{
    if (m_length == 0 || m_buffer[m_length - 1] != c)
        return 0;
    DropLast(1);
    return 1;
}

VokText VokText::operator+(char16_t c) const
{
    VokText result(*this);
    result.AppendChar(c);
    return result;
}

VokText VokText::operator+(const char16_t* s) const
{
    VokText result(*this);
    result.AppendStr(s);
    return result;
}

VokText VokText::operator+(const VokText& other) const
{
    VokText result(*this);
    result.Append(other);
    return result;
}

VokText operator+(const char16_t* s, const VokText& text)
{
    VokText result(s);
    result.Append(text);
    return result;
}

char16_t* VokText::CStr()
{
    if (m_buffer)
        return m_buffer;
    t_emptyCell = 0;
    return &t_emptyCell;
}

const char16_t* VokText::CStr() const
{
    if (m_buffer)
        return m_buffer;
    t_emptyCell = 0;
    return &t_emptyCell;
}

// Positions count from 1. A bad one gives a cell shared by all texts of the thread and zeroed at
// each such call, so a character written there does not last.
char16_t* VokText::CharAt(int32_t pos)
{
    if (m_buffer && pos >= 1 && pos <= m_length)
        return m_buffer + pos - 1;
    t_charCell = 0;
    return &t_charCell;
}

char16_t VokText::FirstChar() const
{
    return m_length ? m_buffer[0] : 0;
}

char16_t VokText::LastChar() const
{
    return m_length ? m_buffer[m_length - 1] : 0;
}

int32_t VokText::CountChar(char16_t c) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < m_length; ++i)
        if (m_buffer[i] == c)
            ++count;
    return count;
}

// Keeps only the low byte of each character, so 0x0141 becomes 0x41. With size 4, a text of 10
// characters gives 3 and a zero. A size of 0 means no limit, and out must then hold the whole
// length plus one.
int32_t VokText::CopyToNarrow(char* out, int32_t size) const
{
    if (!out || size < 0)
        return 0;
    int32_t n = m_length;
    if (size > 0 && n > size - 1)
        n = size - 1;
    for (int32_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(m_buffer[i] & 0xff);
    out[n] = 0;
    return n;
}
