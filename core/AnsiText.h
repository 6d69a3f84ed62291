// AnsiText: 8-bit text together with the Windows code page it is encoded in;
// the bridge to narrow strings of files, the clipboard and outside libraries.
#ifndef VOK_CORE_ANSITEXT_H
#define VOK_CORE_ANSITEXT_H

#include <cstdint>

class VokText;

class AnsiText
{
public:
    AnsiText();
    AnsiText(const char* s);
    AnsiText(const char16_t* s);
    AnsiText(const AnsiText& other);
    ~AnsiText();

    // Keeps this text's code page; a source in another one is converted.
    AnsiText& operator=(const AnsiText& other) { return Assign(other); }
    AnsiText& operator=(const char* s) { return AssignStr(s); }

    void Clear();
    // Clears and, with the flag, deletes this object (it must come from new).
    void Clear(bool deleteObject);

    bool SetLength(int32_t n, bool keep);
    int32_t Length() const { return m_length; }
    int32_t Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_length == 0; }
    int32_t CodePage() const { return m_codePage; }

    char* CStr();
    const char* CStr() const;
    char* CharAt(int32_t pos);

    AnsiText& AssignBytes(const char* bytes, int32_t count);
    AnsiText& AssignStr(const char* s);
    AnsiText& AssignWide(const char16_t* s);
    AnsiText& Assign(const AnsiText& other);
    int SetCodePage(int32_t codePage);
    VokText ToWide() const;

    AnsiText& Append(const AnsiText& other);
    AnsiText& AppendChar(char c);
    AnsiText& AppendInt(int32_t value, int32_t minDigits);
    AnsiText& AppendReal(double value, int32_t minDecimals, int32_t decimals, int32_t minWholeDigits);

    AnsiText& InsertChars(char c, int32_t pos, int32_t count);
    void Delete(int32_t pos, int32_t count);
    int32_t ReplaceRange(int32_t start, int32_t end, const char* s);
    int32_t Insert(int32_t pos, const char* s) { return ReplaceRange(pos, pos, s); }
    int32_t DeleteRange(int32_t start, int32_t end) { return ReplaceRange(start, end, ""); }

    int32_t Find(const char* s, bool ignoreCase, int32_t start) const;
    int32_t FindChar(char c, int32_t start) const;
    int32_t ParseInt(int32_t start, int32_t* endPos) const;
    bool EqualsNoCase(const char* s) const;
    bool EqualsNoCase(const AnsiText& other) const;

    // Capacity the growth rule gives for n bytes (terminator added).
    static int32_t GrownCapacity(int32_t n);

private:
    void AssignWideChars(const char16_t* s, int32_t n);

    int32_t m_codePage;
    char* m_buffer;
    int32_t m_capacity;
    int32_t m_length;
};

#endif
