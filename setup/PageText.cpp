/*
 * Text helpers for the pages: splitting and number parsing for composite strings, string resources
 * and their display on controls, and a Windows version test. Resource text comes from whatever
 * instance PluginModule::ResourceInstance answers at the time of the call, so the wanted library
 * must be current by then.
 */
#include "setup/PageText.h"

#include <climits>

#include "setup/PluginModule.h"

namespace {

bool IsTextSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

void AddPiece(std::u16string piece, bool trim, std::vector<std::u16string>& result)
{
    if (trim) {
        size_t first = 0;
        size_t last = piece.size();
        while (first < last && IsTextSpace(piece[first]))
            ++first;
        while (last > first && IsTextSpace(piece[last - 1]))
            --last;
        // Only trimming drops blank pieces: "a; ;b" split at ";" gives two pieces with trim and
        // three without.
        if (first == last)
            return;
        piece = piece.substr(first, last - first);
    }
    result.push_back(std::move(piece));
}

} // namespace

// With anyOf each character of delimiter separates; otherwise the whole string does. "Arial;9" at
// ";" is cut at index 5, giving "Arial" and "9".
void SplitText(const std::u16string& text, const std::u16string& delimiter, bool anyOf, bool trim,
               std::vector<std::u16string>& result)
{
    result.clear();
    if (delimiter.empty()) {
        AddPiece(text, trim, result);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t found = anyOf ? text.find_first_of(delimiter, start) : text.find(delimiter, start);
        if (found == std::u16string::npos)
            break;
        AddPiece(text.substr(start, found - start), trim, result);
        start = found + (anyOf ? 1 : delimiter.size());
    }
    // After a trailing delimiter start equals the text's size, which substr accepts; the empty
    // last piece is kept unless trim is set.
    AddPiece(text.substr(start), trim, result);
}

std::u16string LoadResourceText(UINT id)
{
    // Length 0 answers a read-only pointer into the resource.
    const WCHAR* text = nullptr;
    int length = LoadStringW(PluginModule::ResourceInstance(), id,
                             reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return std::u16string();
    // Resource strings are not necessarily null-terminated, so the copy relies on the returned
    // length.
    return std::u16string(text, static_cast<size_t>(length));
}

void SetItemTextFromResource(HWND page, int controlId, UINT stringId, bool show)
{
    HWND item = GetDlgItem(page, controlId);
    if (!item)
        return;
    SetWindowTextW(item, LoadResourceText(stringId).c_str());
    ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

// Skips leading whitespace, takes one optional sign and stops at the first non-digit: "12pt" gives
// 12, and text without digits gives 0.
int ParseDecimal(const std::u16string& text)
{
    size_t i = 0;
    while (i < text.size() && IsTextSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Testing after each digit keeps value far below the long long limit. "-2147483648" also
        // ends here and gets INT_MIN, its exact value.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

bool IsWindows6OrLater()
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    // A failed query counts as an earlier Windows.
    return GetVersionExW(&version) && version.dwMajorVersion > 5;
}
