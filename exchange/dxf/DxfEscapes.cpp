/*
 * Turns characters above 255 into backslash escapes and back, each function building its result in
 * one pass over the text.
 */
#include "exchange/dxf/DxfEscapes.h"

namespace {

int DxfHexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

VokText DxfEncodeEscapes(const VokText& text)
{
    VokText out;
    const char16_t* s = text.CStr();
    for (int32_t i = 0; i < text.Length(); ++i) {
        if (s[i] > 255)
            out.AppendFormat(u"\\U+%X", unsigned(s[i]));
        else
            out.AppendChar(s[i]);
    }
    return out;
}

VokText DxfDecodeEscapes(const VokText& text)
{
    VokText out;
    const char16_t* s = text.CStr();
    const int32_t n = text.Length();
    for (int32_t i = 0; i < n; ++i) {
        // The test on i + 3 makes sure that there is a character to try as the first digit; a
        // lower-case u is taken too.
        if (s[i] == u'\\' && i + 3 < n && (s[i + 1] == u'U' || s[i + 1] == u'u')
            && s[i + 2] == u'+' && DxfHexDigit(s[i + 3]) >= 0) {
            unsigned code = 0;
            int32_t j = i + 3;
            while (j < n && j < i + 7 && DxfHexDigit(s[j]) >= 0)
                code = code * 16 + unsigned(DxfHexDigit(s[j++]));
            // A code of zero is refused, so its backslash is copied like an ordinary character.
            if (code != 0) {
                out.AppendChar(char16_t(code));
                // The loop's own step then lands on j.
                i = j - 1;
                continue;
            }
        }
        out.AppendChar(s[i]);
    }
    return out;
}
