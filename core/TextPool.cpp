// TextPool: texts one after another; per entry its offset, -1 when empty.
#include "core/TextPool.h"

#include <cstring>

#include "core/VokHeap.h"
#include "core/VokText.h"

namespace {

// Get returns this for empty entries and bad indices, so its callers do not receive null.
const char16_t g_textPoolEmpty[1] = { 0 };

// Rounds n up to a multiple of band: 33 with band 32 gives 32 x (64 / 32) = 64.
int64_t TextPoolRounded(int64_t n, int64_t band)
{
    return band * ((n + band - 1) / band);
}

// Characters the pool block holds for used characters.
int64_t TextPoolCapacity(int64_t used)
{
    // The capacity is not stored but worked out again from the used count, so each allocation of
    // the pool must go through this function. The bands widen with size: 128 needs 128, 129 needs
    // 256.
    if (used <= 0)
        return 0;
    if (used < 129)
        return TextPoolRounded(used, 32);
    if (used < 1025)
        return TextPoolRounded(used, 256);
    if (used < 4097)
        return TextPoolRounded(used, 4096);
    return TextPoolRounded(used, 65536);
}

// Entries the offsets array holds for count entries.
int64_t TextPoolOffsetsCapacity(int64_t count)
{
    if (count <= 0)
        return 0;
    if (count < 33)
        return TextPoolRounded(count, 8);
    if (count < 129)
        return TextPoolRounded(count, 64);
    if (count < 1025)
        return TextPoolRounded(count, 256);
    return TextPoolRounded(count, 4096);
}

} // namespace

TextPool::TextPool() : m_pool(nullptr), m_count(0), m_offsets(nullptr), m_used(0)
{
}

TextPool::TextPool(const TextPool& other) : m_pool(nullptr), m_count(0), m_offsets(nullptr), m_used(0)
{
    Assign(other);
}

TextPool::~TextPool()
{
    Clear();
}

TextPool& TextPool::Assign(const TextPool& other)
{
    // Clear would free the very blocks that are to be copied.
    if (&other == this)
        return *this;
    Clear();
    VokHeap* heap = VokHeap::Instance();
    if (other.m_count > 0) {
        // Sized by the rounded capacity, not the count, because AddOffset relies on that room:
        // with 9 entries copied, the tenth is written without a Realloc.
        m_offsets = static_cast<int32_t*>(
            heap->Alloc(uint64_t(TextPoolOffsetsCapacity(other.m_count)) * sizeof(int32_t)));
        memcpy(m_offsets, other.m_offsets, size_t(other.m_count) * sizeof(int32_t));
    }
    if (other.m_used > 0) {
        m_pool = static_cast<char16_t*>(
            heap->Alloc(uint64_t(TextPoolCapacity(other.m_used)) * sizeof(char16_t)));
        memcpy(m_pool, other.m_pool, size_t(other.m_used) * sizeof(char16_t));
    }
    m_count = other.m_count;
    m_used = other.m_used;
    return *this;
}

void TextPool::Clear()
{
    VokHeap::Instance()->Free(m_pool);
    VokHeap::Instance()->Free(m_offsets);
    m_pool = nullptr;
    m_offsets = nullptr;
    m_count = 0;
    m_used = 0;
}

void TextPool::AddOffset(int32_t offset)
{
    // The block grows only when the rounded capacity changes, as from 8 to 9 entries, where it
    // goes from 8 to 16.
    const int64_t capacity = TextPoolOffsetsCapacity(m_count + 1);
    if (capacity != TextPoolOffsetsCapacity(m_count))
        m_offsets = static_cast<int32_t*>(
            VokHeap::Instance()->Realloc(m_offsets, uint64_t(capacity) * sizeof(int32_t)));
    m_offsets[m_count++] = offset;
}

// n includes the closing zero, so n below 2 is an empty text, recorded as -1 without using the
// pool. Null is returned for that and also when the pool is full, in which case no entry is added.
char16_t* TextPool::AddSpace(int32_t n)
{
    if (m_count == INT32_MAX)
        return nullptr;
    if (n < 2) {
        AddOffset(-1);
        return nullptr;
    }
    if (int64_t(m_used) + n > INT32_MAX)
        return nullptr;
    const int64_t used = int64_t(m_used) + n;
    const int64_t capacity = TextPoolCapacity(used);
    if (capacity != TextPoolCapacity(m_used))
        m_pool = static_cast<char16_t*>(
            VokHeap::Instance()->Realloc(m_pool, uint64_t(capacity) * sizeof(char16_t)));
    char16_t* space = m_pool + m_used;
    // The zeros also supply the terminator, as Add copies the characters alone.
    memset(space, 0, size_t(n) * sizeof(char16_t));
    AddOffset(m_used);
    m_used = int32_t(used);
    return space;
}

int32_t TextPool::Add(const char16_t* text)
{
    // A text from this pool would move when the block grows.
    VokText copy;
    if (text && m_pool && text >= m_pool && text < m_pool + m_used) {
        copy = text;
        text = copy.CStr();
    }
    const int32_t length = VokStrLen(text);
    const int32_t before = m_count;
    char16_t* space = AddSpace(length + 1);
    if (space)
        memcpy(space, text, size_t(length) * sizeof(char16_t));
    // The count tells an empty text, which has an entry, from a refused one, as both give a null
    // space.
    return m_count > before ? m_count - 1 : -1;
}

const char16_t* TextPool::Get(int32_t index) const
{
    if (index < 0 || index >= m_count || m_offsets[index] < 0)
        return g_textPoolEmpty;
    // The pointer leads into the pool block, so a later addition that grows the block, or Clear,
    // makes it invalid.
    return m_pool + m_offsets[index];
}

int32_t TextPool::Length(int32_t index) const
{
    return VokStrLen(Get(index));
}
