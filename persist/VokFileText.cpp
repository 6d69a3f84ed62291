// Text reading and writing of VokFile: characters, lines and records of 8-bit
// or UTF-16 text files, and the text writers.
#include "persist/VokFile.h"
#include "persist/RegistryKey.h"
#include "app/ProductKey.h"
#include "core/AnsiText.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokFormat.h"
#include "core/VokHeap.h"

#include <windows.h>

#include <cstring>

// ---- reading ---------------------------------------------------------------

bool VokFile::AtTextEnd() const
{
    // A single byte left over at the end of a UTF-16 file counts as no character. The first test
    // has to come before the subtraction, which is unsigned and would wrap for a position past the
    // size.
    uint64_t unit = m_utf16Text ? 2 : 1;
    return m_position >= m_size || m_size - m_position < unit;
}

// Makes at least bytes unread bytes wait in the read-ahead buffer, unless the
// file ends first; false when the buffer cannot hold them.
bool VokFile::FillReadAhead(int32_t bytes)
{
    const int32_t capacity = ReadAheadChars * (m_utf16Text ? 2 : 1);
    if (bytes > capacity)
        return false;
    // The buffer is made at the first read and sized for one or two bytes per character, so
    // m_utf16Text must be settled before that.
    if (!m_readBuffer) {
        // Waiting bytes go out first so that reading sees them.
        FlushWriteBuffer();
        m_readBuffer = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(uint64_t(capacity)));
        m_readIndex = m_readCount = 0;
    }
    int32_t unread = m_readCount - m_readIndex;
    if (unread >= bytes)
        return true;
    // The handle stands behind the unread bytes: they move to the front and
    // the rest of the buffer is filled.
    if (unread > 0 && m_readIndex > 0)
        memmove(m_readBuffer, m_readBuffer + m_readIndex, size_t(unread));
    m_readIndex = 0;
    m_readCount = unread;
    // The loop goes round again only after a short read; it stops as soon as the request is met,
    // even with room left in the buffer.
    while (m_readCount < capacity) {
        uint64_t got = SystemRead(m_readBuffer + m_readCount, uint64_t(capacity - m_readCount));
        if (got == 0)
            break;
        m_readCount += int32_t(got);
        if (m_readCount >= bytes)
            break;
    }
    // This is also reached when the file ended early, so callers count the waiting bytes again
    // before they use them.
    return true;
}

// The next character; false at the end of the data.
bool VokFile::TextUnit(char16_t& c, bool advance)
{
    // On disk the bytes come from m_readIndex and in memory from m_position. Advancing on disk
    // moves both by the same amount, and a peek moves neither.
    const int32_t unit = m_utf16Text ? 2 : 1;
    const uint8_t* p;
    if (m_inMemory) {
        if (m_position >= m_size || m_size - m_position < uint64_t(unit))
            return false;
        p = m_memory + m_position;
    } else {
        if (m_handle == INVALID_HANDLE_VALUE)
            return false;
        if (!m_readBuffer || m_readCount - m_readIndex < unit)
            FillReadAhead(unit);
        if (m_readCount - m_readIndex < unit)
            return false;
        p = m_readBuffer + m_readIndex;
        if (advance)
            m_readIndex += unit;
    }
    // The low byte comes first: 0x41 0x04 gives 0x0441. An 8-bit byte is passed on as it is;
    // conversion by code page is left to the callers that gather bytes.
    c = unit == 2 ? char16_t(p[0] | (p[1] << 8)) : char16_t(p[0]);
    if (advance)
        m_position += uint64_t(unit);
    return true;
}

// A result of 0 means the end of the data or a zero character in it; AtTextEnd tells the two
// apart.
char16_t VokFile::GetChar()
{
    char16_t c = 0;
    return TextUnit(c, true) ? c : 0;
}

char16_t VokFile::PeekChar()
{
    char16_t c = 0;
    return TextUnit(c, false) ? c : 0;
}

void VokFile::SkipChar()
{
    char16_t c;
    TextUnit(c, true);
}

void VokFile::SkipChars(int32_t n)
{
    char16_t c;
    for (int32_t i = 0; i < n && TextUnit(c, true); ++i) {
    }
}

// Here n counts stored units, which are bytes in an 8-bit file. The bytes are gathered first and
// converted together, so that a character of several bytes stays whole: with a UTF-8 code page, C3
// A9 and n = 2 give one character.
VokText VokFile::ReadChars(int32_t n)
{
    VokText text;
    if (n <= 0)
        return text;
    char16_t c;
    if (m_utf16Text) {
        for (int32_t i = 0; i < n && TextUnit(c, true); ++i)
            text.AppendChar(c);
        return text;
    }
    AnsiText bytes;
    bytes.SetCodePage(int32_t(m_codePage));
    for (int32_t i = 0; i < n && TextUnit(c, true); ++i)
        bytes.AppendChar(char(c));
    return bytes.ToWide();
}

VokText VokFile::PeekChars(int32_t n)
{
    if (n <= 0)
        return VokText();
    const uint64_t position = m_position;
    // Served from the read-ahead buffer when it can hold them all, so that
    // going back costs nothing. Only what waits there is read: a refill at
    // the end of the file would move the buffer.
    const int32_t unit = m_utf16Text ? 2 : 1;
    if (!m_inMemory && m_handle != INVALID_HANDLE_VALUE && n <= ReadAheadChars
        && FillReadAhead(n * unit)) {
        // The index is taken after the fill, which may have moved the unread bytes to the front.
        // Putting back both index and position keeps them in step.
        const int32_t index = m_readIndex;
        const int32_t waiting = (m_readCount - m_readIndex) / unit;
        VokText text = ReadChars(n < waiting ? n : waiting);
        m_readIndex = index;
        m_position = position;
        return text;
    }
    // Memory files and requests larger than the buffer are read normally and then undone by a
    // seek.
    VokText text = ReadChars(n);
    SeekTo(position);
    return text;
}

// CR LF and LF CR count as one line break, LF LF as two. False means that the data ended without a
// break, and line may still hold the last characters. Characters outside the range are dropped,
// except tabs; highest applies to 8-bit files only.
bool VokFile::ReadLine(VokText& line, char16_t lowest, char16_t highest)
{
    line.Clear();
    AnsiText bytes;
    bytes.SetCodePage(int32_t(m_codePage));
    bool ended = false;
    char16_t c;
    while (TextUnit(c, true)) {
        if (c == u'\r' || c == u'\n') {
            const char16_t other = c == u'\r' ? u'\n' : u'\r';
            char16_t next;
            // The next character is only peeked at first, so that one which does not complete the
            // pair stays for the next line.
            if (TextUnit(next, false) && next == other)
                TextUnit(next, true);
            ended = true;
            break;
        }
        if (m_utf16Text) {
            if (c == u'\t' || c >= lowest)
                line.AppendChar(c);
        } else if (c == u'\t' || (c >= lowest && c <= highest)) {
            bytes.AppendChar(char(c));
        }
    }
    if (!m_utf16Text && !bytes.IsEmpty())
        line = bytes.ToWide();
    return ended;
}

// Whatever break the file uses, the lines are joined with LF, and none follows the nth line: "a",
// CR LF, "b", CR LF with n = 2 gives "a", LF, "b".
VokText VokFile::ReadLines(int32_t n, bool trim)
{
    VokText text;
    VokText line;
    for (int32_t i = 0; i < n; ++i) {
        bool ended = ReadLine(line, 32, 255);
        if (trim)
            line.Trim(0, 0);
        text.Append(line);
        if (!ended)
            break;
        if (i + 1 < n)
            text.AppendChar(u'\n');
    }
    return text;
}

// Reads on from the current position and stops just behind the matching line. A match with nothing
// behind it counts as not found.
bool VokFile::SeekLine(const char16_t* text, bool warn)
{
    while (!AtTextEnd()) {
        VokText line = ReadLines(1, true);
        if (line.EqualsNoCase(text)) {
            if (!AtTextEnd())
                return true;
            break;
        }
    }
    if (warn) {
        VokText message;
        message.Format(u"%s %s\n%s %s", UiText(241), text ? text : u"", UiText(242), m_path.CStr());
        UiMessageBox(message.CStr(), UiText(243), MB_ICONINFORMATION);
    }
    return false;
}

// Keys are compared in order with the leading fields of each line: keys "a,b" with separator ';'
// match "a;b;c" and leave "c". The search starts at the current position, so calling again finds
// the next matching record.
VokText VokFile::FindRecord(const char16_t* keys, char16_t separator, bool pathCompare)
{
    if (!keys || !*keys)
        return VokText();
    while (!AtTextEnd()) {
        VokText rest = ReadLines(1, true);
        VokText keyList(keys);
        bool match = true;
        do {
            VokText key, field;
            keyList.TakeUntil(key, u',', 0, true);
            rest.TakeUntil(field, separator, 0, true);
            match = pathCompare ? field.ComparePath(key.CStr()) == 0 : field.Equals(key);
        } while (match && !keyList.IsEmpty());
        if (match) {
            rest.Trim(0, 0);
            // The single space tells a record with nothing behind its keys from no record at all.
            return rest.IsEmpty() ? VokText(u" ") : rest;
        }
    }
    return VokText();
}

// ---- writing ---------------------------------------------------------------

uint64_t VokFile::WriteText(const VokText& text)
{
    if (!IsOpen() || text.IsEmpty())
        return 0;
    // Outside text mode the characters go out as two bytes each, whatever m_utf16Text says, and
    // line breaks are not touched.
    if (!(m_mode & ModeText))
        return Write(text.CStr(), uint64_t(text.Length()) * 2);
    VokText lines;
    lines.Reserve(text.Length() + text.CountChar(u'\n'), false);
    for (const char16_t* p = text.CStr(); *p; ++p) {
        if (*p == u'\n')
            lines.AppendChar(u'\r');
        lines.AppendChar(*p);
    }
    if (m_utf16Text)
        return Write(lines.CStr(), uint64_t(lines.Length()) * 2);
    AnsiText bytes;
    bytes.SetCodePage(int32_t(m_codePage));
    bytes.AssignWide(lines.CStr());
    return Write(bytes.CStr(), uint64_t(bytes.Length()));
}

uint64_t VokFile::WriteAnsiText(const AnsiText& text)
{
    if (!IsOpen() || text.IsEmpty())
        return 0;
    if (!(m_mode & ModeText))
        return Write(text.CStr(), uint64_t(text.Length()));
    // WriteText adds the CR characters itself, so this way must branch off before they are added
    // here.
    if (m_utf16Text)
        return WriteText(text.ToWide());
    AnsiText bytes;
    bytes.SetCodePage(int32_t(m_codePage));
    bytes = text; // converted when the code pages differ
    AnsiText lines;
    lines.SetCodePage(int32_t(m_codePage));
    for (const char* p = bytes.CStr(); *p; ++p) {
        if (*p == '\n')
            lines.AppendChar('\r');
        lines.AppendChar(*p);
    }
    return Write(lines.CStr(), uint64_t(lines.Length()));
}

// The expanded text passes through WriteText, so line breaks and encoding are treated as there.
// PrintfChars is the room given to the formatter.
uint64_t VokFile::Printf(const char16_t* format, ...)
{
    if (!format || !IsOpen())
        return 0;
    char16_t* buffer =
        static_cast<char16_t*>(VokHeap::Instance()->Alloc(uint64_t(PrintfChars) * 2));
    va_list args;
    va_start(args, format);
    VokFormatV(buffer, PrintfChars, format, args);
    va_end(args);
    VokText text(buffer);
    VokHeap::Instance()->Free(buffer);
    return WriteText(text);
}

// ---- the text setting ------------------------------------------------------

int32_t VokFile::WriteModeSetting(const char16_t* keyPath)
{
    // A read open falls back from the user's key to the machine's.
    VokText path = keyPath ? VokText(keyPath) : GetProductRegistryKey(u"COMMON", true);
    RegistryKey key(path.CStr(), RegistryKey::ForReading);
    VokText value = key.IsOpen() ? key.GetString(u"WriteMode") : VokText();
    value.Trim(0, 0);
    if (value.EqualsNoCase(u"ANSI"))
        return WriteModeAnsi;
    if (value.EqualsNoCase(u"UNICODE"))
        return WriteModeUnicode;
    // A missing key, a missing value and an unknown word all end here.
    return WriteModeDefault;
}

uint32_t VokFile::TextWriteMode()
{
    uint32_t mode = ModeWrite | ModeText;
    // UTF-16 is used unless the setting says ANSI outright, so the default mode writes UTF-16 too.
    if (WriteModeSetting(nullptr) != WriteModeAnsi)
        mode |= ModeUtf16;
    return mode;
}
