// Clipboard traffic: text, pictures and "Csv" tables.

#include <windows.h>
#include <cstring>

#include "app/Clipboard.h"

#include "core/ByteBuffer.h"
#include "app/ProductKey.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "persist/RegistryKey.h"

namespace {

void ClipboardError(const char16_t* text)
{
    UiMessageBox(text, UiText(251), MB_ICONERROR | MB_OK);
}

bool ClipboardIsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

Clipboard::Clipboard(void* window) : m_owner(nullptr)
{
    // The owner must be null by now, because Open returns at once when one is set.
    Open(window);
}

Clipboard::~Clipboard()
{
    Close();
}

// Ignored while the clipboard is already held. On failure the owner stays null, so IsOpen tells
// the caller whether it worked.
void Clipboard::Open(void* window)
{
    if (!window || m_owner)
        return;
    if (!OpenClipboard(static_cast<HWND>(window))) {
        ClipboardError(u"Unable to Open Clipboard");
        return;
    }
    m_owner = window;
}

void Clipboard::Close()
{
    // Closes only what this object opened, which also makes a second Close, or one before the
    // destructor, do nothing.
    if (m_owner) {
        CloseClipboard();
        m_owner = nullptr;
    }
}

uint32_t Clipboard::CsvFormat()
{
    // Registered once and then reused. Windows gives the same number to each program that
    // registers this name, which lets them exchange the format.
    static uint32_t format = 0;
    if (!format)
        format = RegisterClipboardFormatW(reinterpret_cast<LPCWSTR>(u"Csv"));
    return format;
}

char16_t Clipboard::Separator()
{
    VokText keyPath = GetProductRegistryKey(u"COMMON", true);
    RegistryKey key(keyPath.CStr(), RegistryKey::ForReading);
    if (!key.IsOpen() || key.GetDword(u"RegionalCSV") == 0)
        return u',';
    char16_t buffer[8] = {};
    // The returned length includes the terminator, so ";" gives 2 and an empty separator gives 1.
    // Only the first character of a longer separator is used.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, reinterpret_cast<LPWSTR>(buffer), 8) > 1)
        return buffer[0];
    return u',';
}

bool Clipboard::HasText() const
{
    return IsOpen() && IsClipboardFormatAvailable(CF_UNICODETEXT);
}

bool Clipboard::HasPicture() const
{
    return IsOpen() && IsClipboardFormatAvailable(CF_METAFILEPICT);
}

bool Clipboard::HasTable() const
{
    // The "Csv" test works without holding the clipboard, while HasText needs it open.
    return IsClipboardFormatAvailable(CsvFormat()) || HasText();
}

// Looks only at the three formats this class handles, so a clipboard holding just a bitmap counts
// as empty.
bool Clipboard::IsEmpty() const
{
    return !HasText() && !HasPicture() && !IsClipboardFormatAvailable(CsvFormat());
}

bool Clipboard::GetPicture(ClipboardPicture& picture) const
{
    if (!HasPicture())
        return false;
    HANDLE data = GetClipboardData(CF_METAFILEPICT);
    const METAFILEPICT* source = data ? static_cast<const METAFILEPICT*>(GlobalLock(data)) : nullptr;
    if (!source)
        return false;
    picture.mappingMode = source->mm;
    picture.xExtent = source->xExt;
    picture.yExtent = source->yExt;
    // Only the handle is copied. The metafile still belongs to the clipboard, so the caller must
    // not delete it and must finish with it before the clipboard is emptied.
    picture.metafile = source->hMF;
    GlobalUnlock(data);
    return true;
}

// Without emptyFirst the formats already present stay, which lets SetTable place two forms of one
// table.
bool Clipboard::Prepare(bool emptyFirst)
{
    if (!IsOpen())
        return false;
    if (emptyFirst && !EmptyClipboard()) {
        ClipboardError(u"Unable to Empty Clipboard");
        return false;
    }
    return true;
}

bool Clipboard::PutBlock(uint32_t format, const void* data, uint64_t size)
{
    // SetClipboardData requires a movable block.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(size));
    void* target = block ? GlobalLock(block) : nullptr;
    if (!target) {
        if (block)
            GlobalFree(block);
        ClipboardError(u"Unable to Allocate Memory for Clipboard Operation");
        return false;
    }
    memcpy(target, data, size_t(size));
    GlobalUnlock(block);
    // On success the block belongs to Windows and must not be freed or written to again; on
    // failure it is still ours to free.
    if (!SetClipboardData(format, block)) {
        GlobalFree(block);
        ClipboardError(u"Error Copying to Clipboard");
        return false;
    }
    return true;
}

bool Clipboard::SetText(const VokText& text, bool emptyFirst)
{
    // Prepare comes first, so an empty text with emptyFirst set clears the clipboard and still
    // returns false.
    if (!Prepare(emptyFirst) || text.IsEmpty())
        return false;
    VokText crlf;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text.CStr()[i];
        // Only a bare line feed gets a carriage return: "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (c == u'\n' && (i == 0 || text.CStr()[i - 1] != u'\r'))
            crlf.AppendChar(u'\r');
        crlf.AppendChar(c);
    }
    // Counts the terminator and two bytes per character, so 5 characters take 12 bytes.
    return PutBlock(CF_UNICODETEXT, crlf.CStr(), uint64_t(crlf.Length() + 1) * 2);
}

VokText Clipboard::GetText() const
{
    VokText text;
    if (!HasText())
        return text;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const char16_t* source = data ? static_cast<const char16_t*>(GlobalLock(data)) : nullptr;
    if (!source)
        return text;
    // The block's size bounds the loop, in case another program left out the terminator.
    size_t limit = GlobalSize(data) / 2;
    for (size_t i = 0; i < limit && source[i]; ++i) {
        // Undoes the line ends made by SetText; a carriage return without a line feed is kept.
        if (source[i] == u'\r' && i + 1 < limit && source[i + 1] == u'\n')
            continue;
        text.AppendChar(source[i]);
    }
    GlobalUnlock(data);
    return text;
}

// Walks the text: a double quote opens a quoted stretch only at the start
// of a field; "" inside one is a quote, a single one closes it.
VokText Clipboard::ReplaceOutsideQuotes(const VokText& text, char16_t from, char16_t to)
{
    // Works in place on a copy, since one character replaces one and the length never changes.
    // From ',' to a tab, a,"b,c" changes only at the first comma, while in x"y,z the quote is not
    // at a field's start and the comma is replaced.
    VokText result(text);
    char16_t* s = result.CStr();
    bool quoted = false;
    bool fieldStart = true;
    for (int32_t i = 0; i < result.Length(); ++i) {
        char16_t c = s[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < result.Length() && s[i + 1] == u'"')
                    ++i;
                else
                    quoted = false;
            }
            continue;
        }
        if (c == u'\n') {
            fieldStart = true;
        } else if (c == from) {
            s[i] = to;
            fieldStart = true;
        } else if (c == u'"' && fieldStart) {
            quoted = true;
            // Blanks do not end the start of a field, so a quote after leading spaces still opens
            // a quoted stretch.
            fieldStart = false;
        } else if (!ClipboardIsBlank(c)) {
            fieldStart = false;
        }
    }
    return result;
}

// Each field, the last one included, ends with the separator, and blanks around it are cut: "a, b"
// becomes "a,b,". Quotes are copied as they stand. Rows are joined with CR LF and none follows the
// last.
VokText Clipboard::CsvLines(const VokText& text, char16_t separator)
{
    VokText out;
    const char16_t* s = text.CStr();
    int32_t n = text.Length();
    int32_t pos = 0;
    bool firstLine = true;
    while (pos <= n) {
        int32_t end = pos;
        while (end < n && s[end] != u'\n')
            ++end;
        // Keeps a final line feed from adding an empty row: "a\n" gives just "a,".
        if (pos == n && !firstLine)
            break;
        if (!firstLine)
            out.AppendStr(u"\r\n");
        firstLine = false;
        int32_t i = pos;
        int32_t lineEnd = end;
        if (lineEnd > pos && s[lineEnd - 1] == u'\r')
            --lineEnd;
        while (i < lineEnd) {
            while (i < lineEnd && ClipboardIsBlank(s[i]))
                ++i;
            if (i >= lineEnd)
                break;
            int32_t start = i;
            bool quoted = false;
            if (s[i] == u'"') {
                quoted = true;
                ++i;
            }
            while (i < lineEnd && (quoted || s[i] != separator)) {
                // A doubled quote is stepped over as a pair, so the separator after it still
                // counts as quoted.
                if (quoted && s[i] == u'"') {
                    if (i + 1 < lineEnd && s[i + 1] == u'"')
                        ++i;
                    else
                        quoted = false;
                }
                ++i;
            }
            int32_t fieldEnd = i;
            while (fieldEnd > start && ClipboardIsBlank(s[fieldEnd - 1]))
                --fieldEnd;
            for (int32_t k = start; k < fieldEnd; ++k)
                out.AppendChar(s[k]);
            out.AppendChar(separator);
            // The scan stopped on the separator unless the line ended, so step past it to the next
            // field.
            if (i < lineEnd)
                ++i;    // the separator
        }
        pos = end + 1;
    }
    return out;
}

// Places the table twice: as 8-bit "Csv", and as Unicode text with tabs for programs that do not
// read that format. The result is that of the second form once the first is placed.
bool Clipboard::SetTable(const VokText& text, bool emptyFirst)
{
    if (!Prepare(emptyFirst))
        return false;
    char16_t separator = Separator();
    VokText lines = CsvLines(text, separator);
    // This call only measures. The length is passed explicitly, so the count has no terminator,
    // hence the extra byte allocated and the zero written below.
    int bytes = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(lines.CStr()),
                                    lines.Length(), nullptr, 0, nullptr, nullptr);
    if (bytes < 0)
        return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(bytes) + 1);
    char* target = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!target) {
        if (block)
            GlobalFree(block);
        ClipboardError(u"Unable to Allocate Memory for Clipboard Operation");
        return false;
    }
    if (bytes > 0)
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(lines.CStr()), lines.Length(),
                            target, bytes, nullptr, nullptr);
    target[bytes] = 0;
    GlobalUnlock(block);
    if (!SetClipboardData(CsvFormat(), block)) {
        GlobalFree(block);
        ClipboardError(u"Error Copying to Clipboard");
        return false;
    }
    // Must not empty first, as that would wipe the "Csv" block just placed.
    return SetText(ReplaceOutsideQuotes(text, separator, u'\t'), false);
}

VokText Clipboard::GetTable() const
{
    VokText table;
    HANDLE data = IsClipboardFormatAvailable(CsvFormat()) ? GetClipboardData(CsvFormat()) : nullptr;
    const char* source = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (source) {
        size_t limit = GlobalSize(data);
        // A whole line is converted at once, so a double-byte character is
        // never split between two conversions.
        ByteBuffer line;
        auto flush = [&](bool addFeed) {
            int32_t length = int32_t(line.Size());
            const char* bytes = reinterpret_cast<const char*>(line.Data());
            if (length > 0) {
                int n = MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
                if (n > 0) {
                    int32_t at = table.Length();
                    // Makes room with n filler characters that the second conversion overwrites.
                    // The buffer address is fetched after this, because growing the text may move
                    // it.
                    table.AppendChars(u' ', n);
                    MultiByteToWideChar(CP_ACP, 0, bytes, length,
                                        reinterpret_cast<LPWSTR>(table.CStr() + at), n);
                }
            }
            line.Clear();
            if (addFeed)
                table.AppendChar(u'\n');
        };
        size_t end = 0;
        while (end < limit && source[end])
            ++end;
        for (size_t start = 0; start < end;) {
            size_t stop = start, kept = 0;
            // Counts the bytes to keep so the buffer is sized once. Bytes below 0x20 are dropped,
            // so CR LF ends up as a single line feed, and tabs vanish.
            for (; stop < end && source[stop] != '\n'; ++stop)
                kept += static_cast<unsigned char>(source[stop]) >= 0x20;
            line.Resize(kept);
            uint8_t* out = line.Data();
            for (size_t i = start; i < stop; ++i)
                if (static_cast<unsigned char>(source[i]) >= 0x20)
                    *out++ = uint8_t(source[i]);
            if (stop < end) {
                flush(true);
                start = stop + 1;
            } else {
                // A last line without a line feed stays in the buffer for the final flush, which
                // adds nothing when the data ended in a line feed.
                break;
            }
        }
        flush(false);
        GlobalUnlock(data);
    }
    // Also reached when the "Csv" data converted to nothing. Plain text has its tabs turned into
    // separators, the reverse of what SetTable does.
    if (table.IsEmpty())
        table = ReplaceOutsideQuotes(GetText(), u'\t', Separator());
    return table;
}

int32_t Clipboard::ListFormats(DynPtrArray<VokText>& names) const
{
    if (!IsOpen())
        return 0;
    int32_t count = 0;
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        char16_t name[201];
        // Predefined formats such as CF_UNICODETEXT have no registered name and give 0, so they
        // are neither listed nor counted.
        if (GetClipboardFormatNameW(format, reinterpret_cast<LPWSTR>(name), 200) > 0) {
            names.InsertAt(new VokText(name), names.Count());
            ++count;
        }
    }
    return count;
}
