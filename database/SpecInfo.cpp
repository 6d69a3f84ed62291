/*
 * Builds, stores, copies and compares specifications: a SpecInfo owns a list of rules, and each
 * rule pairs conditions with results, both keyed by field numbers. Serialise reads the scalar
 * values and the extra names first, then the rules, and finally has NormaliseRule bring each rule
 * to the fixed layout of the specification's kind. That layout matters elsewhere, since Equals
 * compares by position and InsertNumberedResult expects numbered results right behind a certain
 * field. The extra connector and seam names decide how many numbered results a rule has, so names
 * and results are changed together. Default lengths are a separate list, pruned against what the
 * rules accept.
 */
#include "database/SpecInfo.h"

#include <cmath>
#include <new>

#include "database/DbEntry.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Upper bound for a count read from an archive, checked before a loop relies on it.
constexpr int32_t kSpecMaxItems = 1000000;

// Reads a count and checks it against what the section can still hold.
bool SpecReadCount(StoreArchive& archive, int32_t& count, uint32_t bytesEach)
{
    count = 0;
    archive.Transfer(count);
    // bytesEach is the least room one element takes in the archive, so a count larger than the
    // remaining data could hold is refused here and not found out after many failed reads.
    if (count < 0 || count > kSpecMaxItems || !archive.CountFits(count, bytesEach)) {
        // An error raised earlier is kept, as it tells more about the cause than a general damage
        // report.
        if (!archive.HasError())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        // With the count at zero, a caller that went on regardless would run its loop no times.
        count = 0;
        return false;
    }
    return true;
}

// Slots with an empty flag each; empty slots and objects of other classes
// are dropped when read.
template <class T>
void SpecTransferSlots(StoreArchive& archive, DynPtrArray<T>& list)
{
    // A slot is written as a flag, followed by the object only when the flag is 0. The count
    // includes the empty slots, so the reader must consume a flag for each of them.
    if (!archive.IsReading()) {
        int32_t count = list.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i) {
            int32_t empty = list.At(i) ? 0 : 1;
            archive.Transfer(empty);
            if (list.At(i))
                archive.WriteObject(list.At(i));
        }
        return;
    }
    list.DeleteAll();
    int32_t count = 0;
    // Four bytes is the flag alone, the size of an empty slot and so the smallest one possible.
    if (!SpecReadCount(archive, count, 4))
        return;
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        int32_t empty = 0;
        archive.Transfer(empty);
        if (empty != 0)
            continue;
        Storable* made = archive.ReadNewObjectSkipping();
        // A null result covers both an object that could not be made and one of another class. The
        // object belongs to this loop until it is inserted, so it is deleted on either path, and
        // deleting null does nothing.
        T* item = dynamic_cast<T*>(made);
        if (!item || archive.HasError()) {
            delete made;
            continue;
        }
        // Position -1 appends, here and in the other insertions below, so the order in the archive
        // is kept.
        list.InsertAt(item, -1);
    }
}

// A count and the names; names beyond the cap are read and dropped.
void SpecTransferNames(StoreArchive& archive, DynPtrArray<VokText>& names)
{
    if (!archive.IsReading()) {
        int32_t count = names.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i) {
            VokText* name = names.At(i);
            VokText empty;
            // A null entry is written as empty text, because the count already written includes it
            // and the reader expects that many texts.
            archive.TransferText(name ? *name : empty);
        }
        return;
    }
    names.DeleteAll();
    int32_t count = 0;
    if (!SpecReadCount(archive, count, 1))
        return;
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        VokText name;
        // The text is read even when it will be dropped, otherwise whatever follows the names
        // would be read from the wrong place.
        archive.TransferText(name);
        if (names.Count() < SpecField::MaxExtraNames)
            names.InsertAt(new (std::nothrow) VokText(name), -1);
    }
}

// Order and letter case both count: the same names in another order are different, since a name's
// index is tied to a result's field number.
bool SpecSameNames(const DynPtrArray<VokText>& a, const DynPtrArray<VokText>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i) {
        const VokText* x = a.Items()[i];
        const VokText* y = b.Items()[i];
        // If either pointer is null the pointers themselves are compared, so two nulls agree and a
        // null never agrees with a text, not even an empty one.
        if (!x || !y ? x != y : !x->EqualsExact(*y))
            return false;
    }
    return true;
}

// The target is emptied first, so the two lists must be different objects; SpecInfo::Assign sees
// to that by returning early for itself. A null name turns into an empty text, which keeps the
// indexes of the names behind it.
void SpecCopyNames(DynPtrArray<VokText>& to, const DynPtrArray<VokText>& from)
{
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i) {
        const VokText* name = from.Items()[i];
        to.InsertAt(new (std::nothrow) VokText(name ? *name : VokText()), -1);
    }
}

// Gives 0 for equal values and also when either value is not a number, since both comparisons are
// then false.
int32_t SpecThreeWay(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Index of the first condition or result with the field from `start`; -1.
template <class T>
int32_t SpecIndexOf(const DynPtrArray<T>& list, int32_t field, int32_t start = 0)
{
    for (int32_t i = start < 0 ? 0 : start; i < list.Count(); ++i)
        if (list.Items()[i] && list.Items()[i]->field == field)
            return i;
    return -1;
}

// Searches from the end, so when a field occurs twice SpecPlaceField moves the later one and
// leaves the earlier one where it is.
template <class T>
int32_t SpecLastIndexOf(const DynPtrArray<T>& list, int32_t field)
{
    for (int32_t i = list.Count() - 1; i >= 0; --i)
        if (list.Items()[i] && list.Items()[i]->field == field)
            return i;
    return -1;
}

// Moves the last element with the field to the position (clamped to the
// end), or inserts a new one there; the element there already is left.
template <class T, class MakeFn>
T* SpecPlaceField(DynPtrArray<T>& list, int32_t field, int32_t position, MakeFn make)
{
    // A negative position means that the place does not matter: the first element with the field
    // is returned where it stands, and only a missing one is created at the end.
    if (position < 0) {
        int32_t at = SpecIndexOf(list, field);
        if (at >= 0)
            return list.At(at);
        return list.InsertAt(make(), -1);
    }
    if (position < list.Count() && list.At(position) && list.At(position)->field == field)
        return nullptr;   // kept as it is
    int32_t last = SpecLastIndexOf(list, field);
    if (last >= 0) {
        // The element is taken out without being deleted, because the same object goes back in
        // below with its value intact.
        T* moved = list.RemoveAt(last, false);
        // Taking out an element in front of the target shifts the target down by one. With A, B, C
        // and A to be moved to position 2, the position becomes 1 and the list ends as B, A, C, so
        // A stands before the element that was at 2.
        if (last < position)
            --position;
        if (position < 0 || position > list.Count())
            position = list.Count();
        return list.InsertAt(moved, position);
    }
    if (position > list.Count())
        position = list.Count();
    return list.InsertAt(make(), position);
}

// The upper end is excluded: base 100 with range 3 covers 100, 101 and 102, and a range of 1
// covers the base alone.
bool SpecInRange(int32_t field, int32_t base, int32_t range)
{
    return field >= base && field < base + range;
}

} // namespace

// ---- SpecData -------------------------------------------------------------

Storable* SpecData::Create()
{
    return new (std::nothrow) SpecData();
}

// Derived classes write their own values first, start a new section and then call this, which
// closes the object. Nothing may be transferred for the object after this call.
void SpecData::Serialise(StoreArchive& archive)
{
    archive.Transfer(field);
    archive.EndObject();
}

// ---- SpecCause ------------------------------------------------------------

SpecCause::SpecCause(int32_t f, int32_t t, double v) : SpecData(f), test(t), value(v) {}

Storable* SpecCause::Create()
{
    return new (std::nothrow) SpecCause();
}

// The order of these calls is the stored layout for both reading and writing, so changing it would
// make existing data unreadable.
void SpecCause::Serialise(StoreArchive& archive)
{
    archive.Transfer(test);
    archive.TransferDouble(value);
    archive.NextSection();
    SpecData::Serialise(archive);
}

SpecCause* SpecCause::Clone() const
{
    return new (std::nothrow) SpecCause(field, test, value);
}

// The value is compared exactly, unlike the numbers in SpecEffect::Equals, which allow a small
// difference.
bool SpecCause::Equals(const SpecCause* other) const
{
    return other && field == other->field && test == other->test && value == other->value;
}

// A missing partner sorts before this one, hence the 1.
int32_t SpecCause::CompareValue(const SpecCause* other) const
{
    return other ? SpecThreeWay(value, other->value) : 1;
}

// ---- SpecEffect -----------------------------------------------------------

SpecEffect::SpecEffect(int32_t f, double n) : SpecData(f), number(TypeOf(f) == 1 ? 0 : n) {}

Storable* SpecEffect::Create()
{
    return new (std::nothrow) SpecEffect();
}

// Number and text are both stored whichever of them the field uses, so the layout is the same for
// all results.
void SpecEffect::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(number);
    archive.TransferText(text);
    archive.NextSection();
    if (archive.IsReading()) {
        SpecData::Serialise(archive);
        // Which of the two values counts depends on the field, and that is known only once the
        // base part has been read. The other value is then reset so that it cannot linger unseen.
        if (IsText())
            number = 0;
        else
            text.Clear();
        return;
    }
    SpecData::Serialise(archive);
}

VokText SpecEffect::GetText() const
{
    return IsText() ? text : VokText();
}

// Ignored for a number result, just as SetNumber is ignored for a text result; the field decides
// the type and a caller gets no sign of a mismatch.
void SpecEffect::SetText(const VokText& value)
{
    if (IsText())
        text = value;
}

void SpecEffect::SetNumber(double value)
{
    if (!IsText())
        number = value;
}

SpecEffect* SpecEffect::Clone() const
{
    // The constructor takes only a number, so the text has to be copied separately.
    SpecEffect* copy = new (std::nothrow) SpecEffect(field, number);
    if (copy)
        copy->text = text;
    return copy;
}

// Text is compared without regard to case, two empty texts being equal, and numbers may differ by
// up to 0.00001. Compare has no such tolerance: 1.000005 and 1 are equal here, while Compare
// returns 1 for them.
bool SpecEffect::Equals(const SpecEffect* other) const
{
    if (!other || field != other->field)
        return false;
    if (IsText())
        return text.IsEmpty() == other->text.IsEmpty() &&
               (text.IsEmpty() || text.EqualsNoCase(other->text.CStr()));
    return std::fabs(number - other->number) <= 1e-5;
}

// Meant for ordering, where 0 also stands for "cannot be compared": a missing partner, or a text
// against a number. Empty text sorts before any other text.
int32_t SpecEffect::Compare(const SpecEffect* other) const
{
    if (!other || IsText() != other->IsText())
        return 0;
    if (!IsText())
        return SpecThreeWay(number, other->number);
    if (text.IsEmpty() || other->text.IsEmpty())
        return text.IsEmpty() == other->text.IsEmpty() ? 0 : (text.IsEmpty() ? -1 : 1);
    int c = text.CompareNatural(other->text, true, false);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- SpecCauseEffect ------------------------------------------------------

SpecCauseEffect::SpecCauseEffect() : conditions(true), results(true) {}

Storable* SpecCauseEffect::Create()
{
    return new (std::nothrow) SpecCauseEffect();
}

// Empty slots vanish on reading, so positions may differ from those written; SpecInfo::Serialise
// normalises the rules afterwards.
void SpecCauseEffect::Serialise(StoreArchive& archive)
{
    SpecTransferSlots(archive, conditions);
    SpecTransferSlots(archive, results);
    archive.EndObject();
}

// Deep copy that the caller owns, or null when memory runs out. Null slots are left out, so the
// copy can have fewer elements than the source.
SpecCauseEffect* SpecCauseEffect::Clone() const
{
    SpecCauseEffect* copy = new (std::nothrow) SpecCauseEffect();
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < conditions.Count(); ++i)
        if (const SpecCause* c = conditions.Items()[i])
            copy->conditions.InsertAt(c->Clone(), -1);
    for (int32_t i = 0; i < results.Count(); ++i)
        if (const SpecEffect* r = results.Items()[i])
            copy->results.InsertAt(r->Clone(), -1);
    return copy;
}

// Compares slot by slot, so the same conditions in another order make two rules unequal; rules
// should have been normalised for the same kind first. A null slot on this side also makes them
// unequal.
bool SpecCauseEffect::Equals(const SpecCauseEffect* other) const
{
    if (!other || conditions.Count() != other->conditions.Count() ||
        results.Count() != other->results.Count())
        return false;
    for (int32_t i = 0; i < conditions.Count(); ++i) {
        const SpecCause* c = conditions.Items()[i];
        if (!c || !c->Equals(other->conditions.Items()[i]))
            return false;
    }
    for (int32_t i = 0; i < results.Count(); ++i) {
        const SpecEffect* r = results.Items()[i];
        if (!r || !r->Equals(other->results.Items()[i]))
            return false;
    }
    return true;
}

// A condition with the field is preferred and results are tried only when one side lacks it. The
// answer is 0 when the field is not on both sides in the same role.
int32_t SpecCauseEffect::CompareField(const SpecCauseEffect* other, int32_t field) const
{
    if (!other)
        return 0;
    const SpecCause* a = GetCondition(field);
    const SpecCause* b = other->GetCondition(field);
    if (a && b)
        return a->CompareValue(b);
    const SpecEffect* x = GetResult(field);
    const SpecEffect* y = other->GetResult(field);
    if (x && y)
        return x->Compare(y);
    return 0;
}

// Returns the first match, which the rule still owns; the pointer is good only until that
// condition is removed.
SpecCause* SpecCauseEffect::GetCondition(int32_t field) const
{
    int32_t at = SpecIndexOf(conditions, field);
    return at >= 0 ? conditions.Items()[at] : nullptr;
}

SpecEffect* SpecCauseEffect::GetResult(int32_t field) const
{
    int32_t at = SpecIndexOf(results, field);
    return at >= 0 ? results.Items()[at] : nullptr;
}

// Gives write access to a condition's value or, failing that, a number result. For a missing field
// or a text result it returns one static scratch variable shared by all rules, so a write there is
// lost and two such references are the same variable.
double& SpecCauseEffect::ValueOf(int32_t field)
{
    static double scratch;
    if (SpecCause* c = GetCondition(field))
        return c->value;
    SpecEffect* r = GetResult(field);
    if (r && r->IsNumber())
        return r->number;
    // Reset on each such call, so that a value written through an earlier reference is not read
    // back as if the field held it.
    scratch = 0;
    return scratch;
}

double SpecCauseEffect::ValueOf(int32_t field) const
{
    if (const SpecCause* c = GetCondition(field))
        return c->value;
    const SpecEffect* r = GetResult(field);
    return r && r->IsNumber() ? r->number : 0;
}

VokText SpecCauseEffect::GetResultText(int32_t field) const
{
    const SpecEffect* r = GetResult(field);
    return r ? r->GetText() : VokText();
}

// Changes an existing text result only; a missing one is not added, and AddTextResult is there for
// that.
void SpecCauseEffect::SetResultText(int32_t field, const VokText& value)
{
    if (SpecEffect* r = GetResult(field))
        r->SetText(value);
}

// Returns the new number of conditions, not the index of the added one. No check is made for a
// field already present, and lookups by field would then find only the first.
int32_t SpecCauseEffect::AddCondition(int32_t field, double value, int32_t test, int32_t position)
{
    conditions.InsertAt(new (std::nothrow) SpecCause(field, test, value), position);
    return conditions.Count();
}

int32_t SpecCauseEffect::AddNumberResult(int32_t field, double number, int32_t position)
{
    results.InsertAt(new (std::nothrow) SpecEffect(field, number), position);
    return results.Count();
}

// The text goes through SetText, so it is kept only if the field is a text field; otherwise a
// number result of 0 is added.
int32_t SpecCauseEffect::AddTextResult(int32_t field, const VokText& value, int32_t position)
{
    SpecEffect* r = new (std::nothrow) SpecEffect(field);
    if (r)
        r->SetText(value);
    results.InsertAt(r, position);
    return results.Count();
}

// The value is used only when the condition has to be created, so a value already entered
// survives. The test is set on a condition that was created, moved or found through a negative
// position, while one already standing at the requested position is left wholly untouched.
void SpecCauseEffect::SetCondition(int32_t field, int32_t test, int32_t position, double value)
{
    SpecCause* c = SpecPlaceField(conditions, field, position,
                              [&] { return new (std::nothrow) SpecCause(field, test, value); });
    if (c)
        c->test = test;
}

// The value is a starting value for a new result; an existing one is moved if need be and keeps
// its number or text.
void SpecCauseEffect::SetResult(int32_t field, int32_t position, double value)
{
    SpecPlaceField(results, field, position,
               [&] { return new (std::nothrow) SpecEffect(field, value); });
}

// Leaves exactly the template's conditions in the template's order, keeping the values of those
// already present. With Width, Category and a template of Category, Width, the first pass finds
// Category at index 1 and moves it to 0, and the second finds Width already in place at 1.
void SpecCauseEffect::SetConditions(const SpecConditionTemplate* entries, int32_t n)
{
    // Everything in front of p already matches the template, and p advances with k on every path.
    int32_t p = 0;
    for (int32_t k = 0; k < n; ++k, ++p) {
        const SpecConditionTemplate& e = entries[k];
        SpecCause* here = conditions.At(p);
        if (p < conditions.Count() && here && here->field == e.field) {
            // The test is dictated by the template and overwritten, while the value is the rule's
            // own data and is left alone.
            here->test = e.test;
            continue;
        }
        int32_t later = SpecIndexOf(conditions, e.field, p + 1);
        if (later >= 0) {
            SpecCause* moved = conditions.RemoveAt(later, false);
            moved->test = e.test;
            conditions.InsertAt(moved, p);
        } else {
            conditions.InsertAt(new (std::nothrow) SpecCause(e.field, e.test, e.value), p);
        }
    }
    // What remains behind p are duplicates and fields that the template does not have, and these
    // are deleted.
    if (p < conditions.Count())
        conditions.RemoveRange(p, conditions.Count() - p, true);
}

// Rebuilds the results run by run. A run gives the first field, the starting value for new
// results, the wanted count and the width of its number range. Take 100, 102, 500, 101 and a run
// from 100 with count 2 and range 10: the run at the front has length 2, the stray 101 is pulled
// in behind it, the surplus third is deleted, and renumbering leaves 100, 101, 500.
void SpecCauseEffect::SetNumberedResults(const SpecResultRun* runs, int32_t n)
{
    int32_t i = 0;
    for (int32_t k = 0; k < n; ++k) {
        const SpecResultRun& run = runs[k];
        // A run with count 0 claims nothing. Results in its range are pushed back by the later
        // runs and deleted by the final cut, which is how results of removed extra names
        // disappear.
        if (run.count <= 0)
            continue;
        // The run standing at i, then its strays further on.
        int32_t length = 0;
        while (i + length < results.Count() && length < run.range &&
               results.At(i + length) && SpecInRange(results.At(i + length)->field, run.field, run.range))
            ++length;
        // This list does not own its elements; they are only in transit and go back into the
        // results below, so they must outlive it.
        DynPtrArray<SpecEffect> strays(false);
        // The index moves on only when nothing was taken out, because a removal brings the next
        // element to the same index. No more than the range's width is gathered in all.
        for (int32_t j = i + length; j < results.Count() && length + strays.Count() < run.range;) {
            SpecEffect* r = results.At(j);
            if (r && SpecInRange(r->field, run.field, run.range))
                strays.InsertAt(results.RemoveAt(j, false), -1);
            else
                ++j;
        }
        i += length;
        for (int32_t s = 0; s < strays.Count(); ++s)
            results.InsertAt(strays.At(s), i++);
        length += strays.Count();
        // Missing results all get the run's first field for now; the loop at the end of the run
        // gives them their proper numbers.
        for (; length < run.count; ++length)
            results.InsertAt(new (std::nothrow) SpecEffect(run.field, run.value), i++);
        // The surplus is cut from the end of the run, and i moves back with it so that it still
        // points just past the run.
        for (; length > run.count; --length)
            results.RemoveAt(--i, true);
        // The number follows from the position within the run and not from the stored field, so
        // gaps and duplicates are closed. The values keep their order.
        for (int32_t m = 0; m < run.count; ++m)
            if (SpecEffect* r = results.At(i - run.count + m))
                r->field = run.field + m;
    }
    // Results that no run claimed are deleted, so only fields of the layout survive.
    if (i < results.Count())
        results.RemoveRange(i, results.Count() - i, true);
}

bool SpecCauseEffect::RemoveConditions(int32_t field)
{
    bool removed = false;
    // Runs backwards so that a removal does not shift elements still to be visited.
    for (int32_t i = conditions.Count() - 1; i >= 0; --i) {
        if (conditions.At(i) && conditions.At(i)->field == field) {
            conditions.RemoveAt(i, true);
            removed = true;
        }
    }
    return removed;
}

// Puts a new result among numbered ones that stand directly behind the field `after`, and raises
// the numbers that follow. With base 100, offset 1 and after, 100, 101, the new 101 goes to index
// 2 and the old 101 becomes 102.
bool SpecCauseEffect::InsertNumberedResult(int32_t after, int32_t base, int32_t offset,
                                           int32_t range, double value)
{
    int32_t at = SpecIndexOf(results, after);
    if (at < 0 || offset < 0)
        return false;
    int32_t index = at + 1 + offset;
    // An index equal to the count is allowed and appends; anything beyond would leave a gap in the
    // numbering.
    if (index > results.Count())
        return false;
    results.InsertAt(new (std::nothrow) SpecEffect(base + offset, value), index);
    for (int32_t j = index + 1; j < results.Count(); ++j) {
        SpecEffect* r = results.At(j);
        // The numbered results stand together, so the first one outside the range ends the run,
        // and later fields must not be renumbered.
        if (!r || !SpecInRange(r->field, base, range))
            break;
        ++r->field;
    }
    return true;
}

// The reverse of InsertNumberedResult: from 100, 101, 102 with offset 1 the 101 is deleted and 102
// becomes 101.
bool SpecCauseEffect::RemoveNumberedResult(int32_t base, int32_t offset, int32_t range)
{
    int32_t at = SpecIndexOf(results, base + offset);
    if (at < 0)
        return false;
    results.RemoveAt(at, true);
    // Starts at the same index because the next result has moved into the place of the removed
    // one.
    for (int32_t j = at; j < results.Count(); ++j) {
        SpecEffect* r = results.At(j);
        if (!r || !SpecInRange(r->field, base, range))
            break;
        --r->field;
    }
    return true;
}

// ---- SpecDefLen -----------------------------------------------------------

Storable* SpecDefLen::Create()
{
    return new (std::nothrow) SpecDefLen();
}

// Material is stored before category, whereas the constructor takes the category first. Both are
// plain integers, so a swap would go unnoticed by the compiler.
void SpecDefLen::Serialise(StoreArchive& archive)
{
    archive.Transfer(material);
    archive.Transfer(category);
    archive.Transfer(itemClass);
    archive.TransferDouble(length);
    archive.EndObject();
}

SpecDefLen* SpecDefLen::Clone() const
{
    return new (std::nothrow) SpecDefLen(category, material, itemClass, length);
}

// Lengths may differ by up to 0.0001; the three keys must agree exactly.
bool SpecDefLen::Equals(const SpecDefLen* other) const
{
    return other && category == other->category && material == other->material &&
           itemClass == other->itemClass && std::fabs(length - other->length) <= 1e-4;
}

// ---- SpecInfo -------------------------------------------------------------

SpecInfo::SpecInfo(int32_t k, const char16_t* n, const char16_t* t)
    : useCount(0), kind(k), sizeBasis(0), name(n ? n : u""), text(t ? t : u""), rules(true),
      defaultLengths(true), stiffenerBasis(1), defaultMaterial(-1), insideSwitch(0),
      insideDimensions(1), doubleWall(0), extraConnectorNames(true), extraSeamNames(true)
{
}

SpecInfo::~SpecInfo() = default;

// The kind is only a placeholder until Serialise reads the real one.
Storable* SpecInfo::Create()
{
    return new (std::nothrow) SpecInfo(KindNone);
}

// One sequence of transfers serves reading and writing, so both directions must make the same
// calls in the same order. The kind and the extra names come before the rules because normalising
// at the end depends on them.
void SpecInfo::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (reading) {
        // The constructor's default is 1; here 0 stands for "not given", which the end of this
        // method turns into a basis derived from sizeBasis.
        stiffenerBasis = 0;
        rules.DeleteAll();
        defaultLengths.DeleteAll();
        extraConnectorNames.DeleteAll();
        extraSeamNames.DeleteAll();
        // The owner is stored only when present, so an owner from before the reading would
        // otherwise stay.
        locker.Clear();
    }
    // Section 1.
    archive.Transfer(kind);
    archive.TransferText(name);
    archive.TransferText(text);
    archive.Transfer(sizeBasis);
    archive.TransferText(tag);
    archive.TransferText(group);
    archive.Transfer(stiffenerBasis);
    archive.Transfer(defaultMaterial);
    archive.Transfer(doubleWall);
    archive.Transfer(insideSwitch);
    archive.Transfer(insideDimensions);
    // The flag says whether an owner follows. The reader goes by the stored flag and not by the
    // kind, so it stays in step with what was written.
    int32_t hasOwner = reading ? 0 : (IsDatabaseKind() ? 1 : 0);
    archive.Transfer(hasOwner);
    if (hasOwner != 0)
        archive.TransferObject(&locker);
    SpecTransferNames(archive, extraConnectorNames);
    SpecTransferNames(archive, extraSeamNames);
    // Section 2.
    archive.NextSection();
    // Holds a place in the layout: written as 0, and read without being used.
    int32_t reserved = 0;
    archive.Transfer(reserved);
    if (reading) {
        int32_t count = 0;
        if (SpecReadCount(archive, count, 4)) {
            for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
                Storable* made = archive.ReadNewObjectSkipping();
                SpecDefLen* length = dynamic_cast<SpecDefLen*>(made);
                if (length && !archive.HasError())
                    defaultLengths.InsertAt(length, -1);
                else
                    delete made;
            }
        }
    } else {
        // Unlike the rules, default lengths carry no empty flag, so null slots are left out and
        // the count must match the objects actually written.
        int32_t count = 0;
        for (int32_t i = 0; i < defaultLengths.Count(); ++i)
            if (defaultLengths.At(i))
                ++count;
        archive.Transfer(count);
        for (int32_t i = 0; i < defaultLengths.Count(); ++i)
            if (defaultLengths.At(i))
                archive.WriteObject(defaultLengths.At(i));
    }
    // Section 3.
    archive.NextSection();
    SpecTransferSlots(archive, rules);
    archive.EndObject();
    if (reading) {
        // Bit 2 of sizeBasis picks the basis when none was stored: a sizeBasis of 3 gives 2, a
        // sizeBasis of 1 gives 1.
        if (kind == KindItem && stiffenerBasis == 0)
            stiffenerBasis = (sizeBasis & 2) ? 2 : 1;
        // Stored rules may lack newer fields or have them in another order; from here on the rest
        // of the class can rely on the layout of the kind.
        NormaliseAllRules(true);
    }
}

void SpecInfo::Assign(const SpecInfo& other)
{
    // Without this, emptying the lists below would destroy the source while it is being copied.
    if (&other == this)
        return;
    kind = other.kind;
    name = other.name;
    text = other.text;
    sizeBasis = other.sizeBasis;
    stiffenerBasis = other.stiffenerBasis;
    tag = other.tag;
    group = other.group;
    defaultMaterial = other.defaultMaterial;
    insideSwitch = other.insideSwitch;
    insideDimensions = other.insideDimensions;
    doubleWall = other.doubleWall;
    SpecCopyNames(extraConnectorNames, other.extraConnectorNames);
    SpecCopyNames(extraSeamNames, other.extraSeamNames);
    locker.Assign(other.locker);
    // The use count is taken over too, so a copy starts with the uses of its source and not with
    // zero.
    useCount = other.useCount;
    // Rules and default lengths are cloned, so neither specification shares objects with the
    // other. Null slots are dropped.
    rules.DeleteAll();
    for (int32_t i = 0; i < other.rules.Count(); ++i)
        if (const SpecCauseEffect* rule = other.rules.Items()[i])
            rules.InsertAt(rule->Clone(), -1);
    defaultLengths.DeleteAll();
    for (int32_t i = 0; i < other.defaultLengths.Count(); ++i)
        if (const SpecDefLen* length = other.defaultLengths.Items()[i])
            defaultLengths.InsertAt(length->Clone(), -1);
}

SpecInfo* SpecInfo::Clone(const SpecInfo& other)
{
    SpecInfo* copy = new (std::nothrow) SpecInfo(KindNone);
    if (copy)
        copy->Assign(other);
    return copy;
}

// Compares what defines the specification for its kind; tag, owner, default material and use count
// are not looked at. Names, text and group must match in letter case as well.
bool SpecInfo::Equals(const SpecInfo* other) const
{
    if (!other || kind != other->kind || !name.EqualsExact(other->name) ||
        !text.EqualsExact(other->text) || !group.EqualsExact(other->group) ||
        rules.Count() != other->rules.Count())
        return false;
    if (kind == KindItem) {
        if (sizeBasis != other->sizeBasis || stiffenerBasis != other->stiffenerBasis ||
            defaultLengths.Count() != other->defaultLengths.Count() ||
            !SpecSameNames(extraConnectorNames, other->extraConnectorNames) ||
            !SpecSameNames(extraSeamNames, other->extraSeamNames))
            return false;
        for (int32_t i = 0; i < defaultLengths.Count(); ++i) {
            const SpecDefLen* a = defaultLengths.Items()[i];
            if (!a || !a->Equals(other->defaultLengths.Items()[i]))
                return false;
        }
    }
    if (kind == KindInsulation &&
        (insideSwitch != other->insideSwitch || insideDimensions != other->insideDimensions ||
         doubleWall != other->doubleWall))
        return false;
    // Rules are compared by position, so the same rules in another order make two specifications
    // different.
    for (int32_t i = 0; i < rules.Count(); ++i) {
        const SpecCauseEffect* rule = rules.Items()[i];
        if (!rule || !rule->Equals(other->rules.Items()[i]))
            return false;
    }
    return true;
}

VokText SpecInfo::GetDisplayName(bool withGroup, bool withOwner) const
{
    return DbEntry::ComposeLabel(name, tag.CStr(), withOwner ? &locker : nullptr,
                                 withGroup ? group.CStr() : nullptr);
}

// ---- rules ----------------------------------------------------------------

SpecCauseEffect* SpecInfo::AddRule(int32_t position)
{
    SpecCauseEffect* rule = new (std::nothrow) SpecCauseEffect();
    if (!rule)
        return nullptr;
    // The new rule gets all its conditions and results with starting values before it joins the
    // list. The list then owns it, and the returned pointer is for filling in values.
    NormaliseRule(rule);
    rules.InsertAt(rule, position);
    return rule;
}

// Brings a rule to the layout of this specification's kind by adding, reordering and, where a full
// template is given, deleting fields. Values already present are kept; those in the tables serve
// only for fields that are missing.
void SpecInfo::NormaliseRule(SpecCauseEffect* rule) const
{
    if (!rule)
        return;
    using SC = SpecCause;
    // Marks a result as not given, where 0 would count as a value of its own.
    const double unset = DbValue::NotGiven;
    const int32_t connectorNames = extraConnectorNames.Count();
    const int32_t seamNames = extraSeamNames.Count();
    switch (kind) {
    case KindItem: {
        const SpecConditionTemplate conditions[] = {
            {SpecField::Category, SC::Mask, 0},  {SpecField::Material, SC::Equal, 0},
            {SpecField::Width, SC::AtMost, 0},   {SpecField::Depth, SC::AtMost, 0},
            {SpecField::Length, SC::AtMost, 0},  {SpecField::ItemClass, SC::Mask, 255}};
        // Each run lists first field, starting value, count and range. The extra connectors and
        // seams need as many results as there are names, and must stand right behind
        // OtherConnector and Seam, because AddExtraConnectorName and AddExtraSeamName insert new
        // ones there.
        const SpecResultRun runs[] = {
            {SpecField::Gauge, 0, 1, 1},
            {SpecField::DecoilerLength, 0, 1, 1},
            {SpecField::Connector, 0, 1, 1},
            {SpecField::OtherConnector, unset, 1, 1},
            {SpecField::ExtraConnector, unset, connectorNames, SpecField::MaxExtraNames},
            {SpecField::Seam, 0, 1, 1},
            {SpecField::ExtraSeam, unset, seamNames, SpecField::MaxExtraNames},
            {SpecField::Stiffener, 0, 1, 1},
            {SpecField::StiffenerSpacing, 0, 1, 1},
            {SpecField::Support, 0, 1, 1},
            {SpecField::SupportSpacing, 0, 1, 1},
            {SpecField::Sealant, 0, 1, 1},
            {SpecField::Splitter, 0, 1, 1},
            {SpecField::Airturn, 0, 1, 1},
            {SpecField::SecondSeam, 0, 1, 1},
            {SpecField::Damper, 0, 1, 1},
            {SpecField::Spare, 0, 1, 1},
            {SpecField::PipeEnd, unset, 1, 1}};
        // The literals 6 and 18 are the lengths of the two tables and must change with them: too
        // large reads past the end, too small deletes the fields left out.
        rule->SetConditions(conditions, 6);
        rule->SetNumberedResults(runs, 18);
        break;
    }
    case KindSplitter:
        // Position -1 accepts the condition wherever it stands. Unlike SetConditions, this leaves
        // other conditions in the rule.
        rule->SetCondition(SpecField::Width, SC::AtMost, -1);
        rule->SetResult(4000, 0);
        break;
    case KindDiameter:
        rule->SetCondition(SpecField::Width, SC::AtMost, -1);
        rule->SetResult(4100, -1);
        break;
    case KindEstimating: {
        const SpecResultRun runs[] = {{4100, 0, 1, 1}, {4101, 0, 1, 1}};
        rule->SetCondition(SpecField::Width, SC::AtMost, -1);
        rule->SetNumberedResults(runs, 2);
        break;
    }
    case KindDiameter2: {
        const SpecResultRun runs[] = {{16384, 0, 1, 1}, {16385, 0, 1, 1}, {16386, 0, 1, 1},
                                      {16401, 0, 1, 1}, {16402, 0, 1, 1}, {16403, 0, 1, 1}};
        rule->SetCondition(SpecField::Width, SC::Equal, -1);
        rule->SetNumberedResults(runs, 6);
        break;
    }
    case KindStiffener: {
        // Older tables hold 3018 as a condition; it becomes results 3018 and 3020.
        rule->SetCondition(SpecField::Width, SC::AtMost, -1);
        // Must be a copy: ValueOf returns a reference into the condition that the next line
        // deletes. When the condition is already gone, the value comes from the result 3018
        // instead.
        const double x = rule->ValueOf(3018);
        // Conditions are looked up before results, so a condition left behind would hide the
        // result 3018 from ValueOf and CompareField.
        rule->RemoveConditions(3018);
        rule->SetResult(3018, 0, x);
        rule->SetResult(3020, 1, x);
        break;
    }
    case KindConnectorDrawing: {
        const SpecResultRun runs[] = {{3, 0, 1, 1}, {4, 0, 1, 1}, {5, 0, 1, 1}, {6, 0, 1, 1},
                                      {7, 0, 1, 1}, {8, 0, 1, 1}, {9, 0, 1, 1}, {10, 0, 1, 1}};
        // The position lies past any real list and is clamped to its end. Starting from 1, 2 the
        // first call gives 2, 1 and the second 1, 2, so the pair ends up last and in this order.
        rule->SetCondition(1, SC::AtMost, 99999);
        rule->SetCondition(2, SC::AtMost, 99999);
        rule->SetNumberedResults(runs, 8);
        break;
    }
    case KindDiameterAdjust: {
        const SpecResultRun runs[] = {{4000, 0, 1, 1}, {4001, unset, 1, 1}};
        rule->SetCondition(3001, SC::AtMost, 0);
        rule->SetNumberedResults(runs, 2);
        break;
    }
    case KindHanger: {
        const SpecConditionTemplate conditions[] = {{SpecField::Category, SC::Mask, 0},
                                                    {SpecField::Width, SC::AtMost, 0},
                                                    {SpecField::Depth, SC::AtMost, 0}};
        const SpecResultRun runs[] = {{SpecField::HangerText, 0, 1, 1},
                                      {SpecField::SupportSpacing, 0, 1, 1},
                                      {SpecField::HangerValue1, 0, 1, 1},
                                      {SpecField::HangerValue2, 0, 1, 1}};
        rule->SetConditions(conditions, 3);
        rule->SetNumberedResults(runs, 4);
        break;
    }
    case KindInsulation: {
        const SpecConditionTemplate conditions[] = {{SpecField::Category, SC::Mask, 0},
                                                    {SpecField::Width, SC::AtMost, 0},
                                                    {SpecField::Depth, SC::AtMost, 0}};
        // The extra connectors and seams start at 0 here, not at the "not given" value used for
        // items; AddExtraConnectorName and AddExtraSeamName pass the same 0 for this kind.
        const SpecResultRun runs[] = {
            {SpecField::InsulationMaterial, -1, 1, 1},
            {SpecField::InsulationGauge, -1, 1, 1},
            {SpecField::SkinMaterial, -1, 1, 1},
            {SpecField::SkinGauge, -1, 1, 1},
            {SpecField::SkinConnector, 0, 1, 1},
            {SpecField::SkinExtraConnector, 0, connectorNames, SpecField::MaxExtraNames},
            {SpecField::SkinSeam, 0, 1, 1},
            {SpecField::SkinExtraSeam, 0, seamNames, SpecField::MaxExtraNames}};
        rule->SetConditions(conditions, 3);
        rule->SetNumberedResults(runs, 8);
        break;
    }
    case KindStiffener2: {
        // Starting values for the fields 3024 to 3032 by index: 3026 starts at 2, 3027 as not
        // given and the others at 0.
        const double values[9] = {0, 0, 2, unset, 0, 0, 0, 0, 0};
        rule->SetCondition(SpecField::Width, SC::AtMost, -1);
        for (int32_t i = 0; i < 9; ++i)
            rule->SetResult(3024 + i, i, values[i]);
        break;
    }
    case KindStiffener3:
        rule->SetCondition(SpecField::Width, SC::AtMost, -1);
        rule->SetResult(3033, 0);
        rule->SetResult(3034, 1);
        break;
    default:
        break;
    }
}

// Pruning comes last because it asks the conditions that normalising has just completed.
void SpecInfo::NormaliseAllRules(bool dropUnused)
{
    for (int32_t i = 0; i < rules.Count(); ++i)
        NormaliseRule(rules.At(i));
    if (dropUnused)
        DropUnusedDefaultLengths();
}

// Returns how many rules took the new result; a rule without the field `after` is passed over.
int32_t SpecInfo::InsertResultInAllRules(int32_t after, int32_t base, int32_t offset,
                                         int32_t range, double value)
{
    int32_t changed = 0;
    for (int32_t i = 0; i < rules.Count(); ++i)
        if (rules.At(i) && rules.At(i)->InsertNumberedResult(after, base, offset, range, value))
            ++changed;
    return changed;
}

int32_t SpecInfo::RemoveResultInAllRules(int32_t base, int32_t offset, int32_t range)
{
    int32_t changed = 0;
    for (int32_t i = 0; i < rules.Count(); ++i)
        if (rules.At(i) && rules.At(i)->RemoveNumberedResult(base, offset, range))
            ++changed;
    return changed;
}

bool SpecInfo::AddExtraConnectorName(const VokText& value)
{
    // The count before adding is the index of the new name and also the offset of its result. With
    // two names present the offset is 2, and each rule gets the field ExtraConnector + 2 behind
    // the two it has.
    const int32_t offset = extraConnectorNames.Count();
    // The field numbers reserved for extra names end here; one more name would reach beyond its
    // range.
    if (offset >= SpecField::MaxExtraNames)
        return false;
    extraConnectorNames.InsertAt(new (std::nothrow) VokText(value), -1);
    // The rules are extended at once so that name k and the result numbered base + k stay a pair.
    // Other kinds have no such results and only the name is stored.
    if (kind == KindItem)
        InsertResultInAllRules(SpecField::OtherConnector, SpecField::ExtraConnector, offset,
                               SpecField::MaxExtraNames, DbValue::NotGiven);
    else if (kind == KindInsulation)
        InsertResultInAllRules(SpecField::SkinConnector, SpecField::SkinExtraConnector, offset,
                               SpecField::MaxExtraNames, 0);
    return true;
}

// Works as AddExtraConnectorName does, with the numbered results standing behind the seam field of
// the kind.
bool SpecInfo::AddExtraSeamName(const VokText& value)
{
    const int32_t offset = extraSeamNames.Count();
    if (offset >= SpecField::MaxExtraNames)
        return false;
    extraSeamNames.InsertAt(new (std::nothrow) VokText(value), -1);
    if (kind == KindItem)
        InsertResultInAllRules(SpecField::Seam, SpecField::ExtraSeam, offset,
                               SpecField::MaxExtraNames, DbValue::NotGiven);
    else if (kind == KindInsulation)
        InsertResultInAllRules(SpecField::SkinSeam, SpecField::SkinExtraSeam, offset,
                               SpecField::MaxExtraNames, 0);
    return true;
}

bool SpecInfo::RemoveExtraConnectorName(int32_t index)
{
    if (index < 0 || index >= extraConnectorNames.Count())
        return false;
    extraConnectorNames.RemoveAt(index, true);
    // The same index removes the result from each rule, and the numbers behind it drop by one, as
    // the names behind it do. Leaving this to NormaliseRule would cut the last result instead of
    // the right one.
    if (kind == KindItem)
        RemoveResultInAllRules(SpecField::ExtraConnector, index, SpecField::MaxExtraNames);
    else if (kind == KindInsulation)
        RemoveResultInAllRules(SpecField::SkinExtraConnector, index, SpecField::MaxExtraNames);
    return true;
}

bool SpecInfo::RemoveExtraSeamName(int32_t index)
{
    if (index < 0 || index >= extraSeamNames.Count())
        return false;
    extraSeamNames.RemoveAt(index, true);
    // As for connectors, later seams move down in the names and in the rules alike, so their
    // values stay with the right name.
    if (kind == KindItem)
        RemoveResultInAllRules(SpecField::ExtraSeam, index, SpecField::MaxExtraNames);
    else if (kind == KindInsulation)
        RemoveResultInAllRules(SpecField::SkinExtraSeam, index, SpecField::MaxExtraNames);
    return true;
}

// Looks at the first condition of the field and compares exactly; rules without that condition
// stay.
int32_t SpecInfo::RemoveRulesWithValue(int32_t field, double value)
{
    int32_t removed = 0;
    for (int32_t i = rules.Count() - 1; i >= 0; --i) {
        const SpecCause* c = rules.At(i) ? rules.At(i)->GetCondition(field) : nullptr;
        if (c && c->value == value) {
            rules.RemoveAt(i, true);
            ++removed;
        }
    }
    return removed;
}

int32_t SpecInfo::CopyRulesForValue(int32_t field, double oldValue, double newValue)
{
    int32_t copied = 0;
    // The count is fixed before copies are appended, so copies are not visited themselves.
    // Otherwise equal old and new values would make the loop copy its own output without end.
    const int32_t present = rules.Count();
    for (int32_t i = 0; i < present; ++i) {
        const SpecCause* c = rules.At(i) ? rules.At(i)->GetCondition(field) : nullptr;
        if (!c || c->value != oldValue)
            continue;
        SpecCauseEffect* copy = rules.At(i)->Clone();
        if (!copy)
            continue;
        copy->GetCondition(field)->value = newValue;
        rules.InsertAt(copy, -1);
        ++copied;
    }
    return copied;
}

// Returns how many item rules name a material that the database in use does not have. With
// countOnly the rules stay, so the number can be known before anything is deleted.
int32_t SpecInfo::RemoveRulesWithoutMaterial(bool countOnly)
{
    if (kind != KindItem)
        return 0;
    const MaterialDatabase& materials = VokDatabase::Get()->materials;
    int32_t found = 0;
    for (int32_t i = rules.Count() - 1; i >= 0; --i) {
        const SpecCause* c = rules.At(i) ? rules.At(i)->GetCondition(SpecField::Material) : nullptr;
        // A rule without a material condition is looked up as material 0.
        const double material = c ? c->value : 0;
        if (material == DbValue::AnyMaterial ||
            materials.GetMaterial(static_cast<int32_t>(material), true))
            continue;
        ++found;
        if (!countOnly)
            rules.RemoveAt(i, true);
    }
    return found;
}

// ---- default lengths --------------------------------------------------------

int32_t SpecInfo::FindDefaultLength(int32_t category, int32_t material, int32_t itemClass) const
{
    // The first fit wins, so an entry for any class placed earlier takes precedence over one for
    // the exact class. Category and material must be equal; no mask is applied here.
    for (int32_t i = 0; i < defaultLengths.Count(); ++i) {
        const SpecDefLen* d = defaultLengths.Items()[i];
        if (d && d->category == category && d->material == material &&
            (d->itemClass == SpecDefLen::AnyClass || d->itemClass == itemClass))
            return i;
    }
    return -1;
}

// A result of 0 means that there is no entry, which works because SetDefaultLength does not store
// 0.
double SpecInfo::GetDefaultLength(int32_t category, int32_t material, int32_t itemClass) const
{
    const int32_t at = FindDefaultLength(category, material, itemClass);
    return at >= 0 ? defaultLengths.Items()[at]->length : 0;
}

// False when there is no entry, even for a length of 0. The difference must be strictly below the
// tolerance from the database's setup.
bool SpecInfo::DefaultLengthMatches(double length, int32_t category, int32_t material,
                                    int32_t itemClass) const
{
    const int32_t at = FindDefaultLength(category, material, itemClass);
    return at >= 0 && std::fabs(defaultLengths.Items()[at]->length - length) <
                          VokDatabase::Get()->setup.GetTolerance();
}

// A length of 0 deletes the entry found, and does nothing when there is none.
void SpecInfo::SetDefaultLength(int32_t category, int32_t material, int32_t itemClass,
                                double length)
{
    const int32_t at = FindDefaultLength(category, material, itemClass);
    if (at >= 0) {
        if (length != 0)
            defaultLengths.At(at)->length = length;
        else
            defaultLengths.RemoveAt(at, true);
    } else if (length != 0) {
        defaultLengths.InsertAt(new (std::nothrow) SpecDefLen(category, material, itemClass, length), -1);
    }
}

// Keeps an entry only if a single rule accepts its material, category and class together; three
// rules accepting one each do not count. A specification without rules therefore loses all its
// default lengths, and null slots go as well.
void SpecInfo::DropUnusedDefaultLengths()
{
    for (int32_t i = defaultLengths.Count() - 1; i >= 0; --i) {
        const SpecDefLen* d = defaultLengths.At(i);
        bool used = false;
        for (int32_t r = 0; d && r < rules.Count() && !used; ++r) {
            const SpecCauseEffect* rule = rules.At(r);
            used = rule && rule->ConditionAccepts(SpecField::Material, d->material, true) &&
                   rule->ConditionAccepts(SpecField::Category, d->category, true) &&
                   rule->ConditionAccepts(SpecField::ItemClass, d->itemClass, true);
        }
        if (!used)
            defaultLengths.RemoveAt(i, true);
    }
}
