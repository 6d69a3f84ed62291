// bText: the wide text of the XML and STEP toolkit, with the number forms
// the toolkit's files carry. Positions count from 1; 0 means not found.
#ifndef VOK_EXCHANGE_TOOLKIT_BTEXT_H
#define VOK_EXCHANGE_TOOLKIT_BTEXT_H

#include <cstdint>

#include "exchange/toolkit/bBlock.h"

class bText
{
public:
    bText(const char16_t* s = nullptr);
    bText(const bText& other);
    bText& operator=(const bText& other);
    ~bText();

    int32_t Length() const { return length; }
    bool IsEmpty() const { return length == 0; }
    const char16_t* CStr() const;
    // Character i for 0 <= i <= length; any other index a scratch 0.
    char16_t& At(int32_t i);

    void Clear();
    void Assign(const char16_t* s);
    void Append(const char16_t* s);
    void AppendChar(char16_t c);
    void SetChars(const char16_t* s, int32_t n);

    int Compare(const char16_t* s, bool ignoreCase) const;
    int Equals(const char16_t* s) const;
    int Differs(const char16_t* s) const { return !Equals(s); }
    int32_t FindChar(char16_t c, int32_t start) const;
    int32_t Find(const char16_t* s, int32_t start, bool ignoreCase) const;

    bText Mid(int32_t first, int32_t last) const;
    void Cut(int32_t front, int32_t back);
    int32_t Trim(char16_t c, int side);
    void Pad(int32_t front, int32_t back, char16_t c);
    bText SplitOff(char16_t separator, bool quoteAware);
    int Quote();
    int Unquote();

    void SetInt(int32_t value);
    // d significant digits, at least m decimals after the point.
    void SetReal(double x, int32_t d, int32_t m);
    int AppendHex(uint32_t value, int32_t minDigits);
    int32_t ToInt() const;
    double ToReal() const;
    uint32_t HexValue() const;
    int64_t DigitValue() const;

    // Scanning over zero-terminated strings; a blank is a code of 32 or below.
    static int32_t SpanOf(const char16_t* s, bool letters, bool digits, bool blanks);
    static int32_t BlankSpan(const char16_t* s);
    static int32_t IdentifierSpan(const char16_t* s, bool withDigits);
    static int32_t DigitSpan(const char16_t* s);
    static int32_t SkipBlanks(const char16_t*& s, int32_t& column);
    static void Step(const char16_t*& s, int32_t& column, bool skipBlanks);

private:
    void Reserve(int32_t characters);
    char16_t* Chars() const { return static_cast<char16_t*>(block.data); }

    bBlock block;
    int32_t length;
};

#endif
