// WideBuffer: a plain UTF-16 buffer without a virtual table, for conversion
// results and strings handed to libraries.
#ifndef VOK_CORE_WIDEBUFFER_H
#define VOK_CORE_WIDEBUFFER_H

#include <cstdint>

class VokText;

class WideBuffer
{
public:
    WideBuffer();
    WideBuffer(const char16_t* s);
    WideBuffer(const char* bytes, int32_t codePage);
    WideBuffer(const WideBuffer& other);
    ~WideBuffer();

    WideBuffer& operator=(const WideBuffer& other);
    WideBuffer& operator=(const char16_t* s) { return AssignStr(s); }

    void Clear();
    bool SetLength(int32_t n, bool keep);
    int32_t Length() const { return m_length; }
    int32_t Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_length == 0; }

    char16_t* CStr();
    const char16_t* CStr() const;
    VokText ToText() const;
    char16_t* CharAt(int32_t pos);

    WideBuffer& AssignStr(const char16_t* s);
    // Zero-terminated bytes; a failed conversion leaves the buffer as it was.
    bool AssignMultiByte(const char* bytes, int32_t codePage);
    // Exactly count bytes, zero bytes included.
    bool AssignMultiByte(const char* bytes, int32_t count, int32_t codePage);

    WideBuffer& AppendChar(char16_t c);
    WideBuffer& InsertChars(char16_t c, int32_t pos, int32_t count);
    void DeleteChar(int32_t pos);

    // Capacity the growth rule gives for n characters (terminator added).
    static int32_t GrownCapacity(int32_t n);

private:
    char16_t* m_buffer;
    int32_t m_capacity;
    int32_t m_length;
};

#endif
