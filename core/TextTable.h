// TextTable: an indexed, editable list of short UTF-16 texts kept in one heap
// block, each text in a slot rounded up to a size band.
#ifndef VOK_CORE_TEXTTABLE_H
#define VOK_CORE_TEXTTABLE_H

#include <cstdint>

class TextTable
{
public:
    // n entries of s zero characters each (s = 0: n empty entries).
    explicit TextTable(int32_t n = 0, int32_t s = 0);
    TextTable(const TextTable& other);
    TextTable& operator=(const TextTable& other) { return Assign(other); }
    virtual ~TextTable();

    TextTable& Assign(const TextTable& other);
    void Clear();

    int32_t Count() const { return m_count; }
    // The entry's characters; a shared empty string for an index outside
    // the table or an empty entry.
    const char16_t* Get(int32_t index) const;
    // The entry's slot to fill in place, or null for a bad index or an
    // entry without a slot. It holds Length(index) + 1 characters.
    char16_t* Buffer(int32_t index);
    // Size - 1 of a non-empty entry, else 0.
    int32_t Length(int32_t index) const;
    // Inserts the text at index (< 0 or past the end: at the end); returns
    // the index used.
    int32_t Insert(const char16_t* text, int32_t index = -1);
    // Replaces the entry's text; a bad index does nothing.
    void Set(int32_t index, const char16_t* text);
    // Removes the entry (< 0: the last); returns the index, or -1 when it is
    // outside the table.
    int32_t Remove(int32_t index);
    // Appends n entries of s zero characters each (s = 0: empty entries).
    void AddEntries(int32_t n, int32_t s);
    // Resizes the entry's slot for s characters (terminator included),
    // moving the slots behind it. The leading characters stay; the entry
    // ends at s - 1.
    void SetEntrySize(int32_t index, int32_t s);

    // Slot characters an entry of size s takes (0 below 2).
    static int64_t SlotSize(int64_t s);

private:
    // Character offset of entry i's slot.
    int64_t OffsetOf(int32_t i) const;
    int64_t TotalSlots() const;
    void ResizeSizes(int32_t oldCount, int32_t newCount);

    char16_t* m_pool;
    int32_t m_count;
    int32_t* m_sizes;
};

#endif
