/*
 * Follows time values between file time, system time and text. File times are 64-bit tick counts
 * stored as two halves; the conversions run both ways and give zeros for what they cannot
 * represent. Parsing reads a date, optionally with a time, in the order given by a pattern or by
 * the installed date order source, and clears the whole value on failure. The text tests take
 * their messages for bad dates from a replaceable source, and expect en-US output.
 */
#include "testing/VokTest.h"
#include "core/wFileTime.h"
#include "core/wSystemTime.h"
#include "core/UiText.h"
#include "core/VokText.h"

#include <cstring>

namespace {

std::string N(const VokText& t) { return VokTestNarrow(t.CStr()); }

// Writes the fields directly, without any check, so that impossible dates can be built too. Each
// value is cut to 16 bits.
wSystemTime Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    wSystemTime t;
    t.year = uint16_t(y);
    t.month = uint16_t(mo);
    t.day = uint16_t(d);
    t.hour = uint16_t(h);
    t.minute = uint16_t(mi);
    t.second = uint16_t(s);
    t.milliseconds = uint16_t(ms);
    return t;
}

// Gives the two messages the date and time texts fall back on a value that no real date could
// produce.
const char16_t* TestUiText(int32_t id)
{
    return id == 38 ? u"<no date>" : id == 251 ? u"<unknown>" : u"";
}

const char16_t* TestDateOrder()
{
    return u"yyyy.MM.dd";
}

// Routes UI texts to the fixture's table for the length of a test.
class TimeTexts : public ::testing::Test
{
protected:
    void SetUp() override { SetUiTextSource(TestUiText); }
    // Sets no source at all instead of restoring an earlier one, so later tests do not inherit
    // this table.
    void TearDown() override { SetUiTextSource(nullptr); }
};

} // namespace

TEST(TimeValues, FileTimeValue)
{
    wFileTime zero;
    EXPECT_TRUE(zero.IsNull());

    wFileTime t;
    t.Set(0x0123456789ABCDEFull);
    EXPECT_FALSE(t.IsNull());
    EXPECT_EQ(t.Get(), 0x0123456789ABCDEFull);
    uint32_t halves[2];
    memcpy(halves, &t, sizeof(halves));
    EXPECT_EQ(halves[0], 0x89ABCDEFu); // low half first, as stored in files
    EXPECT_EQ(halves[1], 0x01234567u);

    wFileTime lowOnly, highOnly;
    // The largest value of the low half against the smallest that needs the high half: a
    // comparison that looked at the low halves first would get the order wrong.
    lowOnly.Set(0xFFFFFFFFull);
    highOnly.Set(0x100000000ull);
    EXPECT_EQ(lowOnly.Compare(highOnly), -1);
    EXPECT_EQ(highOnly.Compare(lowOnly), 1);
    EXPECT_EQ(t.Compare(t), 0);
    t.Clear();
    EXPECT_TRUE(t.IsNull());

    EXPECT_FALSE(wFileTime(true).IsNull());
}

TEST(TimeValues, ConversionsBetweenFileAndSystemTime)
{
    // Ticks are 100 ns counted from 1 January 1601. The start of 1970 lies 11644473600 seconds
    // later, and times 10000000 that is the second row. In the third row the 789 ms add 7890000
    // ticks.
    struct { wSystemTime st; uint64_t ticks; } known[] = {
        { Make(1601, 1, 1), 0 },
        { Make(1970, 1, 1), 116444736000000000ull },
        { Make(2020, 2, 29, 14, 5, 6, 789), 132274587067890000ull },
    };
    for (auto& k : known) {
        wFileTime ft(k.st);
        EXPECT_EQ(ft.Get(), k.ticks);
        wSystemTime back(ft);
        EXPECT_EQ(back.year, k.st.year);
        EXPECT_EQ(back.month, k.st.month);
        EXPECT_EQ(back.day, k.st.day);
        EXPECT_EQ(back.hour, k.st.hour);
        EXPECT_EQ(back.minute, k.st.minute);
        EXPECT_EQ(back.second, k.st.second);
        EXPECT_EQ(back.milliseconds, k.st.milliseconds);
    }
    // The source has no weekday set, so the 6 has to come from the conversion, which counts from
    // Sunday as 0.
    EXPECT_EQ(wSystemTime(wFileTime(Make(2021, 4, 3))).dayOfWeek, 6); // a Saturday

    // What cannot be converted gives zeros.
    EXPECT_TRUE(wFileTime(Make(2020, 13, 1)).IsNull());
    EXPECT_TRUE(wFileTime(wSystemTime()).IsNull());
    wFileTime beyond;
    // With the top bit set the tick count is beyond what Windows converts to a system time.
    beyond.Set(0x8000000000000000ull);
    wSystemTime none(beyond);
    EXPECT_EQ(none.year, 0);
    EXPECT_EQ(none.month, 0);
    EXPECT_EQ(none.day, 0);

    // The current UTC time through FILETIME agrees with the file clock.
    wFileTime before(true);
    wFileTime now(wSystemTime::Current(false));
    int64_t ahead = int64_t(now.Get() - before.Get());
    EXPECT_GT(ahead, -10000); // only the part below a millisecond is lost
    EXPECT_LT(ahead, 50000000);
    EXPECT_NE(wSystemTime(true).year, 0);
}

TEST(TimeValues, ParseDates)
{
    // Rows that fail leave out the last five numbers, which then are zero, so a refused text must
    // also clear the value. Years 0 to 69 count as 2000 to 2069, and 70 to 99 as 1970 to 1999. Day
    // and month are exchanged when the month is above 12 and the day would do as a month: 12/13/99
    // becomes 13 December, while 13/13 fails. A missing time or minute counts as 0. 24:00 is
    // refused here, although IsValidTime accepts the hour 24.
    struct {
        const char16_t* order;
        const char16_t* text;
        bool withTime;
        bool ok;
        int y, m, d, h, mi;
    } cases[] = {
        { u"dd/MM/yyyy", u"3/4/21", false, true, 2021, 4, 3, 0, 0 },
        { u"dd/MM/yyyy", u"13/12/1999", false, true, 1999, 12, 13, 0, 0 },
        { u"dd/MM/yyyy", u"12/13/99", false, true, 1999, 12, 13, 0, 0 }, // day and month exchanged
        { u"dd/MM/yyyy", u"32/1/2000", false, false },
        { u"dd/MM/yyyy", u"0/5/2000", false, false },
        { u"dd/MM/yyyy", u"5/0/2000", false, false },
        { u"dd/MM/yyyy", u"13/13/2000", false, false },
        { u"dd/MM/yyyy", u"1/1/69", false, true, 2069, 1, 1, 0, 0 },
        { u"dd/MM/yyyy", u"1/1/70", false, true, 1970, 1, 1, 0, 0 },
        { u"dd/MM/yyyy", u"1/1/0", false, true, 2000, 1, 1, 0, 0 },
        { u"dd/MM/yyyy", u"3/4", false, true, 2000, 4, 3, 0, 0 }, // a missing year counts as 0
        { u"dd/MM/yyyy", u"\t 3 / 4 / 2021 \t", false, true, 2021, 4, 3, 0, 0 },
        { u"DD-mm-YY", u"7-8-2001", false, true, 2001, 8, 7, 0, 0 },
        { u"MM/dd/yyyy", u"4/3/2021", false, true, 2021, 4, 3, 0, 0 },
        { u"yyyy-MM-dd", u"2020-02-29 14:05", true, true, 2020, 2, 29, 14, 5 },
        { u"yyyy-MM-dd", u"2020-02-29  9:7", true, true, 2020, 2, 29, 9, 7 },
        { u"dd/MM/yyyy", u"3/4/2021", true, true, 2021, 4, 3, 0, 0 },
        { u"dd/MM/yyyy", u"3/4/2021 17", true, true, 2021, 4, 3, 17, 0 },
        // Separators never swallow digits.
        { u"dd MMMM yyyy", u"3 4 2021", false, true, 2021, 4, 3, 0, 0 },
        { u"d. M. yyyy", u"3. 4. 2021", false, true, 2021, 4, 3, 0, 0 },
        { u"d. M. yyyy", u"3.4.2021", false, true, 2021, 4, 3, 0, 0 },
        { u"", u"3/4/2021", false, false },
        { u"dd/MM/yyyy", u"", false, false },
        { u"dd/MM/yyyy", nullptr, false, false },
        { u"dd/MM/yyyy", u"a/b/c", false, false },
        // Dates and times the system cannot hold.
        { u"dd/MM/yyyy", u"31/4/2021", false, false },
        { u"dd/MM/yyyy", u"29/2/2021", false, false },
        { u"dd/MM/yyyy", u"29/2/1900", false, false },
        { u"dd/MM/yyyy", u"29/2/2000", false, true, 2000, 2, 29, 0, 0 },
        { u"dd/MM/yyyy", u"1/1/99999", false, false },
        { u"dd/MM/yyyy", u"1/1/99999999999999999999", false, false },
        { u"dd/MM/yyyy", u"1/1/2000 24:00", true, false },
        { u"dd/MM/yyyy", u"1/1/2000 12:60", true, false },
        { u"dd/MM/yyyy", u"1/1/2000 -1:00", true, false },
    };
    for (auto& c : cases) {
        std::string label = VokTestNarrow(c.text ? c.text : u"(null)") + " / " + VokTestNarrow(c.order);
        // Filled with nines beforehand, so that a field Parse does not touch would be noticed.
        wSystemTime t = Make(1999, 9, 9, 9, 9, 9, 9);
        t.dayOfWeek = 3;
        ASSERT_EQ(t.Parse(c.text, c.withTime, c.order), c.ok) << label;
        EXPECT_EQ(t.year, c.y) << label;
        EXPECT_EQ(t.month, c.m) << label;
        EXPECT_EQ(t.day, c.d) << label;
        EXPECT_EQ(t.hour, c.h) << label;
        EXPECT_EQ(t.minute, c.mi) << label;
        EXPECT_EQ(t.second, 0) << label;
        EXPECT_EQ(t.milliseconds, 0) << label;
        EXPECT_EQ(t.dayOfWeek, 0) << label;
    }
}

TEST(TimeValues, ParseUsesTheUsersDateOrder)
{
    wSystemTime t;
    ASSERT_TRUE(t.Parse(u"3/4/2021", false)); // day first until a source is set
    EXPECT_EQ(t.month, 4);
    EXPECT_EQ(t.day, 3);

    wSystemTime::SetDateOrderSource(TestDateOrder);
    // The result is kept until the source is reset: a failing ASSERT leaves the test at once and
    // would leave the year-first order in place for later tests.
    bool ok = t.Parse(u"2021.4.3", false);
    wSystemTime::SetDateOrderSource(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(t.year, 2021);
    EXPECT_EQ(t.month, 4);
    EXPECT_EQ(t.day, 3);
}

TEST_F(TimeTexts, DateAndTimeTexts)
{
    // The tests run in the en-US locale.
    wSystemTime t = Make(2021, 4, 3, 14, 5, 59);
    // The first argument chooses the long form, the second says that the value is in UTC and must
    // be shifted to local time.
    EXPECT_EQ(N(t.DateText(false, false)), "4/3/2021");
    EXPECT_EQ(N(t.DateText(true, false)), "Saturday, April 3, 2021");
    EXPECT_EQ(N(t.TimeText(false)), "2:05 PM");
    EXPECT_EQ(N(t.DateTimeText(false)), "4/3/2021 2:05 PM");

    // Missing or broken dates.
    for (wSystemTime bad : { Make(0, 4, 3), Make(2021, 0, 3), Make(2021, 13, 3), Make(2021, 4, 0),
                             Make(2021, 4, 32) })
        EXPECT_EQ(N(bad.DateText(false, false)), "<no date>");
    // The combined text depends on the date: without a valid one there is just the general
    // message, whereas a bad time is dropped and the date stands alone.
    EXPECT_EQ(N(Make(0, 4, 3).DateTimeText(false)), "<unknown>");
    wSystemTime badTime = Make(2021, 4, 3, 25, 0);
    EXPECT_EQ(N(badTime.TimeText(false)), "<unknown>");
    EXPECT_EQ(N(badTime.DateTimeText(false)), "4/3/2021");

    // From UTC: the same as converting the file time to local time first.
    wFileTime ft(Make(2021, 4, 3, 23, 30));
    wFileTime local = ft;
    ASSERT_TRUE(local.ToLocal());
    wSystemTime utc(ft), shifted(local);
    EXPECT_EQ(N(utc.DateTimeText(true)), N(shifted.DateTimeText(false)));
    EXPECT_EQ(N(utc.DateText(true, true)), N(shifted.DateText(true, false)));
    EXPECT_EQ(N(utc.TimeText(true)), N(shifted.TimeText(false)));
}

TEST(TimeValues, SizeText)
{
    // The unit changes at 1000 of the smaller one, not at 1024: 1023999 bytes are just under 1000
    // Kb and round to "1000.00 Kb", one byte more gives Mb. Kb and Mb divide by 1024, but a Gb is
    // 1000 Mb: 5368709120 bytes are 5120 Mb and so 5.12 Gb.
    struct { int64_t bytes; const char* text; } cases[] = {
        { 0, "0.00 bytes" },
        { 1023, "1023.00 bytes" },
        { 1024, "1.00 Kb" },
        { 1536, "1.50 Kb" },
        { 1023999, "1000.00 Kb" },
        { 1024000, "0.98 Mb" }, // 1000 / 1024
        { 1048576, "1.00 Mb" },
        { 1024000000, "0.98 Gb" },
        { 5368709120ll, "5.12 Gb" },
    };
    for (auto& c : cases)
        EXPECT_EQ(N(SizeText(c.bytes)), c.text) << c.bytes;
}
