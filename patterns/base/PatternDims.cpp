// Pattern: declaring, classifying, reading and writing dims, their display
// order and letters.
#include "patterns/base/Pattern.h"

#include "database/VokDatabase.h"
#include "patterns/model/PatternDim.h"

namespace {

// Shared by every missing dim: reads give 0, writes are lost.
double g_dimScratch = 0.0;

// Zeroed on each call, so a value written through an earlier reference is lost. All missing dims
// share this one double, so two such references must not be held side by side.
double& DimScratch()
{
    g_dimScratch = 0.0;
    return g_dimScratch;
}

// The dim must not be null.
double EffectiveValue(const PatternDim* dim)
{
    return dim->UsesResolvedValue() ? dim->resolvedValue : dim->value;
}

bool InRange(int32_t i, int32_t count)
{
    return i >= 0 && i < count;
}

} // namespace

// ---- declaration ------------------------------------------------------------

void Pattern::AddDim(PatternDim* dim, int32_t group)
{
    // A null dim takes no id.
    if (!dim)
        return;
    dim->group = group;
    dim->id = nextDimId++;
    // The position serves as the insertion index, and anything outside the array appends. With
    // three dims, position 1 moves the old dims 1 and 2 to 2 and 3, while position 7 ends up at
    // index 3. Code that holds dim indexes must allow for this shift.
    int32_t at = dim->position;
    if (at < 0 || at > dims.Count())
        at = dims.Count();
    dims.InsertAt(dim, at);
}

// Works from the end and stops at the first dim without flag bit 1, or at a null slot. Flags 0, 1,
// 0, 1, 1 lose only the last two, so the indexes of the dims that stay do not change.
void Pattern::RemoveGeneratedDims()
{
    while (dims.Count() > 0) {
        PatternDim* last = dims.At(dims.Count() - 1);
        if (!last || !(last->flags & 1))
            return;
        dims.RemoveAt(dims.Count() - 1, true);
    }
}

// Both ends are included and missing dims are skipped, as in the other range methods here.
void Pattern::SetDimGroups(int32_t first, int32_t last, int32_t group)
{
    for (int32_t i = first; i <= last; ++i)
        if (PatternDim* dim = GetDim(i))
            dim->group = group;
}

// ---- status -----------------------------------------------------------------

void Pattern::SetDimFixedValue(int32_t i, double v)
{
    SetDimValueAndStatus(i, v, PatternDim::Fixed);
}

void Pattern::SetDimInputValue(int32_t i, double v)
{
    SetDimValueAndStatus(i, v, PatternDim::Input);
}

// Writes value itself, even for a locked dim, and leaves resolvedValue alone. SetInputDimValue is
// the one that respects the lock and writes to whichever value is in effect.
void Pattern::SetDimValueAndStatus(int32_t i, double v, int32_t status)
{
    if (PatternDim* dim = GetDim(i)) {
        dim->status = status;
        dim->value = v;
    }
}

// A locked dim keeps both its status and its value.
void Pattern::SetDimDisplayValue(int32_t i, double v)
{
    PatternDim* dim = GetDim(i);
    if (dim && !dim->IsLocked())
        SetDimValueAndStatus(i, v, PatternDim::Display);
}

void Pattern::SetDimDisplay(int32_t i)
{
    if (PatternDim* dim = GetDim(i))
        dim->status = PatternDim::Display;
}

void Pattern::SetDimInput(int32_t i)
{
    if (PatternDim* dim = GetDim(i))
        dim->status = PatternDim::Input;
}

// With zero false the old number stays stored. GetDimValue reads 0 for an unused dim either way,
// but GetDimNumber does not look at the status and still returns what is stored.
void Pattern::SetDimNotUsed(int32_t i, bool zero)
{
    if (PatternDim* dim = GetDim(i)) {
        dim->status = PatternDim::NotUsed;
        if (zero)
            dim->value = 0;
    }
}

// With keepNotUsed set, a dim that was switched off stays off; without it the dim comes back into
// use.
void Pattern::SetDimFixed(int32_t i, bool keepNotUsed)
{
    PatternDim* dim = GetDim(i);
    if (!dim || (keepNotUsed && dim->status == PatternDim::NotUsed))
        return;
    dim->status = PatternDim::Fixed;
}

void Pattern::MakeDimInput(int32_t i, bool keepNotUsed)
{
    PatternDim* dim = GetDim(i);
    if (!dim || (keepNotUsed && dim->status == PatternDim::NotUsed))
        return;
    dim->status = PatternDim::Input;
}

// Has no keepNotUsed guard, so an unused dim becomes active again.
void Pattern::SetDimInputOrFixed(int32_t i, bool input)
{
    if (PatternDim* dim = GetDim(i))
        dim->status = input ? PatternDim::Input : PatternDim::Fixed;
}

// Leaves unused and locked dims as they are. Without a database or a stored setting the dim
// becomes an input.
void Pattern::ApplyFixedSizeSetting(int32_t i)
{
    PatternDim* dim = GetDim(i);
    if (!dim || !dim->IsUsed() || dim->IsLocked())
        return;
    bool fixedSizes = false;
    if (VokDatabase* database = VokDatabase::Get()) {
        const int32_t* setting = database->localSettings.GetValuePtr(1, 0);
        fixedSizes = setting && *setting != 0;
    }
    dim->status = fixedSizes ? PatternDim::Fixed : PatternDim::Input;
}

void Pattern::SetDimsNotUsed(int32_t first, int32_t last)
{
    for (int32_t i = first; i <= last; ++i)
        SetDimNotUsed(i, true);
}

void Pattern::SetDimsFixed(int32_t first, int32_t last, bool keepNotUsed)
{
    for (int32_t i = first; i <= last; ++i)
        SetDimFixed(i, keepNotUsed);
}

void Pattern::MakeDimsInput(int32_t first, int32_t last, bool keepNotUsed)
{
    for (int32_t i = first; i <= last; ++i)
        MakeDimInput(i, keepNotUsed);
}

void Pattern::SetDimsInputOrFixed(int32_t first, int32_t last, bool input)
{
    for (int32_t i = first; i <= last; ++i)
        SetDimInputOrFixed(i, input);
}

// Covers unused and locked dims too, since SetDimInput tests neither.
void Pattern::MakeAllDimsInput()
{
    for (int32_t i = 0; i < dims.Count(); ++i)
        SetDimInput(i);
}

// ---- queries ------------------------------------------------------------------

bool Pattern::IsDimUsed(int32_t i, bool second) const
{
    // The second list holds the originals set aside during a skin pass; outside one it is normally
    // empty and the answer is false.
    const DynPtrArray<PatternDim>& list = second ? altDims : dims;
    const PatternDim* dim = InRange(i, list.Count()) ? list.Items()[i] : nullptr;
    return dim && dim->IsUsed();
}

bool Pattern::IsDimFixed(int32_t i) const
{
    const PatternDim* dim = GetDim(i);
    return dim && dim->IsFixed();
}

bool Pattern::IsDimLocked(int32_t i) const
{
    const PatternDim* dim = GetDim(i);
    return dim && dim->IsLocked();
}

bool Pattern::IsDimInput(int32_t i) const
{
    const PatternDim* dim = GetDim(i);
    return dim && dim->IsInput();
}

// Missing and unused dims count as numeric; only a value in effect at or above ChoiceBase, a
// choice without a number, does not.
bool Pattern::IsDimNumeric(int32_t i) const
{
    const PatternDim* dim = GetDim(i);
    if (!dim || dim->status == PatternDim::NotUsed)
        return true;
    return EffectiveValue(dim) < PatternDim::ChoiceBase;
}

// Only a used dim with a plain number can fail. Both limits belong to the range, so 10 passes for
// 10 to 20.
bool Pattern::IsDimInRange(int32_t i, double minimum, double maximum) const
{
    const PatternDim* dim = GetDim(i);
    if (!dim || dim->status == PatternDim::NotUsed)
        return true;
    const double v = EffectiveValue(dim);
    if (v >= PatternDim::ChoiceBase)
        return true;
    return minimum <= v && v <= maximum;
}

bool Pattern::IsDimAnnotated(int32_t i, bool always)
{
    const PatternDim* dim = GetDim(i);
    if (i == -1 || !dim)
        return false;
    // letteredDims is filled by AssignDimLetters, so that must have run since the dims last
    // changed.
    if (letteredDims.Find(i) < 0)
        return false;
    if (!dim->IsShown())
        return false;
    // A zero value is left out unless the caller asks for it.
    return always || EffectiveValue(dim) != 0;
}

// ---- values -------------------------------------------------------------------

double& Pattern::GetDimValue(int32_t i)
{
    return GetDimValueOf(i, false);
}

// Returns a reference, so assigning to it changes the dim. For a missing or unused dim it is the
// shared scratch value and the write is lost. During a skin pass the first list holds the copies,
// and writes to it vanish when the dims are restored.
double& Pattern::GetDimValueOf(int32_t i, bool second)
{
    DynPtrArray<PatternDim>& list = second ? altDims : dims;
    PatternDim* dim = InRange(i, list.Count()) ? list.Items()[i] : nullptr;
    if (!dim || dim->status == PatternDim::NotUsed)
        return DimScratch();
    return dim->UsesResolvedValue() ? dim->resolvedValue : dim->value;
}

double Pattern::GetDimNumber(int32_t i) const
{
    const PatternDim* dim = GetDim(i);
    if (!dim)
        return 0.0;
    // A resolvedValue equal to ChoiceBase marks a choice that has no number yet; then the encoded
    // choice itself is returned.
    if (dim->value >= PatternDim::ChoiceBase && dim->hasChoices &&
        dim->resolvedValue != PatternDim::ChoiceBase)
        return dim->resolvedValue;
    return dim->value;
}

// A choice without a number becomes 0, so the caller can use the result in sums.
double Pattern::GetDimValueOrZero(int32_t i) const
{
    const double v = GetDimNumber(i);
    return v >= PatternDim::ChoiceBase ? 0.0 : v;
}

// ChoiceBase + 2 gives 2, and a plain number gives -1. A dim whose resolved number is in effect
// also gives -1, because that number is what gets read.
int32_t Pattern::GetDimChoice(int32_t i, bool second)
{
    const double v = GetDimValueOf(i, second);
    if (v < PatternDim::ChoiceBase)
        return -1;
    return int32_t(v - PatternDim::ChoiceBase);
}

void Pattern::SetDimResolvedValue(int32_t i, double x)
{
    PatternDim* dim = GetDim(i);
    // Once the resolved number is in effect GetDimChoice would read it instead of the choice, so
    // such a dim is left alone.
    if (!dim || dim->UsesResolvedValue())
        return;
    // For a plain number the marker is stored, which GetDimNumber takes as not resolved.
    dim->resolvedValue = GetDimChoice(i, false) >= 0 ? x : PatternDim::ChoiceBase;
}

// Returns 0 when the dim is missing or not an input, 2 when it is locked and 1 when the value was
// written.
int32_t Pattern::SetInputDimValue(int32_t i, double v)
{
    PatternDim* dim = GetDim(i);
    if (!dim || !dim->IsInput())
        return 0;
    if (dim->IsLocked())
        return 2;
    GetDimValue(i) = v;
    return 1;
}

// ---- choices, captions and names --------------------------------------------------

void Pattern::SetDimChoices(int32_t i, const int32_t* list, bool select)
{
    if (PatternDim* dim = GetDim(i))
        dim->SetValueList(list, select);
}

void Pattern::SetDimSingleChoice(int32_t i, bool select)
{
    // A list of choices ends with -1, so this one has a single entry.
    const int32_t list[] = {553, -1};
    SetDimChoices(i, list, select);
}

void Pattern::SetDimSingleChoice7626(int32_t i, bool select)
{
    const int32_t list[] = {7626, -1};
    SetDimChoices(i, list, select);
}

void Pattern::SetDimSingleChoice837(int32_t i, bool select)
{
    const int32_t list[] = {837, -1};
    SetDimChoices(i, list, select);
}

void Pattern::SetDimSingleChoice1190(int32_t i, bool select)
{
    const int32_t list[] = {1190, -1};
    SetDimChoices(i, list, select);
}

void Pattern::SetDimSingleChoice142(int32_t i, bool select)
{
    const int32_t list[] = {142, -1};
    SetDimChoices(i, list, select);
}

void Pattern::ClearDimChoices(int32_t i)
{
    PatternDim* dim = GetDim(i);
    if (!dim)
        return;
    dim->hasChoices = 0;
    // Without a list an encoded choice has no meaning and drops to 0, while a plain number is
    // kept.
    if (dim->value >= PatternDim::ChoiceBase)
        dim->value = 0;
}

void Pattern::SetDimCaption(int32_t i, int32_t textId)
{
    PatternDim* dim = GetDim(i);
    // Caption 9002 holds against 1386 alone; any other id replaces it.
    if (!dim || (textId == 1386 && dim->captionTextId == 9002))
        return;
    dim->captionTextId = textId;
}

void Pattern::SetDimName(int32_t i, const char16_t* text)
{
    if (PatternDim* dim = GetDim(i))
        dim->SetName(text);
}

// ---- display order and letters ------------------------------------------------------

void Pattern::SetDimOrder(const int32_t* list, bool numberRest)
{
    if (!list)
        return;
    DynArray<int32_t> listed;
    int32_t highest = -1;
    // The list names dims by index in display order. When a dim is listed twice its last place
    // wins.
    for (int32_t k = 0; list[k] != ListEnd; ++k) {
        PatternDim* dim = GetDim(list[k]);
        if (!dim)
            continue;
        // The position is the place in the list, so a missing dim leaves a gap. The list 2, 0
        // gives dim 2 position 0 and dim 0 position 1.
        dim->position = k;
        if (k > highest)
            highest = k;
        if (numberRest)
            listed.InsertAt(list[k], -1);
    }
    if (!numberRest)
        return;
    // The unlisted dims follow in index order: with four dims and the list 2, 0, dims 1 and 3 get
    // positions 2 and 3.
    int32_t next = highest + 1;
    for (int32_t i = 0; i < dims.Count(); ++i) {
        PatternDim* dim = GetDim(i);
        if (dim && listed.Find(i) < 0)
            dim->position = next++;
    }
}

// The reverse of SetDimOrder: entry k is the position of dim k, not the dim shown at place k.
void Pattern::SetDimPositions(const int32_t* list)
{
    if (!list)
        return;
    for (int32_t k = 0; list[k] != ListEnd; ++k)
        if (PatternDim* dim = GetDim(k))
            dim->position = list[k];
}

void Pattern::SetDimPositionsFromList(DynArray<int32_t>& positions)
{
    for (int32_t k = 0; k < positions.Count(); ++k)
        if (PatternDim* dim = GetDim(k))
            dim->position = positions.At(k);
}

void Pattern::SwapDimPositions(int32_t a, int32_t b)
{
    PatternDim* first = GetDim(a);
    PatternDim* second = GetDim(b);
    if (!first || !second)
        return;
    // Makes a repeated call harmless. Dims 2 and 3 at positions 2 and 3 change to 3 and 2, and a
    // second call leaves them so instead of swapping back.
    if (first->position == b && second->position == a)
        return;
    const int32_t position = first->position;
    first->position = second->position;
    second->position = position;
}

void Pattern::ResetDimOrder()
{
    for (int32_t i = 0; i < dims.Count(); ++i)
        if (PatternDim* dim = GetDim(i))
            dim->position = i;
}

int32_t Pattern::AssignDimLetters(bool includeLocked)
{
    letteredDims.RemoveAll();
    const int32_t count = dims.Count();
    int32_t lettered = 0;
    // Going by position first makes the letters follow the display order. With positions 2, 0, 1
    // and all visible, dims 1, 2 and 0 get letter indexes 0, 1 and 2. Equal positions go by index,
    // and a position outside 0 to count - 1 gets no letter.
    for (int32_t p = 0; p < count; ++p) {
        for (int32_t j = 0; j < count; ++j) {
            PatternDim* dim = GetDim(j);
            if (!dim || dim->position != p || !dim->IsVisible(includeLocked))
                continue;
            letteredDims.InsertAt(j, -1);
            dim->letterIndex = lettered++;
        }
    }
    return lettered;
}

// n counts in letter order and is not a dim index.
PatternDim* Pattern::GetLetteredDim(int32_t n)
{
    if (!InRange(n, letteredDims.Count()))
        return nullptr;
    return GetDim(letteredDims.At(n));
}

// ---- derived --------------------------------------------------------------------

double Pattern::GetSideOffset(int32_t i, int32_t option, double large, double small)
{
    // For large 100 and small 60, choices 0, 1 and 2 give 40, 0 and 20: the far side, flush, and
    // centred.
    switch (GetDimChoice(i)) {
    case 0:
        return large - small;
    case 1:
        return 0.0;
    case 2:
        return (large - small) * 0.5;
    default:
        break;
    }
    const double v = GetDimValue(i);
    if (GetItemOption1()) {
        if (v >= PatternDim::ChoiceBase)
            return v;
        // The value is the distance between the two centres. With 100, 60 and a value of 10 the
        // offset is 50 + 10 - 30 = 30.
        return large * 0.5 + v - small * 0.5;
    }
    // The option says which edge the value is measured from. For 100, 60 and a value of 10,
    // options 1, 2 and 3 give -10, 50 and 30, and any other gives 10.
    switch (int32_t(GetOptionValue(option))) {
    case 1:
        return -v;
    case 2:
        return v + large - small;
    case 3:
        return large - small - v;
    default:
        return v;
    }
}

// ---- lookups and removal ---------------------------------------------------------

int32_t Pattern::FindDimByName(const char16_t* name) const
{
    // Names match without regard to case, unused dims are passed over and the lowest matching
    // index wins.
    if (!name)
        return -1;
    for (int32_t i = 0; i < dims.Count(); ++i) {
        const PatternDim* dim = GetDim(i);
        if (dim && dim->IsUsed() && dim->GetDisplayName(false).EqualsNoCase(name))
            return i;
    }
    return -1;
}

int32_t Pattern::RemoveDim(int32_t i, bool renumber)
{
    PatternDim* dim = GetDim(i);
    if (!dim)
        return -1;
    // Read before the removal, which may delete the dim.
    const int32_t position = dim->position;
    delete dims.RemoveAt(i, true);  // null when the array deleted it
    if (renumber)
        for (int32_t k = i; k < dims.Count(); ++k)
            if (PatternDim* rest = GetDim(k))
                rest->position = position + (k - i);
    // letteredDims holds indexes, and those behind the removed dim have moved, so the letters are
    // always handed out anew.
    return AssignDimLetters(false);
}

// Gives up the originals and makes the working copies permanent: a later RestoreDims finds nothing
// set aside and leaves the dims alone.
void Pattern::DeleteSavedDims()
{
    altDims.DeleteAll(true);
}
