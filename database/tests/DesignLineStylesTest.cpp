/*
 * Tests the drawing style records without any dialog: their defaults, storage, equality and the
 * choices offered for each symbol row. Storage is checked by writing a record to memory, reading
 * it back as a new object and comparing the two. Equality of angles and lengths allows a small
 * tolerance that depends on the unit system of the installed database, while codes must match
 * exactly.
 */
#include "testing/VokTest.h"

#include <functional>
#include <memory>

#include "core/ByteBuffer.h"
#include "database/services/DesignLineStyles.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

void RegisterDatabaseClasses();

namespace {

// The reader creates the object from its stored class id, so the classes must be registered first.
// The result is null if nothing was read or the object is of another type.
template <class T>
std::unique_ptr<T> LineStyleRoundTrip(Storable& object, uint32_t* errors = nullptr)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&object, block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(block);
    if (errors)
        *errors = in.ErrorBits();
    // An object of the wrong type is deleted here, as the returned pointer would not hold it.
    T* typed = dynamic_cast<T*>(made);
    if (made && !typed)
        delete made;
    return std::unique_ptr<T>(typed);
}

void AddStyleCodes(DynPtrArray<VokText>& list, std::initializer_list<const char16_t*> codes)
{
    for (const char16_t* c : codes)
        list.InsertAt(new VokText(c), -1);
}

// The caller owns the result. Minimum, maximum and flag all differ from their defaults of 0,
// 2147483647 and 1, so a field lost in storage or copying shows up.
TerminalStyleDef* MakeTerminalStyle()
{
    TerminalStyleDef* t = new TerminalStyleDef();
    t->name = u"Grille";
    t->buttonCode = u"Terminal";
    t->minimum = 150;
    t->maximum = 900;
    t->flag = 0;
    AddStyleCodes(t->firstCodes, {u"Bend", u"Reducer"});
    AddStyleCodes(t->secondCodes, {u"Plenum"});
    AddStyleCodes(t->afterTerminalCodes, {u"Cap"});
    return t;
}

// Writes a terminal style whose first code list claims more texts than the
// section holds.
class BadTerminalStyle : public Storable
{
public:
    // Borrowing this id makes the reader create a real TerminalStyleDef and feed it the broken
    // data.
    uint32_t ClassId() const override { return TerminalStyleDef::ClassIdValue; }
    void Serialise(StoreArchive& a) override
    {
        VokText name(u"Bad");
        a.TransferText(name);
        a.NextSection();
        // The count promises 100 million texts, but the object ends right after it.
        int32_t n = 100000000;
        a.Transfer(n);
        a.EndObject();
    }
};

} // namespace

TEST(DesignLineStylesTest, DefaultsAndStreamsReadBackEqual)
{
    InstalledDatabase db;
    RegisterDatabaseClasses();
    TerminalStyleDef fresh;
    // The defaults let any size from zero up to the largest 32-bit number pass.
    EXPECT_EQ(0.0, fresh.minimum);
    EXPECT_EQ(2147483647.0, fresh.maximum);
    EXPECT_EQ(1, fresh.flag);
    RiseFallSymbols symbols;
    EXPECT_EQ(-1, symbols.symbol1);
    EXPECT_EQ(-1, symbols.symbol2);
    EXPECT_EQ(0, symbols.symbol5);

    symbols.symbol3 = 4;
    symbols.symbol5 = 2;
    auto symbolsBack = LineStyleRoundTrip<RiseFallSymbols>(symbols);
    ASSERT_TRUE(symbolsBack);
    EXPECT_TRUE(symbolsBack->Equals(symbols));

    DropIntoFallStyleDef drop;
    drop.name = u"Steep";
    drop.entryAngle = 45;
    drop.entryAngleTolerance = 5;
    drop.teeButtonCode = u"Tee45";
    auto dropBack = LineStyleRoundTrip<DropIntoFallStyleDef>(drop);
    ASSERT_TRUE(dropBack);
    EXPECT_TRUE(dropBack->Equals(drop));
    EXPECT_EQ(u"Tee45", Text(dropBack->teeButtonCode));

    std::unique_ptr<TerminalStyleDef> terminal(MakeTerminalStyle());
    auto terminalBack = LineStyleRoundTrip<TerminalStyleDef>(*terminal);
    ASSERT_TRUE(terminalBack);
    EXPECT_TRUE(terminalBack->Equals(*terminal));
    ASSERT_EQ(2, terminalBack->firstCodes.Count());
    EXPECT_EQ(u"Reducer", Text(*terminalBack->firstCodes.At(1)));

    uint32_t errors = 0;
    BadTerminalStyle bad;
    auto badBack = LineStyleRoundTrip<TerminalStyleDef>(bad, &errors);
    EXPECT_NE(0u, errors);
    // Reading may give no object at all. If it gives one, the list must be empty and not partly
    // filled.
    if (badBack) {
        EXPECT_EQ(0, badBack->firstCodes.Count());
    }
}

TEST(DesignLineStylesTest, EqualityRules)
{
    {
        // The flag picks the unit system: false for metric, true for imperial. Each database sits
        // in its own block, so only one is installed at a time.
        InstalledDatabase metric(false);
        DropIntoFallStyleDef a;
        a.entryAngle = 45.0;
        DropIntoFallStyleDef b(a);
        b.entryAngle = 45.0005;
        EXPECT_TRUE(a.Equals(b)) << "within the metric tolerance 0.001";
        // The angle is made equal again so that only the letter case can decide the next result.
        b.entryAngle = 45.0;
        b.teeButtonCode = u"tee";
        a.teeButtonCode = u"Tee";
        EXPECT_FALSE(a.Equals(b)) << "codes compare with letter case";
    }
    {
        InstalledDatabase imperial(true);
        DropIntoFallStyleDef a;
        a.entryAngle = 45.0;
        DropIntoFallStyleDef b(a);
        // The same difference of 0.0005 that passed above is ten times the imperial tolerance.
        b.entryAngle = 45.0005;
        EXPECT_FALSE(a.Equals(b)) << "beyond the imperial tolerance 0.00005";
    }

    std::unique_ptr<TerminalStyleDef> a(MakeTerminalStyle());
    std::unique_ptr<TerminalStyleDef> b(a->Clone());
    EXPECT_TRUE(a->Equals(*b));
    b->afterTerminalCodes.InsertAt(new VokText(u"Extra"), -1);
    EXPECT_FALSE(a->Equals(*b));
    // Copying replaces the lists, so the extra code is gone and the two are equal again.
    b->CopyFrom(*a);
    b->maximum += 0.0009;
    EXPECT_TRUE(a->Equals(*b));
    // The additions build up: the maximum is now 900.0029 against 900, no longer close enough.
    b->maximum += 0.002;
    EXPECT_FALSE(a->Equals(*b));

    // Lists: same length, position by position, empty slots matching.
    DynPtrArray<TerminalStyleDef> x(true);
    DynPtrArray<TerminalStyleDef> y(true);
    x.InsertAt(MakeTerminalStyle(), -1);
    x.InsertAt(nullptr, -1);
    TerminalStyleDef::CopyList(y, x);
    EXPECT_TRUE(TerminalStyleDef::ListsEqual(x, y));
    // The copied list holds objects of its own, so the edits to y below leave x untouched.
    ASSERT_NE(x.At(0), y.At(0));
    y.At(0)->firstCodes.At(0)->AssignStr(u"bend");
    EXPECT_FALSE(TerminalStyleDef::ListsEqual(x, y));
    // Undoing the edit leaves the length as the only difference for the last check.
    y.At(0)->firstCodes.At(0)->AssignStr(u"Bend");
    y.InsertAt(MakeTerminalStyle(), -1);
    EXPECT_FALSE(TerminalStyleDef::ListsEqual(x, y));
}

TEST(DesignLineStylesTest, RiseFallRowsOfferTheirChoices)
{
    InstalledDatabase db;
    RiseFallSymbols symbols;
    EXPECT_EQ(u"#4779 #142", Text(RiseFallSymbols::RowCaption(4)));
    // Each case gives a row, its number of choices, and one value with the text expected beside
    // it.
    struct Case { int32_t row; int32_t count; int32_t value; const char16_t* text; };
    const Case cases[] = {
        {0, 7, 5, u"Exhaust"},
        {1, 6, 4, u"#2614 4"},
        {2, 5, 3, u"#4052"},
        {3, 4, 5, u"#2614 3"},
        {4, 4, 0, u"#38"},
    };
    for (const Case& c : cases) {
        DynArray<int32_t> values;
        DynPtrArray<VokText> texts(true);
        EXPECT_EQ(c.count, RiseFallSymbols::GetChoices(c.row, values, texts)) << c.row;
        // Without this flag, a value missing from the list would skip the text check and go
        // unnoticed.
        bool found = false;
        for (int32_t i = 0; i < values.Count(); ++i)
            if (values.At(i) == c.value) {
                found = true;
                EXPECT_EQ(c.text, Text(*texts.At(i))) << c.row;
            }
        EXPECT_TRUE(found) << c.row;
        // Each row's default is one of its choices.
        bool hasDefault = false;
        // Symbol gives a pointer to the row's field, which still holds its default in this fresh
        // object.
        for (int32_t i = 0; i < values.Count(); ++i)
            hasDefault = hasDefault || values.At(i) == *symbols.Symbol(c.row);
        EXPECT_TRUE(hasDefault) << c.row;
    }
    DynArray<int32_t> none;
    DynPtrArray<VokText> noTexts(true);
    // Rows run from 0 to 4; the next one offers no choices and has no field.
    EXPECT_EQ(0, RiseFallSymbols::GetChoices(5, none, noTexts));
    EXPECT_EQ(nullptr, symbols.Symbol(5));
}
