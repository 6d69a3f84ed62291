/*
 * Exercises DataStore, which holds one value in an internal kind while the variable bound to it
 * may be of another, so each transfer is also a conversion. Load carries the bound variable into
 * the held value, Save carries the held value back, and Validate judges the held value, in the
 * variable's kind, against a range or another store acting as validator. Most tests drive a bare
 * DataStore through its setters and compare against tables; the last binds four TextEdit controls
 * on an open form and follows the values to the windows and back. Bindings are addresses, so a
 * variable has to outlive the transfers that use it.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <climits>
#include <cmath>
#include <string>

#include "gui/controls/TextEdit.h"
#include "gui/dataviews/DataStore.h"
#include "gui/dialogs/FormDialog.h"
#include "gui/tests/ControlFixture.h"

namespace {

// A holder of the given internal kind with a text held.
DataStore* TextHolder(const char16_t* text)
{
    // Allocated with new, so the caller has to delete it.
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
        // One held text serves both variables: blanks in front are skipped, an int stops at the
        // point and gets 12, a double gets 12.7. Each new binding replaces the one before as the
        // target of Save.
        EXPECT_EQ(1, store.Save());
        EXPECT_EQ(12, i);
        store.BindDouble(&d);
        EXPECT_EQ(1, store.Save());
        EXPECT_DOUBLE_EQ(12.7, d);
    }
    {
        DataStore* store = TextHolder(u"-5");
        // A negative text is held at 0 for an unsigned and does not wrap around. The 9 only shows
        // whether Save wrote at all.
        uint32_t u = 9;
        store->BindUnsigned(&u);
        store->Save();
        EXPECT_EQ(0u, u);
        delete store;
    }
    DataStore real(DataKindReal);
    int i = 0;
    uint32_t u = 0;
    // A real is cut toward zero, so -2.7 gives -2 and not -3. The 3000000000 below is above
    // INT32_MAX, so a conversion that passed through a 32-bit int would lose it.
    real.SetHeldReal(-2.7);
    real.BindInt(&i);
    real.Save();
    EXPECT_EQ(-2, i);
    real.SetHeldReal(3000000000.0);
    real.BindUnsigned(&u);
    real.Save();
    EXPECT_EQ(3000000000u, u);

    DataStore unsignedStore(DataKindUnsigned);
    // An unsigned reaches a double by way of its bits read as an int: 4294967295 is 0xFFFFFFFF,
    // which is -1.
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
    // With no variable bound, Load returns 0 but Save returns 1, and the held 5 survives both.
    EXPECT_EQ(0, store.Load());
    EXPECT_EQ(1, store.Save());
    EXPECT_EQ(5, store.HeldInt());

    DataStore none(DataKindNone);
    int i = 3;
    none.BindInt(&i);
    // Without a kind both transfers return 0 even though a variable is bound, and i keeps its 3.
    EXPECT_EQ(0, none.Load());
    EXPECT_EQ(0, none.Save());
    EXPECT_EQ(3, i);
    EXPECT_TRUE(none.Validate());

    int other = 0;
    // Binding returns the address that was bound before.
    EXPECT_EQ(&i, none.BindInt(&other));
}

TEST(DataStore, LoadShowsNumbersAsText)
{
    DataStore store(DataKindText);
    double d = 3;
    store.BindDouble(&d);
    // The default real format keeps at least one decimal and rounds to six: 3 gets a decimal
    // added, 2.125 gets no trailing zeros, and 1.23456789 loses its last two digits.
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
    // No range is set yet, so even 1e9 passes.
    store.SetHeldReal(1e9);
    EXPECT_TRUE(store.Validate());
    store.SetRange(1, 10);
    // Both ends belong to the range. NAN has to fail as well, and since every ordered comparison
    // with it is false, a check written as "below minimum or above maximum" would let it pass.
    struct Case { double value; bool valid; } cases[] = {
        { 1, true }, { 10, true }, { 0.999, false }, { 10.001, false }, { NAN, false },
    };
    for (const Case& c : cases) {
        store.SetHeldReal(c.value);
        EXPECT_EQ(c.valid, store.Validate()) << c.value;
    }
    // The store still holds the NAN of the last case, so it passes here only because the range is
    // gone. Cleared ends read back as 0.
    store.ClearRange();
    EXPECT_TRUE(store.Validate());
    EXPECT_EQ(0.0, store.RangeMin());
    EXPECT_EQ(0.0, store.RangeMax());

    // A text held for an int variable is checked as the int it becomes.
    DataStore* text = TextHolder(u"abc12");
    int i = 0;
    // The letters are skipped and 12 is read, one above the maximum of 11.
    text->BindInt(&i);
    text->SetRange(0, 11);
    EXPECT_FALSE(text->Validate());

    // The validator answers, even against the holder's own range.
    DataStore judge(DataKindInt);
    int judged = 0;
    judge.BindInt(&judged);
    judge.SetHeldInt(5);
    // On its own, store would fail with 1 against 100 to 200. It passes because judge holds 5 and
    // has no range; once judge is limited to 6 to 7, its 5 fails and store fails with it.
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
    // The text shows six decimals, so a plain save would turn 1.23456789 into 1.234568. With this
    // switch on, Save leaves the double alone while the held text still matches what the variable
    // shows as. A differing text, such as 1.234567, is stored. EXPECT_EQ compares exactly, so one
    // lost digit fails.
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
    // An empty text and a lone sign pass as valid; a second point or a letter does not. Fractions
    // and foot or inch marks need the imperial mode, which in turn wants feet, inches and fraction
    // in that order: a doubled foot mark, a second slash, inches before feet or five separate
    // numbers are refused.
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

namespace {

// Variables of every kind, and the binding of one of them to a holder.
struct Variables
{
    int32_t i = 0;
    double d = 0;
    VokText t;
    uint32_t u = 0;

    // With nothing, the kind is bound without a variable.
    void Bind(DataStore& store, int32_t kind, bool nothing = false)
    {
        // A kind not listed here leaves the store's binding as it was.
        switch (kind) {
        case DataKindInt: store.BindInt(nothing ? nullptr : &i); break;
        case DataKindReal: store.BindDouble(nothing ? nullptr : &d); break;
        case DataKindText: store.BindText(nothing ? nullptr : &t); break;
        case DataKindUnsigned: store.BindUnsigned(nothing ? nullptr : &u); break;
        }
    }
    // Reals come out with the six decimals of std::to_string, so expected values have to be built
    // with the same call. A text is narrowed one character at a time, which suits ASCII only.
    std::string Shown(int32_t kind) const
    {
        switch (kind) {
        case DataKindInt: return std::to_string(i);
        case DataKindReal: return std::to_string(d);
        case DataKindText: return std::string(t.CStr(), t.CStr() + t.Length());
        case DataKindUnsigned: return std::to_string(u);
        }
        return "?";
    }
};

// The held value of the holder's internal kind, as the tables write it.
std::string Held(const DataStore& store)
{
    // A kind outside these four gives "?", which no table expects, so it shows up as a failure.
    switch (store.InternalKind()) {
    case DataKindInt: return std::to_string(store.HeldInt());
    case DataKindReal: return std::to_string(store.HeldReal());
    case DataKindText: return VokTestNarrow(store.HeldText().CStr());
    case DataKindUnsigned: return std::to_string(store.HeldUnsigned());
    }
    return "?";
}

void SetEditText(HWND window, const char16_t* text)
{
    // WCHAR and char16_t are both 16 bits wide on Windows, so the pointer can be reinterpreted
    // without converting the text.
    SetWindowTextW(window, reinterpret_cast<const WCHAR*>(text));
}

} // namespace

TEST(DataStore, LoadConvertsEachVariableKindToEachHeldKind)
{
    struct Case
    {
        int32_t variableKind;
        int32_t internalKind;
        std::string held;
    };
    // Variables: int -7, real -2.7, text "  12.7", unsigned 4294967295.
    const Case cases[] = {
        {DataKindInt, DataKindInt, "-7"},
        {DataKindInt, DataKindReal, std::to_string(-7.0)},
        {DataKindInt, DataKindText, "-7"},
        {DataKindInt, DataKindUnsigned, "4294967289"},
        {DataKindReal, DataKindInt, "-2"},
        {DataKindReal, DataKindReal, std::to_string(-2.7)},
        {DataKindReal, DataKindText, "-2.7"},
        {DataKindReal, DataKindUnsigned, "4294967294"},
        {DataKindText, DataKindInt, "12"},
        {DataKindText, DataKindReal, std::to_string(12.7)},
        {DataKindText, DataKindText, "  12.7"},
        {DataKindText, DataKindUnsigned, "12"},
        {DataKindUnsigned, DataKindInt, "-1"},
        {DataKindUnsigned, DataKindReal, std::to_string(-1.0)},
        {DataKindUnsigned, DataKindText, "4294967295"},
        {DataKindUnsigned, DataKindUnsigned, "4294967295"},
    };
    for (const Case& c : cases) {
        Variables v;
        v.i = -7;
        v.d = -2.7;
        v.t = VokText(u"  12.7");
        v.u = 4294967295u;
        DataStore store(c.internalKind);
        v.Bind(store, c.variableKind);
        EXPECT_EQ(1, store.Load()) << c.variableKind << " to " << c.internalKind;
        EXPECT_EQ(c.held, Held(store)) << c.variableKind << " to " << c.internalKind;
    }

    // An unknown kind on either side fails and changes nothing.
    Variables v;
    v.i = 3;
    DataStore unknown(9);
    unknown.BindInt(&v.i);
    unknown.SetHeldInt(8);
    EXPECT_EQ(0, unknown.Load());
    EXPECT_EQ(0, unknown.Save());
    EXPECT_EQ(3, v.i);
    EXPECT_TRUE(unknown.Validate());
}

TEST(DataStore, ValidateSeesTheHeldValueInTheVariablesKind)
{
    struct Case
    {
        int32_t internalKind;
        double held;  // or the text below
        const char16_t* text;
        int32_t variableKind;
        double minimum, maximum;
        bool valid;
    };
    // The value is converted but the range ends are not: "x 7.5" becomes 7 for an int variable and
    // fails against 7.5 to 8, although 7.5 itself would pass. In the same way -0.9 is cut to 0 for
    // an unsigned and meets 0 to 0.
    const Case cases[] = {
        // The unsigned's bits read as an int, and an int's bits as unsigned.
        {DataKindUnsigned, 4294967295.0, nullptr, DataKindInt, -1, -1, true},
        {DataKindInt, -1, nullptr, DataKindUnsigned, 0, 10, false},
        {DataKindInt, -1, nullptr, DataKindUnsigned, 4294967295.0, 4294967295.0, true},
        // Unsigned values compare as unsigned.
        {DataKindUnsigned, 3500000000.0, nullptr, DataKindUnsigned, 3e9, 4e9, true},
        // A real for an int variable is checked truncated, for a real as it is.
        {DataKindReal, 10.9, nullptr, DataKindInt, 0, 10, true},
        {DataKindReal, 10.9, nullptr, DataKindReal, 0, 10, false},
        {DataKindReal, -0.9, nullptr, DataKindUnsigned, 0, 0, true},
        // Texts are read as numbers; a text variable is never out of range.
        {DataKindText, 0, u"x 7.5", DataKindReal, 7.5, 7.5, true},
        {DataKindText, 0, u"x 7.5", DataKindInt, 7.5, 8, false},
        {DataKindText, 0, u"abc", DataKindText, 5, 6, true},
    };
    for (const Case& c : cases) {
        Variables v;
        DataStore store(c.internalKind);
        v.Bind(store, c.variableKind);
        store.SetHeldInt(static_cast<int32_t>(c.held));
        store.SetHeldUnsigned(static_cast<uint32_t>(c.held));
        store.SetHeldReal(c.held);
        store.SetHeldText(VokText(c.text ? c.text : u""));
        store.SetRange(c.minimum, c.maximum);
        EXPECT_EQ(c.valid, store.Validate()) << c.held << " kind " << c.variableKind;
        // Unbound, the kind last bound still decides.
        v.Bind(store, c.variableKind, true);
        EXPECT_EQ(nullptr, store.GetVariable());
        EXPECT_EQ(c.valid, store.Validate()) << c.held << " unbound";
    }
}

TEST(DataStore, FeetAndInchesShownAndRead)
{
    struct Case
    {
        double inches;
        int32_t minDecimals, maxDecimals;
        const char16_t* shown;
    };
    // 66.5 inches are 5 feet, or 60 inches, with 6 1/2 left over. Zero inches are dropped after
    // whole feet unless a minimum of one decimal asks for them, which is why 60 appears twice. The
    // sign stands once in front of the whole length, 6.03 rounds to plain inches, and a bare
    // fraction keeps a blank where the inches would stand.
    const Case cases[] = {
        {66.5, 0, 4, u"5'-6 1/2\""},
        {60, 0, 4, u"5'"},
        {60, 1, 4, u"5'-0\""},
        {-18.25, 0, 2, u"-1'-6 1/4\""},
        {6.03, 0, 2, u"6\""},
        {0.75, 0, 4, u" 3/4\""},
        {0, 0, 4, u"0\""},
    };
    for (const Case& c : cases) {
        double d = c.inches;
        DataStore store(DataKindText);
        store.SetImperial(1);
        store.SetRealFormat(c.minDecimals, c.maxDecimals);
        store.BindDouble(&d);
        ASSERT_EQ(1, store.Load());
        EXPECT_EQ(VokTestNarrow(c.shown), Held(store)) << c.inches;
        // What is shown reads back as the value it was rounded to.
        d = -1;
        ASSERT_EQ(1, store.Save());
        VokText again;
        store.RealToText(&d, &again);
        EXPECT_EQ(VokTestNarrow(c.shown), VokTestNarrow(again.CStr())) << c.inches;
    }

    struct Typed
    {
        const char16_t* text;
        bool imperial;
        double inches;
    };
    // Reading is looser than showing: a blank may replace the dash, and a number without a mark
    // counts as inches. The sign covers feet and inches alike, so -1'-6" is -(12 + 6) = -18.
    // Outside imperial mode reading stops at the foot mark, which leaves 5.
    const Typed typed[] = {
        {u"5'-6 1/2\"", true, 66.5},
        {u"5'", true, 60},
        {u"7' 3\"", true, 87},
        {u"6 1/2", true, 6.5},
        {u"1/2\"", true, 0.5},
        {u"-1'-6\"", true, -18},
        {u"  12", true, 12},
        {u"5'-6", false, 5},
        {u"12.25", false, 12.25},
    };
    for (const Typed& t : typed) {
        double d = 99;
        DataStore store(DataKindText);
        store.SetImperial(t.imperial ? 1 : 0);
        store.BindDouble(&d);
        store.SetHeldText(VokText(t.text));
        EXPECT_EQ(1, store.Save());
        EXPECT_DOUBLE_EQ(t.inches, d) << VokTestNarrow(t.text);
    }
}

TEST(DataStore, FormatsThatWouldReadOtherArgumentsFallBack)
{
    struct Case
    {
        const char16_t* format;
        const char* shown;
    };
    // A format may hold one conversion at most, and it has to take a plain int. %s, %f, %n and
    // %lld would read the argument as another type, while a star or a second %i would read one
    // that was never passed. Those, an oversized width and a lone % fall back to the plain number.
    // %% takes no argument, and a format without a conversion is shown as it stands.
    const Case cases[] = {
        {u"%05i", "00042"}, {u"%x h", "2a h"},   {u"%d%%", "42%"},  {u"%s", "42"},
        {u"%i%i", "42"},    {u"%lld", "42"},     {u"%*i", "42"},    {u"%f", "42"},
        {u"%n", "42"},      {u"%9999i", "42"},   {u"none", "none"}, {u"%", "42"},
    };
    for (const Case& c : cases) {
        DataStore store(DataKindText);
        int32_t i = 42;
        store.BindInt(&i);
        store.SetIntFormat(c.format);
        store.Load();
        EXPECT_EQ(c.shown, Held(store)) << VokTestNarrow(c.format);

        // The unsigned format is set separately but has to give the same result for each row,
        // signed conversions included.
        uint32_t u = 42;
        store.BindUnsigned(&u);
        store.SetUnsignedFormat(c.format);
        store.Load();
        EXPECT_EQ(c.shown, Held(store)) << VokTestNarrow(c.format);
    }
}

TEST(DataStore, TextsBeyondTheIntRangeGiveItsEnds)
{
    struct Case
    {
        const char16_t* text;
        int32_t i;
        uint32_t u;
    };
    // A number outside the type stops at the nearer end. 2147483648 is one above INT32_MAX, so the
    // int is held there while the unsigned takes it whole; negative numbers give the unsigned 0.
    // In the last row the quoted part is skipped, so 5 is read and not 12.
    const Case cases[] = {
        {u"99999999999", INT32_MAX, UINT32_MAX},
        {u"-99999999999", INT32_MIN, 0},
        {u"2147483648", INT32_MAX, 2147483648u},
        {u"-2147483648", INT32_MIN, 0},
        {u"\"12\" 5", 5, 5},
    };
    for (const Case& c : cases) {
        DataStore store(DataKindText);
        VokText text(c.text);
        int32_t i = 1;
        uint32_t u = 1;
        EXPECT_EQ(1, store.TextToInt(&text, &i));
        EXPECT_EQ(1, store.TextToUnsigned(&text, &u));
        EXPECT_EQ(c.i, i) << VokTestNarrow(c.text);
        EXPECT_EQ(c.u, u) << VokTestNarrow(c.text);
    }
    DataStore store(DataKindText);
    int32_t i = 0;
    // A null source makes a conversion return 0.
    EXPECT_EQ(0, store.TextToInt(nullptr, &i));
    EXPECT_EQ(0, store.RealToText(nullptr, nullptr));
}

TEST(DataStore, ValidatorsInALoopAnswerFalse)
{
    DataStore a(DataKindInt), b(DataKindInt);
    // Each store asks the other for its answer, so without a check for the loop the calls would
    // recurse until the stack ran out. A store that is its own validator, as below, is the
    // shortest such loop.
    a.SetValidator(&b);
    b.SetValidator(&a);
    EXPECT_FALSE(a.Validate());
    a.SetValidator(&a);
    EXPECT_FALSE(a.Validate());
    // Once the loop is broken the chain answers again.
    b.SetValidator(nullptr);
    // Until this line a is still its own validator. Now it asks b, which has neither a validator
    // nor a range and so passes.
    a.SetValidator(&b);
    EXPECT_TRUE(a.Validate());
}

namespace {

class DataStoreEditTest : public ControlFixture
{
protected:
    enum { FirstId = 100 };

    void SetUp() override
    {
        ControlFixture::SetUp();
        for (int k = 0; k < 4; ++k)
            m_template.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                            5, int16_t(5 + 15 * k), 150, 12, uint16_t(FirstId + k), u"");
        m_form = new FormDialog(nullptr, &m_template, true, true);
        m_dialog = m_form;
        // Run(false) opens the form modeless and returns, so the edit windows exist before a test
        // creates the TextEdit objects for their numbers.
        m_form->Run(false);
    }

    FormDialog* m_form = nullptr;
};

} // namespace

TEST_F(DataStoreEditTest, FormLoadsRefusesOutOfRangeAndSavesValid)
{
    struct Case
    {
        int32_t kind;
        double minimum, maximum;
        const char16_t* shown;  // after loading
        const char16_t* refused;  // out of range, or null
        const char16_t* accepted;
        std::string saved;
    };
    // In the unsigned row "-1" is read as 0 and so falls below the minimum of 1. The text row has
    // nothing to refuse, but shows that the CR LF of the edit window is stored as a single LF.
    const Case cases[] = {
        {DataKindInt, 1, 10, u"5", u"11", u"7", "7"},
        {DataKindReal, 0, 3, u"2.5", u"3.001", u"0.125", std::to_string(0.125)},
        {DataKindText, 0, 0, u"abc", nullptr, u"x\r\ny", "x\ny"},
        {DataKindUnsigned, 1, 4294967295.0, u"4000000000", u"-1", u"3000000000", "3000000000"},
    };
    Variables v;
    v.i = 5;
    v.d = 2.5;
    v.t = VokText(u"abc");
    v.u = 4000000000u;
    TextEdit* edits[4];
    for (int k = 0; k < 4; ++k) {
        edits[k] = new TextEdit(m_form, FirstId + k);
        // A TextEdit also serves as a DataStore, so it is bound in the same way as a bare holder.
        v.Bind(*edits[k], cases[k].kind);
        // Two zeros mark a row without a range.
        if (cases[k].minimum != 0 || cases[k].maximum != 0)
            edits[k]->SetRange(cases[k].minimum, cases[k].maximum);
    }
    EXPECT_EQ(nullptr, m_form->LoadControls());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(VokTestNarrow(cases[k].shown),
                  VokTestNarrow(edits[k]->GetWindowText().CStr())) << k;
        SetEditText(Item(FirstId + k), cases[k].accepted);
    }

    // One edit out of range at a time: that one refuses and nothing is stored.
    for (int k = 0; k < 4; ++k) {
        if (!cases[k].refused)
            continue;
        SetEditText(Item(FirstId + k), cases[k].refused);
        // The result is the edit that refused. The other three hold accepted texts by now, so the
        // unchanged variables below show that one refusal holds back the storing of all.
        EXPECT_EQ(edits[k], m_form->ValidateControls()) << k;
        EXPECT_EQ(5, v.i);
        EXPECT_EQ(2.5, v.d);
        EXPECT_EQ(VokText(u"abc"), v.t);
        EXPECT_EQ(4000000000u, v.u);
        // Put right before the next round, so that only one edit is out of range at a time.
        SetEditText(Item(FirstId + k), cases[k].accepted);
    }

    // A null result means that every edit agreed and the values are already stored; no separate
    // save call follows.
    EXPECT_EQ(nullptr, m_form->ValidateControls());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(cases[k].saved, v.Shown(cases[k].kind)) << k;
}
