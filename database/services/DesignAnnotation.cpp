/*
 * Keeps the texts that annotate design lines, with a table of defaults for 24 kinds and helpers
 * that store, compare and clone lists of annotations. DesignAnnotationOptions holds two such
 * lists, and Normalise rebuilds them in fixed orders from whatever they contain. CopyFrom and
 * reading both end up in Normalise, which is what lets Equals compare the lists position by
 * position. The Serialise methods serve reading and writing with one sequence of transfers, so the
 * order of their lines is the stored layout.
 */
#include "database/services/DesignAnnotation.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Defaults for one kind. The rows carry no kind number: kind k sits at index k - 1, so a row put
// in the middle would shift the defaults of the kinds behind it.
struct AnnotationKindRow
{
    int32_t nameText;
    const char16_t* label;
    int32_t createdShown;
    int32_t position;
    int32_t decimals;   // -1: the setup's
};

// Kinds 1 to 24.
const AnnotationKindRow kAnnotationKinds[24] = {
    {6698, u"", 0, 0, 0},
    {120, u"Len = ", 1, 0, -1},
    {5587, u"F= ", 1, 1, 3},
    {5623, u"V= ", 1, 2, 3},
    {6699, u"PD= ", 1, 3, 3},
    {351, u"Size = ", 1, 4, -1},
    {6700, u"", 0, 0, 3},
    {2614, u"Align = ", 0, 0, 0},
    {2646, u"Secn Index= ", 0, 0, 0},
    {4838, u"", 1, 0, 0},
    {5643, u"E=", 1, 0, 2},
    {4826, u"DW= ", 0, 0, 0},
    {1217, u"Ins= ", 0, 0, 0},
    {6563, u"Strc= ", 0, 0, 0},
    {5956, u"Spool= ", 0, 0, 0},
    {3277, u"Dwg= ", 0, 0, 0},
    {5954, u"Zone= ", 0, 0, 0},
    {5955, u"Alt= ", 0, 0, 0},
    {2646, u"Section= ", 0, 0, 0},
    {3273, u"Face= ", 0, 0, 0},
    {4072, u"IFace= ", 0, 0, 0},
    {134, u"MAT= ", 0, 0, 0},
    {129, u"SPEC= ", 0, 0, 0},
    {7670, u"ISPEC= ", 0, 0, 0},
};

// Kind 6 gives index 5, the "Size = " row. KindETag is 25 and has no row, so callers must handle
// null.
const AnnotationKindRow* AnnotationRowOf(int32_t kind)
{
    return kind >= 1 && kind <= 24 ? &kAnnotationKinds[kind - 1] : nullptr;
}

// Without a database the 1 set here is the answer. The second value is needed for the call but not
// used afterwards.
int32_t AnnotationSetupDecimals()
{
    int32_t n = 1;
    int32_t max = 5;
    if (VokDatabase* database = VokDatabase::Get())
        database->setup.GetDecimalPlaces(n, max);
    return n;
}

// Takes the first annotation of a kind out of the work list; null when none.
DesignAnnotation* AnnotationTakeKind(DynPtrArray<DesignAnnotation>& work, int32_t kind)
{
    // The earliest match wins, which decides the survivor among duplicates. Passing false to
    // RemoveAt keeps the object alive, and the caller then owns it.
    for (int32_t i = 0; i < work.Count(); ++i) {
        DesignAnnotation* a = work.At(i);
        if (a && a->kind == kind)
            return work.RemoveAt(i, false);
    }
    return nullptr;
}

// The kind has to be set before SetDefaultDecimals, which looks it up. The plain values stand for
// a kind without a row; kind 3, for example, ends with label "F= ", shown 1, position 1 and 3
// decimals.
DesignAnnotation* AnnotationMake(int32_t kind)
{
    DesignAnnotation* a = new DesignAnnotation();
    a->kind = kind;
    a->shown = 1;
    a->reserved = 0;
    a->position = 0;
    a->SetDefaultDecimals();
    if (const AnnotationKindRow* row = AnnotationRowOf(kind)) {
        a->label = row->label;
        a->shown = row->createdShown;
        a->position = row->position;
    }
    return a;
}

// The count goes ahead of the objects, as AnnotationReadList expects.
void AnnotationWriteList(StoreArchive& archive, DynPtrArray<DesignAnnotation>& list)
{
    int32_t n = list.Count();
    archive.Transfer(n);
    for (int32_t i = 0; i < n; ++i)
        archive.WriteObject(list.At(i));
}

// The old contents go first, so a count that cannot be read leaves the list empty.
void AnnotationReadList(StoreArchive& archive, DynPtrArray<DesignAnnotation>& list)
{
    list.DeleteAll();
    int32_t n = 0;
    if (!archive.Transfer(n))
        return;
    // A damaged count is refused before it can drive the loop. An error the archive already holds
    // is kept instead of being replaced.
    if (n < 0 || !archive.CountFits(n, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        Storable* made = archive.ReadNewObjectSkipping();
        DesignAnnotation* a = dynamic_cast<DesignAnnotation*>(made);
        // An object of another class, or none, is dropped and reading goes on, so the list can end
        // shorter than n; Normalise fills such gaps afterwards.
        if (!a) {
            delete made;
            continue;
        }
        list.InsertAt(a, -1);
    }
}

// Order matters: the same annotations in another sequence are unequal. Two nulls at one position
// match, a null and an object do not.
bool AnnotationListsEqual(const DynPtrArray<DesignAnnotation>& a,
                          const DynPtrArray<DesignAnnotation>& b)
{
    DynPtrArray<DesignAnnotation>& x = const_cast<DynPtrArray<DesignAnnotation>&>(a);
    DynPtrArray<DesignAnnotation>& y = const_cast<DynPtrArray<DesignAnnotation>&>(b);
    if (x.Count() != y.Count())
        return false;
    for (int32_t i = 0; i < x.Count(); ++i) {
        if (!x.At(i) || !y.At(i)) {
            if (x.At(i) != y.At(i))
                return false;
            continue;
        }
        if (!x.At(i)->Equals(*y.At(i)))
            return false;
    }
    return true;
}

// Null entries are skipped, so the copy can be shorter. The two lists must be different ones,
// since DeleteAll would otherwise empty the source before it is read.
void AnnotationCloneList(DynPtrArray<DesignAnnotation>& into,
                         const DynPtrArray<DesignAnnotation>& from)
{
    DynPtrArray<DesignAnnotation>& source = const_cast<DynPtrArray<DesignAnnotation>&>(from);
    into.DeleteAll();
    for (int32_t i = 0; i < source.Count(); ++i) {
        if (source.At(i))
            into.InsertAt(source.At(i)->Clone(), -1);
    }
}

} // namespace

// ---- DesignAnnotation --------------------------------------------------------------

Storable* DesignAnnotation::Create()
{
    // A failed allocation gives null here instead of an exception.
    return new (std::nothrow) DesignAnnotation();
}

DesignAnnotation* DesignAnnotation::Clone() const
{
    DesignAnnotation* copy = new DesignAnnotation();
    copy->kind = kind;
    copy->shown = shown;
    copy->reserved = reserved;
    copy->position = position;
    copy->decimals = decimals;
    copy->label = label;
    copy->suffix = suffix;
    return copy;
}

// Depends on kind being set already. Kind 11 gets 2 from its row, kind 2 has -1 there and asks the
// setup, and kind 25 has no row and gets 0.
void DesignAnnotation::SetDefaultDecimals()
{
    const AnnotationKindRow* row = AnnotationRowOf(kind);
    if (!row)
        decimals = 0;
    else if (row->decimals < 0)
        decimals = AnnotationSetupDecimals();
    else
        decimals = row->decimals;
}

int32_t DesignAnnotation::KindNameText(int32_t kind)
{
    const AnnotationKindRow* row = AnnotationRowOf(kind);
    // Text 6564 names any kind outside 1 to 24.
    return row ? row->nameText : 6564;
}

const char16_t* DesignAnnotation::DefaultLabel(int32_t kind)
{
    const AnnotationKindRow* row = AnnotationRowOf(kind);
    return row ? row->label : u"";
}

void DesignAnnotation::GetKindName(VokText& name) const
{
    const char16_t* text = UiText(KindNameText(kind));
    name = text ? text : u"";
}

bool DesignAnnotation::Equals(const DesignAnnotation& other) const
{
    return kind == other.kind && shown == other.shown && reserved == other.reserved &&
           position == other.position && decimals == other.decimals &&
           label.EqualsExact(other.label) && suffix.EqualsExact(other.suffix);
}

void DesignAnnotation::Serialise(StoreArchive& archive)
{
    // The version is stored and read back, but no later step depends on it.
    int32_t version = 1;
    archive.Transfer(version);
    archive.Transfer(kind);
    archive.Transfer(shown);
    archive.Transfer(reserved);
    archive.TransferText(label);
    archive.TransferText(suffix);
    archive.Transfer(position);
    // A record without its decimals keeps its kind's.
    if (archive.IsReading())
        SetDefaultDecimals();
    archive.Transfer(decimals);
    archive.EndObject();
}

// ---- DesignAnnotationOptions ----------------------------------------------------------

const int32_t DesignAnnotationOptions::MainOrder[22] = {1,  2,  3,  4,  5,  6,  7,  8,
                                                        23, 24, 22, 12, 13, 21, 20, 19,
                                                        14, 15, 16, 17, 18, 9};
// These are the two kinds MainOrder leaves out; together the two orders hold each kind from 1 to
// 24 once.
const int32_t DesignAnnotationOptions::SecondOrder[2] = {10, 11};

// Both lists start empty; they get their entries once Normalise runs, for instance through
// CopyFrom or reading.
DesignAnnotationOptions::DesignAnnotationOptions() = default;

DesignAnnotationOptions::DesignAnnotationOptions(const DesignAnnotationOptions& other)
    : Storable()
{
    CopyFrom(other);
}

DesignAnnotationOptions::~DesignAnnotationOptions() = default;

Storable* DesignAnnotationOptions::Create()
{
    return new (std::nothrow) DesignAnnotationOptions();
}

// Copying onto itself skips the assignments, because cloning a list into itself would empty it,
// but still normalises.
void DesignAnnotationOptions::CopyFrom(const DesignAnnotationOptions& other)
{
    if (&other != this) {
        name = other.name;
        choice = other.choice;
        settingA = other.settingA;
        settingB = other.settingB;
        textHeight = other.textHeight;
        colour = other.colour;
        firstStyle = other.firstStyle;
        secondStyle = other.secondStyle;
        firstValue = other.firstValue;
        secondValue = other.secondValue;
        thirdValue = other.thirdValue;
        switch1 = other.switch1;
        switch2 = other.switch2;
        switch3 = other.switch3;
        switch4 = other.switch4;
        AnnotationCloneList(mainList, other.mainList);
        AnnotationCloneList(secondList, other.secondList);
    }
    Normalise();
}

bool DesignAnnotationOptions::Equals(const DesignAnnotationOptions& other) const
{
    return name.EqualsExact(other.name) && choice == other.choice &&
           textHeight == other.textHeight && colour == other.colour &&
           settingA == other.settingA && settingB == other.settingB &&
           firstValue == other.firstValue && secondValue == other.secondValue &&
           thirdValue == other.thirdValue && switch1 == other.switch1 &&
           switch2 == other.switch2 && switch3 == other.switch3 && switch4 == other.switch4 &&
           firstStyle.EqualsExact(other.firstStyle) &&
           AnnotationListsEqual(mainList, other.mainList) &&
           AnnotationListsEqual(secondList, other.secondList);
}

// A main list with kinds 6, 2, 2 comes out with 22 entries: kind 1 is made new, the first 2 is
// kept, 3 to 5 are made, 6 is kept and so on, while the second 2 is dropped.
void DesignAnnotationOptions::Normalise()
{
    DynPtrArray<DesignAnnotation> workA(true);
    DynPtrArray<DesignAnnotation> workB(true);
    // Moving everything out leaves the member lists empty, so the appending below sets the order.
    // The work lists own what they hold and delete the remainder when the method ends.
    workA.MoveRange(mainList, 0, mainList.Count(), true);
    workB.MoveRange(secondList, 0, secondList.Count(), true);
    for (int32_t kind : MainOrder) {
        DesignAnnotation* a = AnnotationTakeKind(workA, kind);
        mainList.InsertAt(a ? a : AnnotationMake(kind), -1);
    }
    // The section's ETag is no kind of the fixed order; one the user set up
    // stays behind them.
    if (DesignAnnotation* eTag = AnnotationTakeKind(workA, DesignAnnotation::KindETag))
        mainList.InsertAt(eTag, -1);
    // Annotations do not change lists: a kind 10 found in the main list is dropped, and a new one
    // is made here unless the second list had its own.
    for (int32_t kind : SecondOrder) {
        DesignAnnotation* a = AnnotationTakeKind(workB, kind);
        secondList.InsertAt(a ? a : AnnotationMake(kind), -1);
    }
    // Duplicates and unknown kinds go with the work lists.
}

void DesignAnnotationOptions::Serialise(StoreArchive& archive)
{
    int32_t colourWord = int32_t(colour.Word());
    int32_t unused = 0;
    archive.TransferText(name);
    archive.Transfer(choice);
    archive.Transfer(settingA);
    archive.Transfer(settingB);
    archive.TransferText(firstStyle);
    archive.TransferDouble(firstValue);
    archive.TransferText(secondStyle);
    archive.TransferDouble(secondValue);
    archive.TransferDouble(textHeight);
    // The colour changes only when the word was transferred, and only the low 24 bits count:
    // 0x01FF0000 becomes 0xFF0000.
    if (archive.Transfer(colourWord))
        colour = RGBColour(uint32_t(colourWord) & 0xFFFFFFu);
    archive.TransferDouble(thirdValue);
    archive.Transfer(switch1);
    // The third switch is stored ahead of the second; sorting these lines would swap the two
    // values in existing data.
    archive.Transfer(switch3);
    archive.Transfer(switch2);
    archive.Transfer(switch4);
    // Holds a place in the layout, so the transfer must stay although the value is dropped.
    archive.Transfer(unused);
    archive.NextSection();
    if (archive.IsWriting()) {
        AnnotationWriteList(archive, mainList);
        AnnotationWriteList(archive, secondList);
    } else {
        AnnotationReadList(archive, mainList);
        AnnotationReadList(archive, secondList);
        Normalise();
        // An empty style name falls back to the same default that a new object has.
        if (firstStyle.IsEmpty())
            firstStyle = u"STANDARD";
        if (secondStyle.IsEmpty())
            secondStyle = u"STANDARD";
    }
    archive.EndObject();
}
