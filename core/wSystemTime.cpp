/*
 * Parses typed dates against a date order pattern, formats dates and times through the Windows
 * locale calls, and copies or compares the date and time halves of a wSystemTime. Parse takes its
 * pattern from a process-wide source function unless the caller passes one, and works on local
 * variables before it fills the fields. The text methods share one path: take a copy, convert it
 * from UTC if asked, format it, and fall back to a fixed UiText entry when Windows refuses the
 * value.
 */
#include "core/wSystemTime.h"
#include "core/UiText.h"
#include "core/wFileTime.h"
#include "core/VokText.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace {

const int32_t kTimeTextMissingDate = 38;
const int32_t kTimeTextUnknown = 251;
const int32_t kTimeFormatRoom = 260;
// Digit runs stop growing here; every field check fails well below it.
const int32_t kTimeNumberCap = 1000000;
const int32_t kTimeLastYear = 30827;

std::atomic<wSystemTime::DateOrderSource> g_timeDateOrderSource(nullptr);

bool TimeIsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool TimeIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t TimeFoldLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// The decimal digits at pos (0 when there are none), moving pos past them.
int32_t TimeTakeDigits(const char16_t* s, int32_t& pos, int32_t end, bool& found)
{
    int32_t value = 0;
    found = false;
    while (pos < end && TimeIsDigit(s[pos])) {
        value = value * 10 + (s[pos] - u'0');
        // Clamped on each digit: the value is at most 10,000,009 before the clamp, so a long run
        // of digits cannot overflow.
        if (value > kTimeNumberCap)
            value = kTimeNumberCap;
        found = true;
        ++pos;
    }
    return value;
}

// A leading integer with an optional sign.
int32_t TimeTakeInteger(const char16_t* s, int32_t& pos, int32_t end)
{
    bool negative = false;
    if (pos < end && (s[pos] == u'+' || s[pos] == u'-')) {
        negative = s[pos] == u'-';
        ++pos;
    }
    bool found;
    int32_t value = TimeTakeDigits(s, pos, end, found);
    return negative ? -value : value;
}

// month must be 1 to 12, since it indexes the table; Parse checks that before it calls. February
// has 29 days in 2000 and 2024 but 28 in 1900.
int32_t TimeDaysInMonth(int32_t month, int32_t year)
{
    static const int32_t days[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

// The value itself, or converted from UTC to local time when asked and possible.
SYSTEMTIME TimeForDisplay(const wSystemTime& time, bool fromUtc)
{
    SYSTEMTIME st;
    memcpy(&st, time.Raw(), sizeof(st));
    if (!fromUtc)
        return st;
    FILETIME utc, local;
    SYSTEMTIME converted;
    if (SystemTimeToFileTime(&st, &utc) && FileTimeToLocalFileTime(&utc, &local)
        && FileTimeToSystemTime(&local, &converted))
        return converted;
    return st;
}

bool TimeFormatDate(const SYSTEMTIME& st, bool longForm, VokText& out)
{
    WCHAR buffer[kTimeFormatRoom];
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, longForm ? DATE_LONGDATE : DATE_SHORTDATE, &st, nullptr,
                        buffer, kTimeFormatRoom))
        return false;
    out.AssignStr(buffer);
    return true;
}

bool TimeFormatTime(const SYSTEMTIME& st, VokText& out)
{
    WCHAR buffer[kTimeFormatRoom];
    if (!GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, buffer, kTimeFormatRoom))
        return false;
    out.AssignStr(buffer);
    return true;
}

} // namespace

wSystemTime::wSystemTime(bool now)
{
    memset(this, 0, sizeof(*this));
    if (now)
        GetLocalTime(Raw());
}

wSystemTime::wSystemTime(const wFileTime& time)
{
    if (!FileTimeToSystemTime(time.Raw(), Raw()))
        memset(this, 0, sizeof(*this));
}

wSystemTime wSystemTime::Current(bool local)
{
    // The UTC branch goes through wFileTime because the bool constructor reads the local clock.
    if (local)
        return wSystemTime(true);
    return wSystemTime(wFileTime(true));
}

void wSystemTime::SetDateOrderSource(DateOrderSource source)
{
    g_timeDateOrderSource.store(source);
}

bool wSystemTime::Parse(const char16_t* text, bool withTime)
{
    // Read once, so the null test and the call use the same pointer even if the source is changed
    // in between.
    DateOrderSource source = g_timeDateOrderSource.load();
    return Parse(text, withTime, source ? source() : u"dd/mm/yyyy");
}

bool wSystemTime::Parse(const char16_t* text, bool withTime, const char16_t* order)
{
    // Cleared up front and filled at the very end, so every failing return leaves zeros. On
    // success dayOfWeek, second and milliseconds stay 0 as well.
    memset(this, 0, sizeof(*this));
    int32_t orderLength = VokStrLen(order);
    if (orderLength == 0)
        return false;

    // Trim blanks and tabs; with time the date ends at the first blank.
    int32_t start = 0;
    int32_t end = VokStrLen(text);
    while (start < end && TimeIsBlank(text[start]))
        ++start;
    while (end > start && TimeIsBlank(text[end - 1]))
        --end;
    int32_t dateEnd = end;
    if (withTime) {
        for (int32_t i = start; i < end; ++i) {
            if (text[i] == u' ') {
                dateEnd = i;
                break;
            }
        }
    }

    // Walk the order and the date together.
    int32_t d = 0, m = 0, y = 0;
    int32_t i = 0;
    int32_t j = start;
    while (i < orderLength && j < dateEnd) {
        char16_t letter = TimeFoldLetter(order[i]);
        if (letter == u'd' || letter == u'm' || letter == u'y') {
            // The whole run of one letter is a single field, so "d" and "dd" read alike and the
            // digits typed need not match the letters in number. Traced with "dd/mm/yyyy" and
            // "3/4/21": d = 3, the slash is stepped over, m = 4, then y = 21. A field that is not
            // reached stays 0.
            while (i < orderLength && TimeFoldLetter(order[i]) == letter)
                ++i;
            bool found;
            int32_t value = TimeTakeDigits(text, j, dateEnd, found);
            if (found && j < dateEnd && TimeIsBlank(text[j]))
                ++j;
            if (letter == u'd')
                d = value;
            else if (letter == u'm')
                m = value;
            else
                y = value;
        } else {
            // A separator steps over one character and a blank after it, but
            // never over a digit: "d. M. yyyy" must still read "3.4.2021".
            ++i;
            if (!TimeIsDigit(text[j]))
                ++j;
            if (j < dateEnd && TimeIsBlank(text[j]))
                ++j;
        }
    }

    if (d <= 0 || m <= 0 || y < 0)
        return false;
    // A month above 12 beside a day below 13 is taken as the two typed the other way round:
    // "4/25/2021" read as dd/mm gives d = 4, m = 25 and becomes 25 April.
    if (m > 12 && d < 13) {
        int32_t swap = d;
        d = m;
        m = swap;
    }
    // Two-digit years run from 1970 to 2069: 70 becomes 1970 and 69 becomes 2069. A year left out
    // is 0 here and becomes 2000.
    if (y < 100)
        y += y >= 70 ? 1900 : 2000;
    if (d >= 32 || m > 12)
        return false;
    // Dates the system cannot hold are refused too.
    if (y > kTimeLastYear || d > TimeDaysInMonth(m, y))
        return false;

    int32_t hourValue = 0, minuteValue = 0;
    // With no text after the date the time stays 00:00. One character of any kind may separate
    // hours and minutes, "14" alone gives 14:00, and what follows the minutes is ignored.
    if (withTime && dateEnd < end) {
        int32_t k = dateEnd + 1;
        while (k < end && TimeIsBlank(text[k]))
            ++k;
        hourValue = TimeTakeInteger(text, k, end);
        if (k < end)
            ++k; // the separator
        minuteValue = TimeTakeInteger(text, k, end);
        if (hourValue < 0 || hourValue > 23 || minuteValue < 0 || minuteValue > 59)
            return false;
    }

    year = uint16_t(y);
    month = uint16_t(m);
    day = uint16_t(d);
    hour = uint16_t(hourValue);
    minute = uint16_t(minuteValue);
    return true;
}

VokText wSystemTime::DateText(bool longForm, bool fromUtc) const
{
    SYSTEMTIME st = TimeForDisplay(*this, fromUtc);
    // Separates a missing date from one Windows refuses: a zero year gives the missing text, while
    // 30 February passes this test and fails in GetDateFormatW, giving the unknown text.
    if (st.wYear == 0 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > 31)
        return VokText(UiText(kTimeTextMissingDate));
    VokText text;
    if (!TimeFormatDate(st, longForm, text))
        return VokText(UiText(kTimeTextUnknown));
    return text;
}

VokText wSystemTime::TimeText(bool fromUtc) const
{
    SYSTEMTIME st = TimeForDisplay(*this, fromUtc);
    VokText text;
    if (!TimeFormatTime(st, text))
        return VokText(UiText(kTimeTextUnknown));
    return text;
}

VokText wSystemTime::DateTimeText(bool fromUtc) const
{
    SYSTEMTIME st = TimeForDisplay(*this, fromUtc);
    VokText date;
    // DateText's range test is not made here, so an empty date shows the unknown text. If just the
    // time fails, the date is returned alone.
    if (!TimeFormatDate(st, false, date))
        return VokText(UiText(kTimeTextUnknown));
    VokText time;
    if (TimeFormatTime(st, time)) {
        date.AppendChar(u' ');
        date.Append(time);
    }
    return date;
}

void wSystemTime::CopyDate(const wSystemTime& other)
{
    year = other.year;
    month = other.month;
    dayOfWeek = other.dayOfWeek;
    day = other.day;
}

// dayOfWeek takes part in the comparison, and a date filled by Parse has it at 0. DateKey leaves
// it out.
bool wSystemTime::SameDate(const wSystemTime& other) const
{
    return year == other.year && month == other.month && dayOfWeek == other.dayOfWeek &&
           day == other.day;
}

void wSystemTime::CopyTime(const wSystemTime& other)
{
    hour = other.hour;
    minute = other.minute;
    second = other.second;
    milliseconds = other.milliseconds;
}

bool wSystemTime::SameTime(const wSystemTime& other) const
{
    return hour == other.hour && minute == other.minute && second == other.second &&
           milliseconds == other.milliseconds;
}

void wSystemTime::Clear()
{
    year = month = dayOfWeek = day = 0;
    hour = minute = second = milliseconds = 0;
}

bool wSystemTime::IsValidDate() const
{
    return year != 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool wSystemTime::IsValidTime() const
{
    return hour <= 24 && minute < 60 && second < 60 && milliseconds < 1000;
}
