/*
 * Copies, compares and stores the style records of design lines, and supplies the captions and
 * choices for editing the five symbols. Clone runs through the copy constructor into CopyFrom, so
 * a new field has to be added to CopyFrom, Equals and Serialise together. Lists of both style
 * classes pass through two local templates that call the record's own Clone and Equals. The code
 * lists inside a terminal style have a separate pair of functions, which treat empty slots
 * differently. Comparing drop styles also depends on the setup of the database in use.
 */
#include "database/services/DesignLineStyles.h"

#include <cmath>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"
#include "persist/StoredValueList.h"

namespace {

// Fixed, unlike LineStyleTolerance, so comparing terminal styles gives the same answer whatever
// database is in use.
const double kTerminalLengthTolerance = 0.001;

// Read anew on each call, so a change in the setup takes effect at the next comparison. Without a
// database it falls back to 0.001.
double LineStyleTolerance()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

// Compares position by position, so the same styles in another order count as different. The
// const_cast is there only to call At on a const list; nothing is modified.
template <class T>
bool StyleListsEqual(const DynPtrArray<T>& a, const DynPtrArray<T>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i) {
        T* x = const_cast<DynPtrArray<T>&>(a).At(i);
        T* y = const_cast<DynPtrArray<T>&>(b).At(i);
        // With at least one side null, the pointers differ exactly when the other side holds a
        // style. Two empty slots therefore match, and the loop moves on before anything is
        // dereferenced.
        if (!x || !y) {
            if (x != y)
                return false;
            continue;
        }
        if (!x->Equals(*y))
            return false;
    }
    return true;
}

// Makes a deep copy: the target receives clones, and an empty slot stays an empty slot so that
// positions and count are kept.
template <class T>
void CopyStyleList(DynPtrArray<T>& to, const DynPtrArray<T>& from)
{
    // Needed because DeleteAll would otherwise empty the source before it is read.
    if (&to == &from)
        return;
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i) {
        T* style = const_cast<DynPtrArray<T>&>(from).At(i);
        to.InsertAt(style ? style->Clone() : nullptr, -1);
    }
}

} // namespace

// The target gets its own text objects. A null slot and an empty text are the same to
// CodeListsEqual, so a copy still compares equal to its source although its slots are filled.
void CopyCodeList(DynPtrArray<VokText>& to, const DynPtrArray<VokText>& from)
{
    if (&to == &from)
        return;
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i) {
        VokText* text = const_cast<DynPtrArray<VokText>&>(from).At(i);
        to.InsertAt(new VokText(text ? *text : VokText()), -1);
    }
}

bool CodeListsEqual(const DynPtrArray<VokText>& a, const DynPtrArray<VokText>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i) {
        VokText* x = const_cast<DynPtrArray<VokText>&>(a).At(i);
        VokText* y = const_cast<DynPtrArray<VokText>&>(b).At(i);
        // A null slot is read as an empty text here, whereas StyleListsEqual tells a null slot
        // from a filled one.
        if (!(x ? *x : VokText()).EqualsExact(y ? *y : VokText()))
            return false;
    }
    return true;
}

// ---- RiseFallSymbols -----------------------------------------------------------

uint32_t RiseFallSymbols::ClassId() const
{
    return ClassIdValue;
}

Storable* RiseFallSymbols::Create()
{
    return new RiseFallSymbols();
}

void RiseFallSymbols::CopyFrom(const RiseFallSymbols& other)
{
    symbol1 = other.symbol1;
    symbol2 = other.symbol2;
    symbol3 = other.symbol3;
    symbol4 = other.symbol4;
    symbol5 = other.symbol5;
}

bool RiseFallSymbols::Equals(const RiseFallSymbols& other) const
{
    return symbol1 == other.symbol1 && symbol2 == other.symbol2 && symbol3 == other.symbol3 &&
           symbol4 == other.symbol4 && symbol5 == other.symbol5;
}

// Gives access to the field itself, so writing through the pointer changes this object. The
// pointer is valid only as long as the object lives, and callers must check for null when the row
// may lie outside 0 to 4.
int32_t* RiseFallSymbols::Symbol(int32_t row)
{
    int32_t* fields[SymbolCount] = {&symbol1, &symbol2, &symbol3, &symbol4, &symbol5};
    return row >= 0 && row < SymbolCount ? fields[row] : nullptr;
}

// Rows 3 and 4 reuse the texts of rows 0 and 1 behind a common first word, text 4779. Any other
// row gives an empty caption.
VokText RiseFallSymbols::RowCaption(int32_t row)
{
    VokText caption;
    switch (row) {
    case 0: caption = UiText(34); break;
    case 1: caption = UiText(142); break;
    case 2: caption = UiText(385); break;
    case 3: caption.Format(u"%s %s", UiText(4779), UiText(34)); break;
    case 4: caption.Format(u"%s %s", UiText(4779), UiText(142)); break;
    default: break;
    }
    return caption;
}

// Appends to both lists in step, so values and texts match by index only if the caller passes
// lists of equal length. Nothing is cleared first, and the return value counts the entries added
// by this call, not the length of the lists.
int32_t RiseFallSymbols::GetChoices(int32_t row, DynArray<int32_t>& values, DynPtrArray<VokText>& texts)
{
    // A choice: its value, a text id (0: the literal) and a digit after a
    // blank (0: none).
    struct Choice
    {
        int32_t value;
        int32_t text;
        int32_t digit;
        const char16_t* literal;
    };
    // The value -1 is offered only in rows 0 and 1, matching the initial -1 of symbol1 and
    // symbol2; the other three fields start at 0.
    static const Choice kRow0[] = {{-1, 1754, 0, nullptr}, {0, 38, 0, nullptr}, {1, 2614, 1, nullptr},
                                   {2, 2614, 2, nullptr}, {3, 4052, 0, nullptr}, {4, 4053, 0, nullptr},
                                   {5, 0, 0, u"Exhaust"}};
    static const Choice kRow1[] = {{-1, 1754, 0, nullptr}, {0, 38, 0, nullptr}, {1, 2614, 1, nullptr},
                                   {2, 2614, 2, nullptr}, {3, 2614, 3, nullptr}, {4, 2614, 4, nullptr}};
    // Values are not list positions: this row has no 2, so value 3 sits at index 2. Look up a
    // stored symbol by its value.
    static const Choice kRow2[] = {{0, 38, 0, nullptr}, {1, 2614, 1, nullptr}, {3, 4052, 0, nullptr},
                                   {4, 4053, 0, nullptr}, {5, 0, 0, u"Exhaust"}};
    // The digit shown is not the value stored. Choosing the entry with digit 1 stores 3, and the
    // entry with digit 3 stores 5, while in row 4 digit and value agree.
    static const Choice kRow3[] = {{0, 38, 0, nullptr}, {3, 2614, 1, nullptr}, {4, 2614, 2, nullptr},
                                   {5, 2614, 3, nullptr}};
    static const Choice kRow4[] = {{0, 38, 0, nullptr}, {1, 2614, 1, nullptr}, {2, 2614, 2, nullptr},
                                   {3, 2614, 3, nullptr}};
    struct Row
    {
        const Choice* choices;
        int32_t count;
    };
    // The counts are written by hand and bound the loop below, so adding or removing a choice
    // means changing the count here too.
    static const Row kRows[SymbolCount] = {{kRow0, 7}, {kRow1, 6}, {kRow2, 5}, {kRow3, 4}, {kRow4, 4}};
    if (row < 0 || row >= SymbolCount)
        return 0;
    for (int32_t i = 0; i < kRows[row].count; ++i) {
        const Choice& c = kRows[row].choices[i];
        // The literal wins over the text id, which is 0 in those entries. The digit is then added
        // behind a blank, so {3, 2614, 1} becomes text 2614 followed by " 1".
        VokText* text = new VokText(c.literal ? c.literal : UiText(c.text));
        if (c.digit)
            text->AppendFormat(u" %d", c.digit);
        values.InsertAt(c.value, -1);
        texts.InsertAt(text, -1);
    }
    return kRows[row].count;
}

// The order of the transfers is the stored layout; swapping two of them would put stored values
// into the wrong fields.
void RiseFallSymbols::Serialise(StoreArchive& archive)
{
    archive.Transfer(symbol1);
    archive.Transfer(symbol2);
    archive.Transfer(symbol3);
    archive.Transfer(symbol4);
    archive.Transfer(symbol5);
    archive.EndObject();
}

// ---- DropIntoFallStyleDef ------------------------------------------------------

DropIntoFallStyleDef::DropIntoFallStyleDef(const DropIntoFallStyleDef& other) : Storable(other)
{
    CopyFrom(other);
}

uint32_t DropIntoFallStyleDef::ClassId() const
{
    return ClassIdValue;
}

Storable* DropIntoFallStyleDef::Create()
{
    return new DropIntoFallStyleDef();
}

void DropIntoFallStyleDef::CopyFrom(const DropIntoFallStyleDef& other)
{
    name = other.name;
    entryAngle = other.entryAngle;
    entryAngleTolerance = other.entryAngleTolerance;
    teeButtonCode = other.teeButtonCode;
}

// The tolerance applies to both angle fields. At 0.001, entry angles of 45.0 and 45.0005 are
// equal, 45.0 and 45.002 are not.
bool DropIntoFallStyleDef::Equals(const DropIntoFallStyleDef& other) const
{
    const double tolerance = LineStyleTolerance();
    return name.EqualsExact(other.name) && teeButtonCode.EqualsExact(other.teeButtonCode) &&
           std::fabs(entryAngle - other.entryAngle) <= tolerance &&
           std::fabs(entryAngleTolerance - other.entryAngleTolerance) <= tolerance;
}

void DropIntoFallStyleDef::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferDouble(entryAngle);
    archive.TransferDouble(entryAngleTolerance);
    archive.TransferText(teeButtonCode);
    archive.EndObject();
}

// Gives other source files access to the list template, which is local to this one.
bool DropIntoFallStyleDef::ListsEqual(const DynPtrArray<DropIntoFallStyleDef>& a,
                                      const DynPtrArray<DropIntoFallStyleDef>& b)
{
    return StyleListsEqual(a, b);
}

void DropIntoFallStyleDef::CopyList(DynPtrArray<DropIntoFallStyleDef>& to,
                                    const DynPtrArray<DropIntoFallStyleDef>& from)
{
    CopyStyleList(to, from);
}

// ---- TerminalStyleDef ------------------------------------------------------------

TerminalStyleDef::TerminalStyleDef(const TerminalStyleDef& other) : Storable(other)
{
    CopyFrom(other);
}

uint32_t TerminalStyleDef::ClassId() const
{
    return ClassIdValue;
}

Storable* TerminalStyleDef::Create()
{
    return new TerminalStyleDef();
}

// The three code lists are copied text by text, so the two styles share no text objects and either
// can be changed or destroyed alone.
void TerminalStyleDef::CopyFrom(const TerminalStyleDef& other)
{
    if (&other == this)
        return;
    name = other.name;
    buttonCode = other.buttonCode;
    minimum = other.minimum;
    maximum = other.maximum;
    flag = other.flag;
    CopyCodeList(firstCodes, other.firstCodes);
    CopyCodeList(secondCodes, other.secondCodes);
    CopyCodeList(afterTerminalCodes, other.afterTerminalCodes);
}

// Two styles that both have NoMaximum differ by 0 and so match, while a real limit against
// NoMaximum is far outside the tolerance. Code lists must agree in order as well as content.
bool TerminalStyleDef::Equals(const TerminalStyleDef& other) const
{
    return name.EqualsExact(other.name) &&
           std::fabs(minimum - other.minimum) <= kTerminalLengthTolerance &&
           std::fabs(maximum - other.maximum) <= kTerminalLengthTolerance && flag == other.flag &&
           buttonCode.EqualsExact(other.buttonCode) && CodeListsEqual(firstCodes, other.firstCodes) &&
           CodeListsEqual(secondCodes, other.secondCodes) &&
           CodeListsEqual(afterTerminalCodes, other.afterTerminalCodes);
}

// The single values come first, then a new section with the three lists. buttonCode is stored
// after flag, which is not the order of declaration, so do not rearrange these lines to match the
// header.
void TerminalStyleDef::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferDouble(minimum);
    archive.TransferDouble(maximum);
    archive.Transfer(flag);
    archive.TransferText(buttonCode);
    archive.NextSection();
    TransferStoredTextList(archive, firstCodes);
    TransferStoredTextList(archive, secondCodes);
    TransferStoredTextList(archive, afterTerminalCodes);
    archive.EndObject();
}

bool TerminalStyleDef::ListsEqual(const DynPtrArray<TerminalStyleDef>& a,
                                  const DynPtrArray<TerminalStyleDef>& b)
{
    return StyleListsEqual(a, b);
}

void TerminalStyleDef::CopyList(DynPtrArray<TerminalStyleDef>& to,
                                const DynPtrArray<TerminalStyleDef>& from)
{
    CopyStyleList(to, from);
}
