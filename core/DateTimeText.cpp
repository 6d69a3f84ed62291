// DateTimeText: the local date and time through the user's locale.
#include "core/DateTimeText.h"

#include <windows.h>

#include "core/UiText.h"
#include "core/VokText.h"

namespace {

const int kDateTimeRoom = 256;

} // namespace

int32_t DateTimeText::Today(VokText& text)
{
    text = UiText(251);
    SYSTEMTIME now;
    GetLocalTime(&now);
    WCHAR buffer[kDateTimeRoom];
    // Flags 0 and no picture string select the locale's short date format.
    if (GetDateFormatW(LOCALE_USER_DEFAULT, 0, &now, nullptr, buffer, kDateTimeRoom) == 0)
        return 0;
    // WCHAR and char16_t are both 16 bits wide on Windows but distinct types, hence the cast.
    text = reinterpret_cast<const char16_t*>(buffer);
    return 1;
}

int32_t DateTimeText::Now(VokText& text)
{
    text = UiText(251);
    SYSTEMTIME now;
    GetLocalTime(&now);
    WCHAR buffer[kDateTimeRoom];
    if (GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &now, nullptr, buffer, kDateTimeRoom) == 0)
        return 0;
    text = reinterpret_cast<const char16_t*>(buffer);
    return 1;
}
