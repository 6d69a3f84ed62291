// DateTimeText: today's date and the current time as texts in the user's
// format, with UI text 251 standing in when Windows cannot format them.
#ifndef VOK_CORE_DATETIMETEXT_H
#define VOK_CORE_DATETIMETEXT_H

#include <cstdint>

class VokText;

class DateTimeText
{
public:
    // 1 when the text holds the formatted value, 0 when it holds the
    // stand-in.
    static int32_t Today(VokText& text);
    static int32_t Now(VokText& text);
};

#endif
