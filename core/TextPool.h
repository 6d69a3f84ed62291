// TextPool: an append-only pool of short UTF-16 texts in one heap block,
// addressed by their index.
#ifndef VOK_CORE_TEXTPOOL_H
#define VOK_CORE_TEXTPOOL_H

#include <cstdint>

class TextPool
{
public:
    TextPool();
    TextPool(const TextPool& other);
    TextPool& operator=(const TextPool& other) { return Assign(other); }
    ~TextPool();

    TextPool& Assign(const TextPool& other);
    void Clear();

    // Appends the text with its terminator; an empty text gives an empty
    // entry. Returns the new entry's index.
    int32_t Add(const char16_t* text);
    // Appends an entry of n zero characters and returns its space for the
    // caller to fill (the last character stays the terminator); n < 2
    // appends an empty entry and returns null.
    char16_t* AddSpace(int32_t n);
    // The entry's text; a shared empty string for a bad index or an empty entry.
    const char16_t* Get(int32_t index) const;
    // Characters of the entry up to its terminator.
    int32_t Length(int32_t index) const;
    int32_t Count() const { return m_count; }
    int32_t Used() const { return m_used; }

private:
    void AddOffset(int32_t offset);

    char16_t* m_pool;
    int32_t m_count;
    int32_t* m_offsets;
    int32_t m_used;
};

#endif
