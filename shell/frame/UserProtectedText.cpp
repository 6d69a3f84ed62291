/*
 * Turns a text into hexadecimal digits that Windows data protection ties to the current user, and
 * back again. Both directions work on the raw UTF-16 bytes without a terminator and share the mark
 * and the digit order, so a change to one must be matched in the other. Failure in either gives an
 * empty text, with no error code.
 */
#include "shell/frame/UserProtectedText.h"

#include <windows.h>
#include <wincrypt.h>

#include "core/VokHeap.h"

namespace {

const char16_t kMark[] = u"DPAPI:";
const int32_t kMarkLength = 6;

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

VokText ProtectForUser(const VokText& plain)
{
    if (plain.IsEmpty())
        return VokText();
    DATA_BLOB in;
    in.pbData = reinterpret_cast<BYTE*>(const_cast<char16_t*>(plain.CStr()));
    in.cbData = static_cast<DWORD>(plain.Length() * sizeof(char16_t));
    DATA_BLOB out = {};
    // With UI forbidden the call fails instead of showing a prompt.
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return VokText();
    static const char16_t digits[] = u"0123456789ABCDEF";
    VokText stored(kMark);
    for (DWORD i = 0; i < out.cbData; ++i) {
        // High half first: byte 0x3F is written as "3F", the order the reading loop relies on.
        stored.AppendChar(digits[out.pbData[i] >> 4]);
        stored.AppendChar(digits[out.pbData[i] & 15]);
    }
    LocalFree(out.pbData);
    return stored;
}

VokText UnprotectForUser(const VokText& stored)
{
    if (stored.Length() < kMarkLength || stored.Mid(1, kMarkLength) != VokText(kMark))
        return stored;
    const int32_t digits = stored.Length() - kMarkLength;
    if (digits <= 0 || digits % 2 != 0)
        return VokText();
    const uint64_t size = static_cast<uint64_t>(digits / 2);
    BYTE* bytes = static_cast<BYTE*>(VokHeap::Instance()->Alloc(size));
    if (!bytes)
        return VokText();
    const char16_t* text = stored.CStr() + kMarkLength;
    bool valid = true;
    // A bad digit gives -1 and ends the loop; the byte stored for that pair is never decrypted,
    // since valid guards the call below.
    for (int32_t i = 0; i < digits && valid; i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        valid = high >= 0 && low >= 0;
        bytes[i / 2] = static_cast<BYTE>(high * 16 + low);
    }
    DATA_BLOB in = { static_cast<DWORD>(size), bytes };
    DATA_BLOB out = {};
    const bool opened = valid && CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr,
                                                    CRYPTPROTECT_UI_FORBIDDEN, &out);
    VokHeap::Instance()->Free(bytes);
    if (!opened)
        return VokText();
    VokText plain;
    const char16_t* units = reinterpret_cast<const char16_t*>(out.pbData);
    // The length comes from the byte count: 10 bytes give 5 characters.
    for (DWORD i = 0; i < out.cbData / sizeof(char16_t); ++i)
        plain.AppendChar(units[i]);
    LocalFree(out.pbData);
    return plain;
}
