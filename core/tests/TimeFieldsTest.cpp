/*
 * Checks the field-level side of the system time type: combined getters and setters, copying and
 * comparing the date or time part alone, range checks, and integer keys for ordering. A helper
 * fills a time through the setters, which accept out-of-range values, so broken times can be built
 * for the validity table. The last test reads the clock through the Today and Now texts.
 */
#include "testing/VokTest.h"
#include "core/DateTimeText.h"
#include "core/UiText.h"
#include "core/VokText.h"
#include "core/wFileTime.h"
#include "core/wSystemTime.h"

namespace {

// Leaves dayOfWeek as constructed, so a test that depends on the weekday sets it itself.
wSystemTime Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    wSystemTime t;
    t.Year(y);
    t.Month(mo);
    t.Day(d);
    t.Hour(h);
    t.Minute(mi);
    t.Second(s);
    t.Millisecond(ms);
    return t;
}

} // namespace

TEST(TimeFields, FieldAccessSetsOnlyWithNonNegativeValues)
{
    wSystemTime t = Date(2010, 3, 15, 13, 45, 30, 250);
    // One method both reads and writes: a negative argument leaves the field alone and returns it,
    // while zero counts as a value and is stored.
    EXPECT_EQ(13, t.Hour(-1));
    EXPECT_EQ(13, t.hour);
    EXPECT_EQ(0, t.Hour(0));
    EXPECT_EQ(0, t.hour);
    EXPECT_EQ(2010, t.Year());
    EXPECT_EQ(250, t.Millisecond(-5));
    EXPECT_EQ(7, t.Month(7));
}

TEST(TimeFields, PartWiseCopiesAndComparisons)
{
    wSystemTime a = Date(2010, 3, 15, 13, 45, 30, 250);
    a.dayOfWeek = 1;
    wSystemTime b = Date(2010, 3, 15, 8, 0, 0, 0);
    b.dayOfWeek = 2;
    EXPECT_FALSE(a.SameDate(b));    // day of week differs
    // The weekday belongs to the date part: CopyDate has to carry it along, or SameDate would
    // still fail on 1 against 2.
    b.CopyDate(a);
    EXPECT_TRUE(a.SameDate(b));
    EXPECT_FALSE(a.SameTime(b));
    EXPECT_FALSE(a.Equals(b));
    b.CopyTime(a);
    EXPECT_TRUE(a.SameTime(b));
    EXPECT_TRUE(a.Equals(b));

    wSystemTime c;
    c.Assign(a);
    EXPECT_TRUE(c.Equals(a));
    c.Clear();
    EXPECT_TRUE(c.Equals(wSystemTime()));
    EXPECT_FALSE(c.IsValid());

    wFileTime f(true);
    wFileTime g;
    g.Copy(f);
    EXPECT_EQ(f.Get(), g.Get());
    g.Clear();
    EXPECT_TRUE(g.IsNull());
}

TEST(TimeFields, Validity)
{
    // Fields are checked one by one against fixed ranges. The day may be 1 to 31 whatever the
    // month, so 31 February passes, and the hour may be 24 but not 25. Code that needs a real
    // calendar date must convert the value, not rely on IsValid.
    struct Case { wSystemTime t; bool date; bool time; } cases[] = {
        {Date(2010, 2, 31), true, true},
        {Date(2010, 0, 1), false, true},
        {Date(2010, 13, 1), false, true},
        {Date(2010, 1, 0), false, true},
        {Date(2010, 1, 32), false, true},
        {Date(0, 1, 1), false, true},
        {Date(2010, 12, 31, 24, 0, 0, 0), true, true},
        {Date(2010, 1, 1, 25, 0, 0, 0), true, false},
        {Date(2010, 1, 1, 23, 60, 0, 0), true, false},
        {Date(2010, 1, 1, 23, 59, 60, 0), true, false},
        {Date(2010, 1, 1, 23, 59, 59, 1000), true, false},
        {Date(2010, 1, 1, 23, 59, 59, 999), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t.year << "-" << c.t.month << "-" << c.t.day << " "
                                        << c.t.hour << ":" << c.t.minute << ":" << c.t.second
                                        << "." << c.t.milliseconds);
        EXPECT_EQ(c.date, c.t.IsValidDate());
        EXPECT_EQ(c.time, c.t.IsValidTime());
        EXPECT_EQ(c.date && c.time, c.t.IsValid());
    }
}

TEST(TimeFields, KeysOrderByIntegerComparison)
{
    // Month and day each get a factor of 256, more than they can reach, so a later year outweighs
    // them: 2010-03-15 gives 131728143.
    EXPECT_EQ((2010u * 256 + 3) * 256 + 15, Date(2010, 3, 15).DateKey());
    EXPECT_LT(Date(2010, 3, 15).DateKey(), Date(2010, 3, 16).DateKey());
    EXPECT_GT(Date(2010, 3, 15).DateKey(), Date(2009, 12, 31).DateKey());
    EXPECT_GT(Date(2010, 1, 1).DateKey(), Date(2009, 12, 31).DateKey());

    // Milliseconds enter as hundredths of a second, so that they fit below 256: 259 becomes 25.
    // Times within the same hundredth, such as 5 and 9 ms, therefore get equal keys.
    EXPECT_EQ(((13u * 256 + 45) * 256 + 30) * 256 + 25, Date(1, 1, 1, 13, 45, 30, 259).TimeKey());
    EXPECT_LT(Date(1, 1, 1, 13, 45, 30, 990).TimeKey(), Date(1, 1, 1, 13, 45, 31, 0).TimeKey());
    EXPECT_LT(Date(1, 1, 1, 9, 59, 59, 999).TimeKey(), Date(1, 1, 1, 10, 0, 0, 0).TimeKey());
    EXPECT_EQ(Date(1, 1, 1, 0, 0, 0, 5).TimeKey(), Date(1, 1, 1, 0, 0, 0, 9).TimeKey());
}

TEST(TimeFields, TodayAndNowTexts)
{
    // Text 251 gets a recognisable value, so that a failed date would show up below. The earlier
    // source is kept and put back once both texts are made.
    UiTextSource old = SetUiTextSource([](int32_t id) -> const char16_t* {
        return id == 251 ? u"<unknown>" : u"";
    });
    VokText date(u"old");
    VokText time(u"old");
    EXPECT_EQ(1, DateTimeText::Today(date));
    EXPECT_EQ(1, DateTimeText::Now(time));
    SetUiTextSource(old);
    EXPECT_FALSE(date.IsEmpty());
    EXPECT_NE("<unknown>", VokTestNarrow(date.CStr()));
    EXPECT_NE("old", VokTestNarrow(date.CStr()));
    // The date shows this year's digits, the time a separator.
    wSystemTime now(true);
    VokText shortYear;
    // Two digits are found in both a short and a full year, and %02d keeps the leading zero of a
    // year such as 2005.
    shortYear.Format(u"%02d", int(now.year % 100));
    EXPECT_GT(date.Find(shortYear.CStr()), 0) << VokTestNarrow(date.CStr());
    EXPECT_GT(time.FindChar(u':'), 0);
}
