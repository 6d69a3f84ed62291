/*
 * Covers currency records and the dialog model that edits a table of them. Records are checked for
 * conversion, symbols, blankness, storage and lookup among the known currencies. CurrencyTableEdit
 * works on rows of its own: changes to a row stay there until Accept writes them to the table, and
 * a refused Accept writes nothing.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>

#include "core/ByteBuffer.h"
#include "database/CurrencyInfo.h"
#include "database/cad/CurrencyTableEdit.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

namespace {

// The caller owns the result, through a unique_ptr or by handing it to a table created with true.
CurrencyInfo* Currency(const char16_t* code, const char16_t* name, const char16_t* prefix,
                       const char16_t* suffix, double rate)
{
    CurrencyInfo* c = new CurrencyInfo();
    c->code = code;
    c->name = name;
    c->prefix = prefix;
    c->suffix = suffix;
    c->rate = rate;
    return c;
}

// Decorate changes its text in place, so the amount is copied into a VokText first.
std::u16string Decorated(const CurrencyInfo& c, const char16_t* amount)
{
    VokText text(amount);
    c.Decorate(text);
    return Text(text);
}

} // namespace

TEST(CurrencyInfoTest, ConvertsBothWaysAndDecoratesAmounts)
{
    CurrencyInfo base;
    CurrencyInfo second;
    second.rate = 1.2;
    // Rates are relative to a common base: 10 x 1.2 / 1 = 12, and back 12 x 1 / 1.2 = 10.
    EXPECT_DOUBLE_EQ(12.0, base.Convert(10.0, second));
    EXPECT_DOUBLE_EQ(10.0, second.Convert(12.0, base));

    CurrencyInfo sterling;
    sterling.prefix = u"\u00a3";
    CurrencyInfo krone;
    krone.suffix = u"kr";
    // A prefix is joined directly to the amount, while a suffix is set off by a space.
    EXPECT_EQ(u"\u00a312.50", Decorated(sterling, u"12.50"));
    EXPECT_EQ(u"12.50 kr", Decorated(krone, u"12.50"));
    EXPECT_EQ(u"12.50", Decorated(base, u"12.50"));
}

TEST(CurrencyInfoTest, BlankIgnoresTheSymbols)
{
    struct Case
    {
        const char16_t* code;
        const char16_t* name;
        double rate;
        bool blank;
    } cases[] = {
        {u"", u"", 1.0, true},
        {u"USD", u"", 1.0, false},
        {u"", u"Dollars", 1.0, false},
        {u"", u"", 1.0000001, false},
    };
    // Symbols are filled in for each case, so blankness can depend on code, name and rate alone.
    // The rate is compared closely: 1.0000001 already makes a record count as used.
    for (const Case& c : cases) {
        std::unique_ptr<CurrencyInfo> record(Currency(c.code, c.name, u"$", u"kr", c.rate));
        EXPECT_EQ(c.blank, record->IsBlank()) << VokTestNarrow(c.code) << VokTestNarrow(c.name);
    }
}

TEST(CurrencyInfoTest, StoredRecordKeepsItsFieldsAndAZeroRateIsRepaired)
{
    std::unique_ptr<CurrencyInfo> stored(Currency(u"NOK", u"Norway", u"", u"kr", 8.5));
    CurrencyInfo back;
    EXPECT_EQ(0u, StoreRoundTrip(*stored, back));
    EXPECT_EQ(u"NOK", Text(back.code));
    EXPECT_EQ(u"Norway", Text(back.name));
    EXPECT_EQ(u"", Text(back.prefix));
    EXPECT_EQ(u"kr", Text(back.suffix));
    EXPECT_DOUBLE_EQ(8.5, back.rate);

    // A rate of 0 (or below) in a file would make every conversion infinite.
    for (double bad : {0.0, -2.0}) {
        stored->rate = bad;
        CurrencyInfo repaired;
        // The repair happens silently: the read reports no error and the other fields survive.
        EXPECT_EQ(0u, StoreRoundTrip(*stored, repaired));
        EXPECT_DOUBLE_EQ(1.0, repaired.rate) << bad;
        EXPECT_EQ(u"NOK", Text(repaired.code));
    }
}

TEST(CurrencyInfoTest, KnownCurrenciesAreFoundWithoutRegardToCase)
{
    const KnownCurrency* nok = FindKnownCurrency(VokText(u"nok"));
    ASSERT_NE(nullptr, nok);
    EXPECT_EQ(std::u16string(u"Norway, Krone"), nok->name);
    EXPECT_EQ(std::u16string(u"kr"), nok->suffix);
    EXPECT_EQ(nullptr, FindKnownCurrency(VokText(u"SEK")));
    EXPECT_EQ(nullptr, FindKnownCurrency(VokText(u"")));
    int rows = 0;
    // The table of known currencies ends with a row whose code is null, so loops over it need no
    // count.
    for (const KnownCurrency* k = KnownCurrencies; k->code; ++k)
        ++rows;
    EXPECT_EQ(11, rows);
}

TEST(CurrencyInfoTest, TableEditFillsKnownCodesAndWritesBackOnAccept)
{
    DynPtrArray<CurrencyInfo> table(true);
    table.InsertAt(Currency(u"GBP", u"Sterling", u"\u00a3", u"", 1.0), -1);
    table.InsertAt(Currency(u"", u"Mine", u"m", u"x", 1.2), -1);
    table.InsertAt(Currency(u"", u"Other", u"o", u"", 2.0), -1);
    int32_t base = 2;
    CurrencyTableEdit edit(&table, &base);
    ASSERT_EQ(3, edit.RowCount());
    EXPECT_EQ(11, edit.KnownCodes().Count());
    // The first row is the base, and its rate is fixed.
    EXPECT_FALSE(CurrencyTableEdit::RateEditable(0));
    EXPECT_TRUE(CurrencyTableEdit::RateEditable(1));

    // A known code in lower case fills name and symbols; the code stays.
    edit.Row(1)->code = u"nok";
    EXPECT_TRUE(edit.OnCodeChanged(1, CurrencyTableEdit::ColumnCode));
    EXPECT_EQ(u"nok", Text(edit.Row(1)->code));
    EXPECT_EQ(u"Norway, Krone", Text(edit.Row(1)->name));
    EXPECT_EQ(u"", Text(edit.Row(1)->prefix));
    EXPECT_EQ(u"kr", Text(edit.Row(1)->suffix));
    // An unknown code, another column or a missing row change nothing.
    edit.Row(2)->code = u"SEK";
    EXPECT_FALSE(edit.OnCodeChanged(2, CurrencyTableEdit::ColumnCode));
    EXPECT_EQ(u"Other", Text(edit.Row(2)->name));
    EXPECT_EQ(u"o", Text(edit.Row(2)->prefix));
    edit.Row(2)->code = u"EUR";
    EXPECT_FALSE(edit.OnCodeChanged(2, CurrencyTableEdit::ColumnName));
    EXPECT_EQ(u"Other", Text(edit.Row(2)->name));
    // Three rows are numbered 0 to 2, so 3 is the first missing one.
    EXPECT_FALSE(edit.OnCodeChanged(3, CurrencyTableEdit::ColumnCode));

    // Nothing reaches the setup before OK.
    EXPECT_EQ(u"Mine", Text(table.At(1)->name));
    EXPECT_TRUE(edit.Accept());
    ASSERT_EQ(3, table.Count());
    EXPECT_EQ(u"Norway, Krone", Text(table.At(1)->name));
    // Filling in a known code touches name and symbols but leaves the rate the user entered.
    EXPECT_DOUBLE_EQ(1.2, table.At(1)->rate);
    EXPECT_EQ(u"EUR", Text(table.At(2)->code));
    EXPECT_EQ(2, base);
}

TEST(CurrencyInfoTest, TableEditRefusesARateOutOfRangeAndLeavesTheSetup)
{
    DynPtrArray<CurrencyInfo> table(true);
    table.InsertAt(Currency(u"GBP", u"Sterling", u"\u00a3", u"", 0.0), -1);   // base row: not checked
    table.InsertAt(Currency(u"USD", u"US Dollars", u"$", u"", 1.5), -1);
    int32_t base = 0;
    CurrencyTableEdit edit(&table, &base);
    // This valid edit shows that Accept is all or nothing: as long as the rate is refused, the
    // name must not reach the table either.
    edit.Row(1)->name = u"changed";
    // One value lies just under the lower limit, the other is 2 to the power 31, above the upper
    // one.
    for (double rate : {0.00009, 2147483648.0}) {
        edit.Row(1)->rate = rate;
        EXPECT_FALSE(edit.Accept()) << rate;
        EXPECT_EQ(u"US Dollars", Text(table.At(1)->name));
        EXPECT_DOUBLE_EQ(1.5, table.At(1)->rate);
    }
    // The lower limit itself is allowed, and the pending name change goes through with it.
    edit.Row(1)->rate = 0.0001;
    EXPECT_TRUE(edit.Accept());
    EXPECT_EQ(u"changed", Text(table.At(1)->name));
}
