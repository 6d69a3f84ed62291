// TextTable: slots in entry order in one block; offsets are summed on access.
#include "core/TextTable.h"

#include <cstring>

#include "core/VokHeap.h"
#include "core/VokText.h"

namespace {

// Entries without a slot all share this one string, so Get never returns null.
const char16_t g_textTableEmpty[1] = { 0 };

// Gives the rounding step for a size, which grows with the size. Size 32 still rounds in steps of
// 8 and takes 32, while size 33 rounds in steps of 64 and takes 64.
int64_t TextTableBand(int64_t s)
{
    if (s < 33)
        return 8;
    if (s < 129)
        return 64;
    if (s < 1025)
        return 256;
    return 4096;
}

// Entries the per-entry array holds for count entries.
int64_t TextTableSizesCapacity(int64_t count)
{
    if (count <= 0)
        return 0;
    // The size array grows by the same bands as the slots: 9 entries reserve room for 16, so most
    // single inserts need no reallocation.
    const int64_t band = TextTableBand(count);
    return band * ((count + band - 1) / band);
}

} // namespace

int64_t TextTable::SlotSize(int64_t s)
{
    // A size of 1 is a lone terminator, so it needs no slot and Get answers with the shared empty
    // string.
    if (s < 2)
        return 0;
    const int64_t band = TextTableBand(s);
    return band * ((s + band - 1) / band);
}

TextTable::TextTable(int32_t n, int32_t s) : m_pool(nullptr), m_count(0), m_sizes(nullptr)
{
    AddEntries(n, s);
}

// Both pointers must be null before Assign runs, because it starts with Clear, which hands them to
// Free.
TextTable::TextTable(const TextTable& other) : m_pool(nullptr), m_count(0), m_sizes(nullptr)
{
    Assign(other);
}

TextTable::~TextTable()
{
    Clear();
}

TextTable& TextTable::Assign(const TextTable& other)
{
    // Clear would free the very blocks that are about to be copied.
    if (&other == this)
        return *this;
    Clear();
    if (other.m_count <= 0)
        return *this;
    VokHeap* heap = VokHeap::Instance();
    m_sizes = static_cast<int32_t*>(
        heap->Alloc(uint64_t(TextTableSizesCapacity(other.m_count)) * sizeof(int32_t)));
    memcpy(m_sizes, other.m_sizes, size_t(other.m_count) * sizeof(int32_t));
    // A table of empty entries only has no slots, so the pool stays null while the sizes are still
    // copied.
    const int64_t total = other.TotalSlots();
    if (total > 0) {
        m_pool = static_cast<char16_t*>(heap->Alloc(uint64_t(total) * sizeof(char16_t)));
        memcpy(m_pool, other.m_pool, size_t(total) * sizeof(char16_t));
    }
    m_count = other.m_count;
    return *this;
}

void TextTable::Clear()
{
    VokHeap::Instance()->Free(m_pool);
    VokHeap::Instance()->Free(m_sizes);
    m_pool = nullptr;
    m_sizes = nullptr;
    m_count = 0;
}

// Walks all sizes before i, so access costs time in proportion to the index. With i equal to the
// count it gives the length of the whole pool.
int64_t TextTable::OffsetOf(int32_t i) const
{
    int64_t offset = 0;
    for (int32_t k = 0; k < i; ++k)
        offset += SlotSize(m_sizes[k]);
    return offset;
}

int64_t TextTable::TotalSlots() const
{
    return OffsetOf(m_count);
}

const char16_t* TextTable::Get(int32_t index) const
{
    // An entry below size 2 must stop here, since its offset is that of the next slot or the end
    // of the pool.
    if (index < 0 || index >= m_count || m_sizes[index] < 2)
        return g_textTableEmpty;
    return m_pool + OffsetOf(index);
}

char16_t* TextTable::Buffer(int32_t index)
{
    if (index < 0 || index >= m_count || m_sizes[index] < 2)
        return nullptr;
    return m_pool + OffsetOf(index);
}

int32_t TextTable::Length(int32_t index) const
{
    if (index < 0 || index >= m_count || m_sizes[index] < 2)
        return 0;
    return m_sizes[index] - 1;
}

// Reallocates only when the rounded capacity changes, as from 8 entries (8) to 9 (16). The caller
// updates m_count itself.
void TextTable::ResizeSizes(int32_t oldCount, int32_t newCount)
{
    const int64_t newCapacity = TextTableSizesCapacity(newCount);
    if (TextTableSizesCapacity(oldCount) == newCapacity)
        return;
    m_sizes = static_cast<int32_t*>(
        VokHeap::Instance()->Realloc(m_sizes, uint64_t(newCapacity) * sizeof(int32_t)));
}

void TextTable::SetEntrySize(int32_t index, int32_t s)
{
    if (index < 0 || index >= m_count)
        return;
    if (s < 0)
        s = 0;
    const int64_t o = SlotSize(m_sizes[index]);
    const int64_t n = SlotSize(s);
    if (o != n) {
        const int64_t total = TotalSlots();
        const int64_t slotEnd = OffsetOf(index) + o;
        const int64_t behind = total - slotEnd;
        const int64_t newTotal = total - o + n;
        // When shrinking, the slots behind move down before the block is cut, or the cut would
        // drop them. With slots of 8, 64 and 8, setting the middle entry to size 5 moves the last
        // slot from 72 to 16 and leaves 24 characters.
        if (n < o && behind > 0)
            memmove(m_pool + slotEnd - (o - n), m_pool + slotEnd, size_t(behind) * sizeof(char16_t));
        m_pool = static_cast<char16_t*>(
            VokHeap::Instance()->Realloc(m_pool, uint64_t(newTotal) * sizeof(char16_t)));
        // When growing, the block has to be enlarged first to make room for the move. The gap
        // opened at the old slot end is then zeroed.
        if (n > o) {
            if (behind > 0)
                memmove(m_pool + slotEnd + (n - o), m_pool + slotEnd,
                        size_t(behind) * sizeof(char16_t));
            memset(m_pool + slotEnd, 0, size_t(n - o) * sizeof(char16_t));
        }
    }
    // The new size is stored only now because TotalSlots above had to sum the old ones.
    m_sizes[index] = s;
    if (s >= 2)
        m_pool[OffsetOf(index) + s - 1] = 0;
}

int32_t TextTable::Insert(const char16_t* text, int32_t index)
{
    if (m_count == INT32_MAX)
        return -1;
    // A text from this table would move while the slots are rearranged.
    VokText copy;
    const int64_t total = TotalSlots();
    if (text && m_pool && text >= m_pool && text < m_pool + total) {
        copy = text;
        text = copy.CStr();
    }
    if (index < 0 || index > m_count)
        index = m_count;
    ResizeSizes(m_count, m_count + 1);
    if (index < m_count)
        memmove(m_sizes + index + 1, m_sizes + index, size_t(m_count - index) * sizeof(int32_t));
    // The entry starts at size 0 and is counted at once, since SetEntrySize rejects an index
    // outside the count and must find an old slot of 0 to open a new one.
    m_sizes[index] = 0;
    ++m_count;
    const int32_t length = VokStrLen(text);
    SetEntrySize(index, length + 1);
    // An empty text has size 1 and no slot, so Buffer would return null here.
    if (length > 0)
        memcpy(Buffer(index), text, size_t(length + 1) * sizeof(char16_t));
    return index;
}

void TextTable::Set(int32_t index, const char16_t* text)
{
    if (index < 0 || index >= m_count)
        return;
    VokText copy;
    // The range test runs before any resize, while the pool still lies where text may point into
    // it.
    const int64_t total = TotalSlots();
    if (text && m_pool && text >= m_pool && text < m_pool + total) {
        copy = text;
        text = copy.CStr();
    }
    const int32_t length = VokStrLen(text);
    SetEntrySize(index, length + 1);
    if (length > 0)
        memcpy(Buffer(index), text, size_t(length + 1) * sizeof(char16_t));
}

int32_t TextTable::Remove(int32_t index)
{
    if (m_count == 0)
        return -1;
    if (index < 0)
        index = m_count - 1;
    if (index >= m_count)
        return -1;
    // The slot is closed while the entry still counts, so the offsets behind it are computed from
    // a complete size array.
    if (m_sizes[index] >= 2)
        SetEntrySize(index, 0);
    if (index < m_count - 1)
        memmove(m_sizes + index, m_sizes + index + 1, size_t(m_count - 1 - index) * sizeof(int32_t));
    // The sizes have already moved down, so a smaller block cuts off only the unused last cell.
    ResizeSizes(m_count, m_count - 1);
    --m_count;
    return index;
}

void TextTable::AddEntries(int32_t n, int32_t s)
{
    if (n <= 0 || int64_t(m_count) + n > INT32_MAX)
        return;
    if (s < 0)
        s = 0;
    const int64_t slot = SlotSize(s);
    ResizeSizes(m_count, m_count + n);
    if (slot > 0) {
        // The old total is taken before m_count grows, because the new size cells are not filled
        // yet.
        const int64_t total = TotalSlots();
        const int64_t added = slot * n;
        m_pool = static_cast<char16_t*>(
            VokHeap::Instance()->Realloc(m_pool, uint64_t(total + added) * sizeof(char16_t)));
        memset(m_pool + total, 0, size_t(added) * sizeof(char16_t));
    }
    for (int32_t i = 0; i < n; ++i)
        m_sizes[m_count + i] = s;
    m_count += n;
}
