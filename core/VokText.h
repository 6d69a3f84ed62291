// VokText: the program's one string class. UTF-16 text in a heap buffer that
// grows in steps; an empty text holds no buffer; positions count from 1.
#ifndef VOK_CORE_VOKTEXT_H
#define VOK_CORE_VOKTEXT_H

#include <cstdint>

class VokText
{
public:
    // ---- storage, construction and assignment -----------------------------
    VokText();
    VokText(const char16_t* s);
    VokText(const VokText& other);
    virtual ~VokText();

    bool Reserve(int32_t n, bool keep);
    bool UpdateLength();

    VokText& AssignStr(const char16_t* s);
    VokText& Assign(const VokText& other);
    VokText& operator=(const VokText& other) { return Assign(other); }
    VokText& operator=(const char16_t* s) { return AssignStr(s); }

    VokText& AppendChar(char16_t c);
    VokText& AppendChars(char16_t c, int32_t n);
    VokText& AppendStr(const char16_t* s);
    VokText& Append(const VokText& other);
    VokText& operator+=(const VokText& other) { return Append(other); }
    VokText& operator+=(const char16_t* s) { return AppendStr(s); }
    VokText& operator+=(char16_t c) { return AppendChar(c); }
    int EnsureLast(char16_t c, bool evenWhenEmpty);
    void DropLast(int32_t n);
    int DropLastIf(char16_t c);

    VokText operator+(char16_t c) const;
    VokText operator+(const char16_t* s) const;
    VokText operator+(const VokText& other) const;

    char16_t* CStr();
    const char16_t* CStr() const;
    char16_t* CharAt(int32_t pos);
    char16_t FirstChar() const;
    char16_t LastChar() const;
    int32_t CountChar(char16_t c) const;
    int32_t CopyToNarrow(char* out, int32_t size) const;

    int32_t Length() const { return m_length; }
    int32_t Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_length == 0; }
    void Clear();

    // Capacity the growth rule gives for n characters (terminator added).
    static int32_t GrownCapacity(int32_t n);

    // ---- comparison, search and editing -----------------------------------

    // ---- numbers, lengths and formatted text ------------------------------

    // ---- further text operations ------------------------------------------

    // ---- path texts --------------------------------------------------------

private:
    void SetLength(int32_t n);

    char16_t* m_buffer;
    int32_t m_length;
    int32_t m_capacity;

    friend class VokTextAccess;
};

VokText operator+(const char16_t* s, const VokText& text);

// Length of a zero-terminated UTF-16 string; 0 for null.
int32_t VokStrLen(const char16_t* s);

#endif
