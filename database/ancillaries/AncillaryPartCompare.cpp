// Comparison of ancillaries within and across databases.
#include "database/ancillaries/AncillaryPart.h"

#include <cmath>
#include <initializer_list>

#include "core/DynArray.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryLookup.h"

namespace {

// Kits hold no kits; a damaged database that nests them anyway is not
// followed further than this.
constexpr int32_t MaxKitDepth = 4;
// Shared by SameAs and ContentEquals, so nesting through either adds to one count; each thread has
// its own.
thread_local int32_t g_compareDepth = 0;

// Raises the depth for one scope. The destructor lowers it again on every return path, so the
// early returns below cannot leave the count raised.
struct DepthGuard
{
    DepthGuard() { ++g_compareDepth; }
    ~DepthGuard() { --g_compareDepth; }
    // The guard has already counted itself, so depths 1 to 4 pass and the fifth nested comparison
    // is refused. The callers then report "different", which also ends a kit that contains itself.
    bool TooDeep() const { return g_compareDepth > MaxKitDepth; }
};

// Compares the breaks as sets: order does not matter, and each break of a can be paired with one
// break of b at most.
bool SameBreakSets(const AncillaryPart& a, VokDatabase* otherDb, const AncillaryPart& b,
                   int32_t flags)
{
    // These lists must not own their pointers; the breaks belong to the kitBreaks of the two
    // parts.
    DynPtrArray<AncillaryKitBreak> mine, theirs;
    for (int32_t i = 0; i < a.kitBreaks.Count(); ++i)
        if (a.kitBreaks.Items()[i])
            mine.InsertAt(a.kitBreaks.Items()[i], -1);
    for (int32_t i = 0; i < b.kitBreaks.Count(); ++i)
        if (b.kitBreaks.Items()[i])
            theirs.InsertAt(b.kitBreaks.Items()[i], -1);
    // Null slots were dropped above, so {A, null} and {A} have equal counts here. ContentEquals,
    // in contrast, compares slot by slot.
    if (mine.Count() != theirs.Count())
        return false;
    // One mark per break of a. Without the marks {A, B} would equal {A, A}, as both of the latter
    // would find the first A; with them the second A finds no partner.
    DynArray<uint8_t> used;
    used.AppendCopies(mine.Count(), 0);
    for (int32_t j = 0; j < theirs.Count(); ++j) {
        bool found = false;
        for (int32_t i = 0; i < mine.Count() && !found; ++i) {
            if (!used.At(i) && mine.At(i)->SameAs(otherDb, *theirs.At(j), flags)) {
                used.At(i) = 1;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// The limit itself still counts as near. Two sizes of NoSize differ by 0 and so match.
bool AncillaryNear(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

} // namespace

bool AncillaryPart::SameAs(VokDatabase* database, const AncillaryPart& other, int32_t flags) const
{
    if (!SameText(name, other.name))
        return false;
    // A differing class rules the parts out only when they are in the same group; across groups
    // the class is not tested here.
    if (SameText(group, other.group) && classCode != other.classCode)
        return false;
    if (locker.GetOwner() != other.locker.GetOwner())
        return false;
    // As soon as one side is versioned the lockers decide alone: the result is true unless this
    // part is older, and the content is not looked at even with SameDeep.
    if (locker.IsVersioned() || other.locker.IsVersioned())
        return !locker.IsOlderThan(other.locker);
    if (!(flags & SameDeep))
        return true;
    // Taken before the kit test, so plain parts compared in depth use up a level as well.
    DepthGuard guard;
    if (guard.TooDeep())
        return false;
    if (IsKit())
        return other.IsKit() && breakMode == other.breakMode &&
               SameBreakSets(*this, database, other, flags);
    // References are compared by stored name, not by index, because an index is just a position in
    // one database. The names therefore have to be current on both sides, see
    // RefreshReferenceNames.
    if (valueMask != other.valueMask || !SameText(priceListName, other.priceListName) ||
        !SameText(supplierGroupName, other.supplierGroupName) ||
        !SameText(installTableRef, other.installTableRef) ||
        !SameText(fabTableRef, other.fabTableRef) || !SameText(productCode, other.productCode))
        return false;
    // Exact comparison of all eight values, including those whose bit is not in valueMask.
    // ContentEquals is looser on both points.
    for (int32_t bit : {CostEach, CostPerLength, WeightEach, WeightPerLength, FabTimeEach,
                        FabTimePerLength, InstallTimeEach, InstallTimePerLength})
        if (Value(bit) != other.Value(bit))
            return false;
    return true;
}

bool AncillaryPart::ContentEquals(const AncillaryPart& other, AncillaryDatabase* ownDb,
                                  AncillaryDatabase* otherDb) const
{
    if (!SameText(name, other.name) || classCode != other.classCode ||
        !SameText(productCode, other.productCode))
        return false;
    if (!IsKit()) {
        // Without otherDb both parts are taken to live in ownDb, where equal references have equal
        // numbers. Between two databases the numbers say nothing, so they are left out.
        if (!otherDb && (supplierGroupIndex != other.supplierGroupIndex ||
                         priceListIndex != other.priceListIndex ||
                         installTableIndex != other.installTableIndex ||
                         fabTableIndex != other.fabTableIndex))
            return false;
        if (!sizeTable.Equals(other.sizeTable))
            return false;
        // Values count only where this part's valueMask has the bit, and rounding noise is
        // allowed: 2.5 and 2.5000005 are equal, 2.5 and 2.50001 are not.
        for (int32_t bit : {CostEach, CostPerLength, WeightEach, WeightPerLength, FabTimeEach,
                            FabTimePerLength, InstallTimeEach, InstallTimePerLength})
            if ((valueMask & bit) && std::fabs(Value(bit) - other.Value(bit)) > 1e-6)
                return false;
        return true;
    }

    // Breaks and entries are compared position by position, so the same content in another order
    // is a difference.
    if (kitBreaks.Count() != other.kitBreaks.Count() || breakMode != other.breakMode)
        return false;
    // Plain parts have returned by now, so only kits use up depth: a plain part inside the fourth
    // nested kit is still compared.
    DepthGuard guard;
    if (guard.TooDeep())
        return false;
    const double t = AncillaryLengthTolerance();
    AncillaryDatabase* theirDb = otherDb ? otherDb : ownDb;
    for (int32_t b = 0; b < kitBreaks.Count(); ++b) {
        const AncillaryKitBreak* mine = kitBreaks.Items()[b];
        const AncillaryKitBreak* theirs = other.kitBreaks.Items()[b];
        // Two null slots match; a null against a break does not. Entries follow the same rule
        // below.
        if (!mine || !theirs) {
            if (mine != theirs)
                return false;
            continue;
        }
        if (mine->entries.Count() != theirs->entries.Count())
            return false;
        for (int32_t i = 0; i < mine->entries.Count(); ++i) {
            const AncillaryEntry* x = mine->entries.Items()[i];
            const AncillaryEntry* y = theirs->entries.Items()[i];
            if (!x || !y) {
                if (x != y)
                    return false;
                continue;
            }
            // Quantities must be identical, while lengths and override sizes may differ by the
            // length tolerance.
            if (x->entryClass != y->entryClass || x->quantity != y->quantity ||
                !AncillaryNear(x->length, y->length, t) || x->lengthUnit.Get() != y->lengthUnit.Get() ||
                !AncillaryNear(x->sizeOverride.Width(), y->sizeOverride.Width(), t) ||
                !AncillaryNear(x->sizeOverride.Height(), y->sizeOverride.Height(), t))
                return false;
            // Each index is looked up in its own database, so entry 3 here and entry 7 there match
            // when the parts behind them have equal content.
            const AncillaryPart* px = AncillaryOrPlaceholder(ownDb, x->ancillaryIndex);
            const AncillaryPart* py = AncillaryOrPlaceholder(theirDb, y->ancillaryIndex);
            // When neither side yields a part, the bare indexes are all that is left to compare;
            // when just one does, the entries differ.
            if (!px || !py) {
                if (px != py || x->ancillaryIndex != y->ancillaryIndex)
                    return false;
                continue;
            }
            if (!px->ContentEquals(*py, ownDb, otherDb))
                return false;
        }
    }
    return true;
}

int32_t AncillaryPart::Matches(AncillaryDatabase* otherDb, const AncillaryPart& other,
                               AncillaryDatabase* ownDb, int32_t mode) const
{
    if (!SameText(name, other.name) || classCode != other.classCode)
        return 0;
    // A locked part on either side lets the lockers decide before mode is considered, so the
    // content comparison of mode 1 is not reached.
    if (locker.AnyLocked(other.locker))
        return locker.CompareForMerge(other.locker);
    if (mode != 1)
        return 1;
    // Only mode 1 asks for equal content; for other modes the same name and class are enough.
    return ContentEquals(other, ownDb, otherDb) ? 1 : 0;
}

// ---- DbEntry -------------------------------------------------------------

bool AncillaryPart::SameContent(const DbEntry* other) const
{
    // Tests the type alone; a null other gives false, as the cast of null is null.
    return dynamic_cast<const AncillaryPart*>(other) != nullptr;
}

bool AncillaryPart::SameDetails(VokDatabase* database, const DbEntry* other,
                                int32_t fields) const
{
    const AncillaryPart* part = dynamic_cast<const AncillaryPart*>(other);
    // This part is looked up in the current database, the other one in the database passed in.
    return part && ContentEquals(*part, AncillarySection(VokDatabase::Get()),
                                 AncillarySection(database));
}

int32_t AncillaryPart::Match(VokDatabase* database, const DbEntry* other, int32_t mode,
                             bool useOwnership) const
{
    const AncillaryPart* part = dynamic_cast<const AncillaryPart*>(other);
    // A placeholder can match only another placeholder, even when name and class agree.
    if (!part || IsPlaceholder() != part->IsPlaceholder())
        return 0;
    return Matches(AncillarySection(database), *part, AncillarySection(VokDatabase::Get()), mode);
}

bool AncillaryPart::Equals(VokDatabase* database, const DbEntry* other, int32_t fields) const
{
    const AncillaryPart* part = dynamic_cast<const AncillaryPart*>(other);
    // The fields value is handed on as the SameAs flags, so its bit 4 switches on the content
    // comparison.
    return part && IsPlaceholder() == part->IsPlaceholder() && SameAs(database, *part, fields);
}
