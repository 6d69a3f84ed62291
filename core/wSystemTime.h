// wSystemTime: a Windows SYSTEMTIME (year ... milliseconds); a zero year marks
// a missing date. Reads typed dates in the user's date order, shows them in the user's locale.
#ifndef VOK_CORE_WSYSTEMTIME_H
#define VOK_CORE_WSYSTEMTIME_H

#include <cstdint>

struct _SYSTEMTIME;
class wFileTime;
class VokText;

class wSystemTime
{
public:
    // With now the current local time, else all fields 0.
    explicit wSystemTime(bool now = false);
    // All 0 when the file time cannot be converted.
    explicit wSystemTime(const wFileTime& time);
    // The current local time, or with local false the current UTC time.
    static wSystemTime Current(bool local);

    // Reads a date typed in the user's date order, with time followed by a
    // blank and "hh:mm". On failure every field is 0.
    bool Parse(const char16_t* text, bool withTime);
    // The same with an explicit date order such as "dd/MM/yyyy".
    bool Parse(const char16_t* text, bool withTime, const char16_t* order);

    VokText DateText(bool longForm, bool fromUtc) const;
    VokText TimeText(bool fromUtc) const;
    VokText DateTimeText(bool fromUtc) const;

    // Field access: a value of 0 or more sets the field, a negative one only
    // reads it; the field is returned.
    uint16_t Year(int32_t value = -1) { return SetField(year, value); }
    uint16_t Month(int32_t value = -1) { return SetField(month, value); }
    uint16_t Day(int32_t value = -1) { return SetField(day, value); }
    uint16_t Hour(int32_t value = -1) { return SetField(hour, value); }
    uint16_t Minute(int32_t value = -1) { return SetField(minute, value); }
    uint16_t Second(int32_t value = -1) { return SetField(second, value); }
    uint16_t Millisecond(int32_t value = -1) { return SetField(milliseconds, value); }

    // The date is year, month, day of week and day; the time is hour,
    // minute, second and milliseconds.
    void CopyDate(const wSystemTime& other);
    bool SameDate(const wSystemTime& other) const;
    void CopyTime(const wSystemTime& other);
    bool SameTime(const wSystemTime& other) const;
    void Assign(const wSystemTime& other) { *this = other; }
    bool Equals(const wSystemTime& other) const { return SameDate(other) && SameTime(other); }
    void Clear();

    // Day 31 passes in every month and hour 24 counts as valid.
    bool IsValidDate() const;
    bool IsValidTime() const;
    bool IsValid() const { return IsValidDate() && IsValidTime(); }
    // Keys that order dates and times by plain integer comparison.
    uint32_t DateKey() const { return (uint32_t(year) * 256 + month) * 256 + day; }
    uint32_t TimeKey() const
    {
        return ((uint32_t(hour) * 256 + minute) * 256 + second) * 256 + milliseconds / 10;
    }

    _SYSTEMTIME* Raw() { return reinterpret_cast<_SYSTEMTIME*>(this); }
    const _SYSTEMTIME* Raw() const { return reinterpret_cast<const _SYSTEMTIME*>(this); }

    // The user's short date format comes from the application core once it
    // runs; until a source is set the date order is "dd/mm/yyyy".
    typedef const char16_t* (*DateOrderSource)();
    static void SetDateOrderSource(DateOrderSource source);

private:
    static uint16_t SetField(uint16_t& field, int32_t value)
    {
        if (value >= 0)
            field = uint16_t(value);
        return field;
    }

public:
    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};

static_assert(sizeof(wSystemTime) == 16, "wSystemTime is one SYSTEMTIME");

#endif
