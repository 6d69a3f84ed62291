// VokText: the program's one string class. UTF-16 text in a heap buffer that
// grows in steps; an empty text holds no buffer; positions count from 1.
#ifndef VOK_CORE_VOKTEXT_H
#define VOK_CORE_VOKTEXT_H

#include <cstdarg>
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
    // Case folding touches ASCII letters only. Range positions <= 0 count
    // from the end (0 is the last character); a reversed range is swapped.
    bool Equals(const VokText& other) const;
    bool operator==(const VokText& other) const { return Equals(other); }
    bool operator!=(const VokText& other) const { return !Equals(other); }
    // Letter case counts (Equals folds it).
    bool EqualsExact(const VokText& other) const;
    bool EqualsNoCase(const char16_t* s) const;
    static bool EqualsNoCase(const char16_t* s, const VokText& text);
    int ComparePath(const char16_t* s) const;
    int CompareNaturalStr(const char16_t* s, bool ignoreCase, bool skipBlanks) const;
    int CompareNatural(const VokText& other, bool ignoreCase, bool skipBlanks) const;
    int CompareDigitRuns(const VokText& other) const;
    int32_t PrefixOfNoCase(const VokText& other, bool count) const;
    bool WildcardMatch(const char16_t* pattern, bool ignoreCase) const;

    int32_t FindChar(char16_t c, int32_t start = 1, int direction = 1, bool skipQuoted = false) const;
    int32_t FindCharBack(char16_t c, int32_t start = -1) const;
    int32_t Find(const char16_t* sub, int32_t start = 1, bool ignoreCase = false,
                 bool wholeWord = false) const;
    int32_t Find(const VokText& sub, int32_t start = 1, bool ignoreCase = false,
                 bool wholeWord = false) const;
    bool IsDigitAt(int32_t pos) const;

    VokText& MakeUpper();
    VokText& MakeLower();
    VokText& Capitalise(bool blankSeparates);
    VokText& ReplaceChar(char16_t from, char16_t to);
    int32_t ReplaceCharInRange(char16_t from, char16_t to, int32_t start, int32_t end);
    VokText& InsertChars(char16_t c, int32_t pos, int32_t n);
    VokText& InsertStr(const char16_t* s, int32_t pos);
    VokText& Trim(int side = 0, char16_t c = 0);
    VokText& KeepRange(int32_t start, int32_t end);
    VokText Mid(int32_t start, int32_t end) const;
    VokText Range(int32_t start, int32_t end) const;
    VokText Cut(int32_t start, int32_t end);
    VokText& Quote(bool force);
    VokText& QuoteIfNeeded(char16_t separator);
    VokText& ToCrLf();
    VokText& ToLf();
    int32_t ReplaceFirst(const char16_t* sub, const char16_t* replacement, int32_t start = 1,
                         bool ignoreCase = false, bool wholeWord = false);
    int32_t ReplaceFirst(const VokText& sub, const VokText& replacement, int32_t start = 1,
                         bool ignoreCase = false, bool wholeWord = false);
    int32_t ReplaceAll(const char16_t* sub, const char16_t* replacement,
                       bool ignoreCase = false, bool wholeWord = false);
    int32_t ReplaceAll(const VokText& sub, const VokText& replacement,
                       bool ignoreCase = false, bool wholeWord = false);
    int32_t RemoveOption(const char16_t* word, bool markedOnly);
    VokText Enclosed(const char16_t* prefix, const char16_t* suffix = nullptr) const;

    // Tokenizers: move a leading piece out of the text; the character that
    // ends the piece stays in the text.
    VokText TakeToken(const VokText& delimiters, int mode);
    VokText TakeIdentifier();
    VokText TakeWord(const char16_t* stops = nullptr);

    // ---- numbers, lengths and formatted text ------------------------------
    // Number texts use the separators of VokLocale. A decimal argument of 0
    // means the configured decimal separator; writers of files pass '.'.
    VokText& SetInteger(int64_t value, bool group = false);
    VokText& SetHex(uint64_t value, int32_t minDigits = 0, bool upper = true);
    VokText& SetReal(double value, int32_t minDecimals, int32_t decimals, bool group = false,
                     char16_t decimal = 0);
    VokText& SetFeetInches(double value, int32_t minDecimals, int32_t decimals, bool group,
                           bool imperial, bool feet, char16_t decimal = 0);
    VokText& SetHoursMinutes(double hours, int mode);
    VokText& SetHoursMinutesShort(double hours, int mode);
    VokText& SetSignificant(double value, int32_t digits, double zero, bool scientific);
    VokText& SetAutoDecimals(double value, int32_t width, double zero);
    VokText& SetPadded(const char16_t* s, int32_t width);
    VokText& SetIntPadded(int32_t value, int32_t width);
    VokText& SetRealPadded(double value, int32_t width, int32_t innerWidth, int32_t decimals);

    // printf-style formatting (core/VokFormat.h); floating point with '.'.
    // The arguments may point into this text.
    VokText& Format(const char16_t* format, ...);
    VokText& FormatV(const char16_t* format, va_list args);
    VokText& AppendFormat(const char16_t* format, ...);
    VokText& AppendFormatV(const char16_t* format, va_list args);

    VokText& Pad(int32_t width, int align, int32_t cut = 0, char16_t fill = u' ');
    VokText& TrimZeros(bool dropPoint);
    VokText& EscapeWide();

    // Read a number from the front of the text.
    int64_t TakeInteger(bool remove);
    uint32_t TakeUnsigned();
    double TakeReal(bool remove, bool locale);

    // ---- further text operations ------------------------------------------
    // Flags of TakeUntil: quotes guard the delimiter, parentheses guard it.
    enum { TakeQuoted = 1, TakeNested = 2 };
    VokText& TakeUntil(VokText& result, char16_t c, int flags, bool trim);
    VokText& TakeUntilNumber(VokText& result);
    VokText& Unquote();
    uint64_t TakeHex();
    double ParseLength(bool imperial, bool remove, bool locale);
    VokText& Shorten(int32_t maxLength, int side, const char16_t* insert = nullptr);
    bool ContainsAllWords(const char16_t* words) const;
    int CompareVersion(const char16_t* other) const;
    VokText& UnescapeWide();
    VokText& AppendCounted(const char16_t* name, char16_t separator);

    // ---- path texts --------------------------------------------------------
    // Moves the extension (from the last dot behind the last separator, dot
    // included) out into the result; without one the text is unchanged.
    VokText TakeExtension();
    // Moves the folder (up to the last separator, backslashes made slashes)
    // out into the result and leaves the file name.
    VokText TakeFolder(bool trim);
    // Adds each forbidden file-name character found to the set; true when
    // there is none.
    bool FindForbiddenChars(VokText& set) const;
    bool ReplaceBadNameChars();

private:
    void SetLength(int32_t n);

    char16_t* m_buffer;
    int32_t m_length;
    int32_t m_capacity;
};

VokText operator+(const char16_t* s, const VokText& text);

// Length of a zero-terminated UTF-16 string; 0 for null.
int32_t VokStrLen(const char16_t* s);

#endif
