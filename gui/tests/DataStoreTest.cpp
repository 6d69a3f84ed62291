#include "testing/VokTest.h"

#include <cmath>

#include "gui/dataviews/DataStore.h"

namespace {

// A holder of the given internal kind with a text held.
DataStore* TextHolder(const char16_t* text)
{
    DataStore* store = new DataStore(DataKindText);
    store->SetHeldText(VokText(text));
    return store;
}

} // namespace

TEST(DataStore, SaveConvertsTheHeldValueToTheVariablesKind)
{
    {
        DataStore store(DataKindText);
        store.SetHeldText(VokText(u"  12.7"));
        int i = 0;
        double d = 0;
        store.BindInt(&i);
        EXPECT_EQ(1, store.Save());
        EXPECT_EQ(12, i);
        store.BindDouble(&d);
        EXPECT_EQ(1, store.Save());
        EXPECT_DOUBLE_EQ(12.7, d);
    }
    {
        DataStore* store = TextHolder(u"-5");
        uint32_t u = 9;
        store->BindUnsigned(&u);
        store->Save();
        EXPECT_EQ(0u, u);
        delete store;
    }
    DataStore real(DataKindReal);
    int i = 0;
    uint32_t u = 0;
    real.SetHeldReal(-2.7);
    real.BindInt(&i);
    real.Save();
    EXPECT_EQ(-2, i);
    real.SetHeldReal(3000000000.0);
    real.BindUnsigned(&u);
    real.Save();
    EXPECT_EQ(3000000000u, u);

    DataStore unsignedStore(DataKindUnsigned);
    unsignedStore.SetHeldUnsigned(4294967295u);
    double d = 0;
    unsignedStore.BindDouble(&d);
    unsignedStore.Save();
    EXPECT_EQ(-1.0, d);

    DataStore intStore(DataKindInt);
    VokText text;
    intStore.SetHeldInt(42);
    intStore.BindText(&text);
    intStore.Save();
    EXPECT_EQ(VokText(u"42"), text);
}

TEST(DataStore, TransfersWithNothingBoundOrNoKind)
{
    DataStore store(DataKindInt);
    store.SetHeldInt(5);
    EXPECT_EQ(0, store.Load());
    EXPECT_EQ(1, store.Save());
    EXPECT_EQ(5, store.HeldInt());

    DataStore none(DataKindNone);
    int i = 3;
    none.BindInt(&i);
    EXPECT_EQ(0, none.Load());
    EXPECT_EQ(0, none.Save());
    EXPECT_EQ(3, i);
    EXPECT_TRUE(none.Validate());

    int other = 0;
    EXPECT_EQ(&i, none.BindInt(&other));
}

TEST(DataStore, LoadShowsNumbersAsText)
{
    DataStore store(DataKindText);
    double d = 3;
    store.BindDouble(&d);
    struct Case { double value; const char16_t* shown; } cases[] = {
        { 3, u"3.0" }, { 2.125, u"2.125" }, { 1.23456789, u"1.234568" },
    };
    for (const Case& c : cases) {
        d = c.value;
        EXPECT_EQ(1, store.Load());
        EXPECT_EQ(VokTestNarrow(c.shown), VokTestNarrow(store.HeldText().CStr())) << c.value;
    }
    int i = 7;
    store.BindInt(&i);
    store.SetIntFormat(u"%03i");
    store.Load();
    EXPECT_EQ(VokText(u"007"), store.HeldText());
}

TEST(DataStore, RangeAndValidator)
{
    DataStore store(DataKindReal);
    double d = 0;
    store.BindDouble(&d);
    store.SetHeldReal(1e9);
    EXPECT_TRUE(store.Validate());
    store.SetRange(1, 10);
    struct Case { double value; bool valid; } cases[] = {
        { 1, true }, { 10, true }, { 0.999, false }, { 10.001, false }, { NAN, false },
    };
    for (const Case& c : cases) {
        store.SetHeldReal(c.value);
        EXPECT_EQ(c.valid, store.Validate()) << c.value;
    }
    store.ClearRange();
    EXPECT_TRUE(store.Validate());
    EXPECT_EQ(0.0, store.RangeMin());
    EXPECT_EQ(0.0, store.RangeMax());

    // A text held for an int variable is checked as the int it becomes.
    DataStore* text = TextHolder(u"abc12");
    int i = 0;
    text->BindInt(&i);
    text->SetRange(0, 11);
    EXPECT_FALSE(text->Validate());

    // The validator answers, even against the holder's own range.
    DataStore judge(DataKindInt);
    int judged = 0;
    judge.BindInt(&judged);
    judge.SetHeldInt(5);
    store.SetRange(100, 200);
    store.SetHeldReal(1);
    EXPECT_EQ(nullptr, store.SetValidator(&judge));
    EXPECT_TRUE(store.Validate());
    judge.SetRange(6, 7);
    EXPECT_FALSE(store.Validate());
    delete text;
}

TEST(DataStore, KeepUnchangedRealKeepsHiddenPrecision)
{
    DataStore store(DataKindText);
    double d = 1.23456789;
    store.BindDouble(&d);
    store.SetKeepUnchangedReal(1);
    store.Load();
    EXPECT_EQ(VokText(u"1.234568"), store.HeldText());
    store.Save();
    EXPECT_EQ(1.23456789, d);
    store.SetHeldText(VokText(u"1.234567"));
    store.Save();
    EXPECT_EQ(1.234567, d);
}

TEST(DataStore, TypedRealTexts)
{
    DataStore store(DataKindText);
    struct Case { const char16_t* text; bool imperial; bool valid; } cases[] = {
        { u"-12.5", false, true },
        { u"", false, true },
        { u"+", false, true },
        { u"1.2.3", false, false },
        { u"12a", false, false },
        { u"1/2", false, false },
        { u"5'-6 1/2\"", true, true },
        { u"5''", true, false },
        { u"1/2/3", true, false },
        { u"6\"5'", true, false },
        { u"1 2 3 4 5", true, false },
    };
    for (const Case& c : cases) {
        store.SetImperial(c.imperial ? 1 : 0);
        EXPECT_EQ(c.valid, store.IsValidRealText(VokText(c.text))) << VokTestNarrow(c.text);
    }
}
