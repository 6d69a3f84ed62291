/*
 * Moves values between program variables and the lines of an INI text held in memory; no file is
 * opened here. For single keys the base class finds and edits the line, and the virtual
 * GetValueText and SetValueText convert the value. A missing section or key reaches SetValueText
 * as null, the signal to take the default. Section-wide entries replace WriteTo and ReadFrom and
 * pass their lines through GetEntry, ClearEntries and AddEntry. Writing edits the given array in
 * place, so entries written one after another build on each other's result.
 */
#include "persist/iniStruct.h"

#include "core/DynArray.h"
#include "core/DynPtrArray.h"

namespace {

// The text of line i; an empty text for a missing slot.
const VokText& IniStructLine(DynPtrArray<VokText>& lines, int32_t i)
{
    // Static because a reference is returned: a local empty text would be gone before the caller
    // could read it.
    static const VokText empty;
    VokText* line = lines.At(i);
    return line ? *line : empty;
}

void IniStructSetLine(DynPtrArray<VokText>& lines, int32_t i, const VokText& text)
{
    VokText*& line = lines.At(i);
    // A missing slot is left alone. WriteTo does not meet one, since FindKey returns only lines
    // that contain '='.
    if (line)
        line->Assign(text);
}

void IniStructInsertLine(DynPtrArray<VokText>& lines, int32_t i, const VokText& text)
{
    // The array holds pointers, so it gets its own heap copy and the caller's text stays
    // independent.
    lines.InsertAt(new VokText(text), i);
}

VokText IniStructHeader(const VokText& section)
{
    VokText header(u"[");
    header.Append(section);
    header.AppendChar(u']');
    return header;
}

// Index of the first line from start that begins with '[', or the count.
int32_t IniStructNextHeader(DynPtrArray<VokText>& lines, int32_t start)
{
    int32_t i = start < 0 ? 0 : start;
    // Only the very first character counts, so a header with blanks in front does not end the
    // section. The result serves callers as an exclusive end.
    while (i < lines.Count() && IniStructLine(lines, i).FirstChar() != u'[')
        ++i;
    return i;
}

// Position (from 1) of the first '=' of the text, or 0.
int32_t IniStructEquals(const VokText& text)
{
    return text.FindChar(u'=');
}

// The characters of the text from position start (from 1) to its end; empty
// when start lies past the end.
VokText IniStructTail(const VokText& text, int32_t start)
{
    if (start > text.Length())
        return VokText();
    // Positions count from 1, pointers from 0. For "Size=12" the '=' is at 5, so start is 6 and
    // CStr() + 5 points at "12"; for "Size=" start 6 exceeds the length 5 and the text is empty.
    return VokText(text.CStr() + start - 1);
}

// The first n characters of the text.
VokText IniStructHead(const VokText& text, int32_t n)
{
    VokText head(text);
    // "Size=12" with n = 4 drops 7 - 4 = 3 characters and leaves "Size".
    head.DropLast(text.Length() - n);
    if (n <= 0)
        head.Clear();
    return head;
}

// Drops everything in front of the first sign, digit, point or line feed;
// double-quoted parts are passed over whole. Reals are read with the point
// whatever the user's decimal separator is.
void IniStructSkipToReal(VokText& text)
{
    const char16_t* s = text.CStr();
    bool quoted = false;
    int32_t i = 0;
    for (; i < text.Length(); ++i) {
        char16_t c = s[i];
        // Digits inside quotes must not start the number: in "v2" 1.5, with the quotes around v2,
        // the 2 is passed over and 1.5 remains. An unclosed quote hides everything after it,
        // leaving an empty text.
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || c == u'.' || c == u'\n')
            break;
    }
    // i counts the characters in front of the stop, so exactly these go. The pointer s is not used
    // after the cut.
    if (i > 0)
        text.Cut(1, i);
}

} // namespace

// ---- iniStruct ---------------------------------------------------------------

iniStruct::iniStruct(const char16_t* section, const char16_t* key) : m_section(section), m_key(key)
{
}

iniStruct::~iniStruct()
{
}

// The base class has no variable, so on its own it writes a line ending in '=' and ignores any
// value read.
VokText iniStruct::GetValueText() const
{
    return VokText();
}

void iniStruct::SetValueText(const char16_t* text)
{
}

int32_t iniStruct::FindSection(DynPtrArray<VokText>& lines, const VokText& section)
{
    VokText header = IniStructHeader(section);
    for (int32_t i = 0; i < lines.Count(); ++i) {
        // The whole line must match and is not trimmed first, so "[View]" followed by a blank is
        // not found. With duplicate sections the first one is used for reading and writing alike.
        if (IniStructLine(lines, i).Equals(header))
            return i;
    }
    return -1;
}

int32_t iniStruct::FindKey(DynPtrArray<VokText>& lines, const VokText& key, int32_t start)
{
    for (int32_t i = start < 0 ? 0 : start; i < lines.Count(); ++i) {
        const VokText& line = IniStructLine(lines, i);
        // Keeps the search inside one section. Callers must therefore start behind the header, at
        // section + 1; starting on the header would end the search at once.
        if (line.FirstChar() == u'[')
            return -1;
        // Only key lines count: a line without '=' never matches.
        int32_t p = IniStructEquals(line);
        // The part before '=' is compared untrimmed: in "Size =12" it is "Size" plus a blank,
        // which does not equal the key "Size".
        if (p > 0 && IniStructHead(line, p - 1).Equals(key))
            return i;
    }
    return -1;
}

void iniStruct::WriteTo(DynPtrArray<VokText>& lines)
{
    VokText entry(m_key);
    entry.AppendChar(u'=');
    entry.Append(GetValueText());

    int32_t section = FindSection(lines, m_section);
    if (section < 0) {
        // A new section goes to the top: blank line at 0, header at 1, entry at 2, and the old
        // lines move down by three.
        IniStructInsertLine(lines, 0, VokText());
        IniStructInsertLine(lines, 1, IniStructHeader(m_section));
        IniStructInsertLine(lines, 2, entry);
        return;
    }
    int32_t key = FindKey(lines, m_key, section + 1);
    // A known key is replaced in place, keeping its position. A new one goes directly below the
    // header, so two new keys written as A, then B stand in the file as B, then A.
    if (key >= 0)
        IniStructSetLine(lines, key, entry);
    else
        IniStructInsertLine(lines, section + 1, entry);
}

void iniStruct::ReadFrom(DynPtrArray<VokText>& lines)
{
    int32_t section = FindSection(lines, m_section);
    int32_t key = section >= 0 ? FindKey(lines, m_key, section + 1) : -1;
    // One test covers a missing section and a missing key. A key with nothing after '=' does not
    // come here: it passes an empty text, not null.
    if (key < 0) {
        SetValueText(nullptr);
        return;
    }
    const VokText& line = IniStructLine(lines, key);
    // Everything after the first '=' belongs to the value, including further '=' characters.
    VokText value = IniStructTail(line, IniStructEquals(line) + 1);
    value.Trim(0, 0);
    SetValueText(value.CStr());
}

// ---- iniString ---------------------------------------------------------------

iniString::iniString(const char16_t* section, const char16_t* key, VokText* variable,
                     const char16_t* defaultText)
    : iniStruct(section, key), m_variable(variable), m_default(defaultText)
{
}

VokText iniString::GetValueText() const
{
    return m_variable ? *m_variable : VokText();
}

void iniString::SetValueText(const char16_t* text)
{
    if (!m_variable)
        return;
    // An empty text is a valid value and is stored; only null brings the default.
    if (text)
        m_variable->AssignStr(text);
    else
        m_variable->Assign(m_default);
}

// ---- iniInteger --------------------------------------------------------------

iniInteger::iniInteger(const char16_t* section, const char16_t* key, int32_t* variable,
                       int32_t defaultValue)
    : iniStruct(section, key), m_variable(variable), m_default(defaultValue)
{
}

VokText iniInteger::GetValueText() const
{
    VokText text;
    if (m_variable)
        text.SetInteger(*m_variable);
    return text;
}

int32_t iniInteger::TakeValue(VokText& text)
{
    VokText skipped;
    // The skipped part is thrown away, and the text itself shrinks. Repeated calls thus return
    // successive numbers, which iniColor relies on.
    text.TakeUntilNumber(skipped);
    int64_t value = text.TakeInteger(true);
    // Reading in 64 bits first lets the limits be tested before narrowing: 3000000000 becomes
    // 2147483647 instead of wrapping to a negative number.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

void iniInteger::SetValueText(const char16_t* text)
{
    if (!m_variable)
        return;
    if (!text) {
        *m_variable = m_default;
        return;
    }
    // TakeValue consumes its argument, so it gets a copy. A text without a number stores 0, not
    // the default.
    VokText value(text);
    *m_variable = TakeValue(value);
}

// ---- iniReal -----------------------------------------------------------------

iniReal::iniReal(const char16_t* section, const char16_t* key, double* variable,
                 double defaultValue)
    : iniStruct(section, key), m_variable(variable), m_default(defaultValue)
{
}

VokText iniReal::GetValueText() const
{
    VokText text;
    // The separator is fixed to a point so that the written text suits IniStructSkipToReal, which
    // does not accept a comma as the start of a number.
    if (m_variable)
        text.SetReal(*m_variable, 1, 8, false, u'.');
    return text;
}

void iniReal::SetValueText(const char16_t* text)
{
    if (!m_variable)
        return;
    if (!text) {
        *m_variable = m_default;
        return;
    }
    VokText value(text);
    IniStructSkipToReal(value);
    *m_variable = value.ParseLength(false, false, false);
}

// ---- iniHex ------------------------------------------------------------------

iniHex::iniHex(const char16_t* section, const char16_t* key, uint32_t* variable,
               uint32_t defaultValue)
    : iniStruct(section, key), m_variable(variable), m_default(defaultValue)
{
}

VokText iniHex::GetValueText() const
{
    VokText text;
    // Zero is written as an empty value, which looks the same in the file as an entry without a
    // variable.
    if (m_variable && *m_variable != 0)
        text.SetHex(*m_variable, 0, true);
    return text;
}

void iniHex::SetValueText(const char16_t* text)
{
    if (!m_variable)
        return;
    if (!text) {
        *m_variable = m_default;
        return;
    }
    // TakeHex needs a text it can change, hence the copy; the cast keeps the low 32 bits of its
    // result.
    VokText value(text);
    *m_variable = uint32_t(value.TakeHex());
}

// ---- iniColor -----------------------------------------------------------------

iniColor::iniColor(const char16_t* section, const char16_t* key, RGBColour* variable,
                   RGBColour defaultColour)
    : iniStruct(section, key), m_variable(variable), m_default(defaultColour)
{
}

VokText iniColor::GetValueText() const
{
    VokText text;
    // Written as decimal numbers in the order SetValueText takes them back, for example "255 128
    // 0".
    if (m_variable)
        text.Format(u"%i %i %i", int(m_variable->Red()), int(m_variable->Green()),
                    int(m_variable->Blue()));
    return text;
}

void iniColor::SetValueText(const char16_t* text)
{
    if (!m_variable)
        return;
    if (!text) {
        *m_variable = m_default;
        return;
    }
    // Each number is found like an integer's, whatever stands between them;
    // the constructor keeps its low byte (the value modulo 256).
    VokText value(text);
    // Three separate statements fix the order. As arguments of one constructor call they could be
    // evaluated in any order and swap the channels. A number that is missing counts as 0, so "255
    // 128" gives blue 0.
    const int32_t red = iniInteger::TakeValue(value);
    const int32_t green = iniInteger::TakeValue(value);
    const int32_t blue = iniInteger::TakeValue(value);
    *m_variable = RGBColour(red, green, blue);
}

// ---- iniStrOpt ---------------------------------------------------------------

iniStrOpt::iniStrOpt(const char16_t* section, const char16_t* key, const char16_t* const* words,
                     int32_t* variable, int32_t wordCount, int32_t defaultIndex)
    : iniStruct(section, key), m_variable(variable), m_default(defaultIndex),
      m_wordCount(words && wordCount > 0 ? wordCount : 0), m_words(words)
{
    // After this m_default is a valid index whenever there are words, so the other methods can
    // fall back on it without a further test. With no words it is 0 and must not be used as an
    // index.
    if (m_default < 0 || m_default >= m_wordCount)
        m_default = 0;
}

VokText iniStrOpt::GetValueText() const
{
    if (m_wordCount == 0)
        return VokText();
    int32_t index = m_variable ? *m_variable : m_default;
    // A variable outside the table, such as 7 with three words, is written as the default word;
    // the variable itself is not corrected.
    if (index < 0 || index >= m_wordCount)
        index = m_default;
    return VokText(m_words[index]);
}

void iniStrOpt::SetValueText(const char16_t* text)
{
    if (!m_variable)
        return;
    // Starting from the default covers both null and a word that is not in the table.
    int32_t index = m_default;
    if (text) {
        VokText value(text);
        // The loop goes on after a match, so if the table holds the same word twice, ignoring
        // case, the later index is kept.
        for (int32_t i = 0; i < m_wordCount; ++i) {
            if (m_words[i] && value.EqualsNoCase(m_words[i]))
                index = i;
        }
    }
    *m_variable = index;
}

// ---- iniBlock ----------------------------------------------------------------

iniBlock::iniBlock(const char16_t* section) : iniStruct(section, nullptr)
{
}

// Without a list the empty entry ends the loop in WriteTo at once; derived classes supply the real
// content.
VokText iniBlock::GetEntry(int32_t index) const
{
    return VokText();
}

void iniBlock::AddEntry(const char16_t* text, int32_t index)
{
}

void iniBlock::ClearEntries()
{
}

void iniBlock::WriteTo(DynPtrArray<VokText>& lines)
{
    int32_t at;
    int32_t section = FindSection(lines, m_section);
    if (section < 0) {
        IniStructInsertLine(lines, 0, IniStructHeader(m_section));
        // The entries are inserted at 1 and push this blank line down, so it ends up separating
        // them from the next section: with two entries the header is at 0, the entries at 1 and 2,
        // the blank at 3.
        IniStructInsertLine(lines, 1, VokText());
        at = 1;
    } else {
        at = section + 1;
        int32_t next = IniStructNextHeader(lines, at);
        lines.RemoveRange(at, next - at, true);
        // The separating blank line is needed only when another section follows.
        if (at < lines.Count())
            IniStructInsertLine(lines, at, VokText());
    }
    // The content ends at the first empty entry.
    for (int32_t i = 0;; ++i) {
        VokText entry = GetEntry(i);
        entry.Trim(0, 0);
        // A blank text in the middle of a string list therefore also cuts off the texts behind it.
        // iniEquBlock always puts a '=' into its entries, so there only the end of the lists stops
        // the loop.
        if (entry.IsEmpty())
            break;
        IniStructInsertLine(lines, at + i, entry);
    }
}

void iniBlock::ReadFrom(DynPtrArray<VokText>& lines)
{
    // The list is emptied even when the section turns out to be missing, so old contents never mix
    // with what is read.
    ClearEntries();
    int32_t section = FindSection(lines, m_section);
    int32_t passed = 0;
    if (section >= 0 && section < lines.Count() - 1) {
        int32_t next = IniStructNextHeader(lines, section + 1);
        for (int32_t i = section + 1; i < next; ++i) {
            // Trimming works on a copy, so reading leaves the file's lines unchanged.
            VokText text(IniStructLine(lines, i));
            text.Trim(0, 0);
            if (text.IsEmpty())
                continue;
            AddEntry(text.CStr(), passed);
            // Counts only non-empty lines, so the indexes have no gaps: "a", a blank line and "b"
            // arrive as 0 and 1.
            ++passed;
        }
    }
    // The null call lets iniEquBlock insert its default pair; the two string lists ignore it and
    // stay empty.
    if (passed == 0)
        AddEntry(nullptr, 0);
}

// ---- iniStringList -----------------------------------------------------------

iniStringList::iniStringList(const char16_t* section, DynPtrArray<VokText>* list)
    : iniBlock(section), m_list(list)
{
}

VokText iniStringList::GetEntry(int32_t index) const
{
    VokText* text = m_list ? m_list->At(index) : nullptr;
    return text ? *text : VokText();
}

void iniStringList::AddEntry(const char16_t* text, int32_t index)
{
    // The list receives a new heap copy, as the text passed in belongs to a local of ReadFrom.
    if (m_list && text)
        m_list->InsertAt(new VokText(text), index);
}

void iniStringList::ClearEntries()
{
    if (m_list)
        m_list->DeleteAll();
}

// ---- iniStringArray ----------------------------------------------------------

iniStringArray::iniStringArray(const char16_t* section, DynArray<VokText>* list)
    : iniBlock(section), m_list(list)
{
}

VokText iniStringArray::GetEntry(int32_t index) const
{
    // The index equal to the count yields an empty text, which is what ends the loop in WriteTo.
    if (!m_list || index < 0 || index >= m_list->Count())
        return VokText();
    return m_list->At(index);
}

void iniStringArray::AddEntry(const char16_t* text, int32_t index)
{
    if (m_list && text)
        m_list->InsertAt(VokText(text), index);
}

void iniStringArray::ClearEntries()
{
    if (m_list)
        m_list->RemoveAll();
}

// ---- iniEquBlock -------------------------------------------------------------

iniEquBlock::iniEquBlock(const char16_t* section, DynPtrArray<VokText>* keys,
                         DynPtrArray<VokText>* values, const char16_t* defaultKey,
                         const char16_t* defaultValue)
    : iniBlock(section), m_keys(keys), m_values(values), m_defaultKey(defaultKey),
      m_defaultValue(defaultValue)
{
}

VokText iniEquBlock::GetEntry(int32_t index) const
{
    // The shorter list sets the end, so a key without a value slot, or the reverse, is not
    // written.
    if (!m_keys || !m_values || index < 0 || index >= m_keys->Count() ||
        index >= m_values->Count())
        return VokText();
    VokText entry;
    if (VokText* key = m_keys->At(index))
        entry.Append(*key);
    entry.AppendChar(u'=');
    if (VokText* value = m_values->At(index))
        entry.Append(*value);
    return entry;
}

void iniEquBlock::AddEntry(const char16_t* text, int32_t index)
{
    if (!m_keys || !m_values)
        return;
    VokText key, value;
    if (text) {
        VokText line(text);
        int32_t p = IniStructEquals(line);
        // Splits at the first '=': in "a=b=c" p is 2, giving the key "a" and the value "b=c". A
        // line without '=' leaves both empty.
        if (p > 0) {
            key = IniStructHead(line, p - 1);
            value = IniStructTail(line, p + 1);
        }
    } else {
        key = m_defaultKey;
        value = m_defaultValue;
    }
    key.Trim(0, 0);
    value.Trim(0, 0);
    // Drops lines without a key, yet ReadFrom has counted them. In a section of "junk" and "a=1"
    // the pair arrives with index 1 while the lists are still empty, so the range test below turns
    // it into an append. A section with nothing but such lines gets no default pair either.
    if (key.IsEmpty())
        return;
    // Both lists take the pair at the same place, so they stay parallel.
    if (index < 0 || index > m_keys->Count() || index > m_values->Count())
        index = -1;
    // Each list gets its own copy, since ClearEntries deletes the contents of both separately.
    m_keys->InsertAt(new VokText(key), index);
    m_values->InsertAt(new VokText(value), index);
}

void iniEquBlock::ClearEntries()
{
    if (m_keys)
        m_keys->DeleteAll();
    if (m_values)
        m_values->DeleteAll();
}
