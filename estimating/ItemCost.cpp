/*
 * Holds the cost figures of one item and turns them into prices. The four cost getters take a
 * stored value, drop its facing share unless the flags keep it, and pass it with a single kind bit
 * to ApplyMarkups, which adds the percentages of the estimating set-up or supplier group and the
 * record's own factors. The quantity methods switch between counting pieces and measuring length
 * on lengthCosted. Init, the assignment, Equals and Serialise each list the fields by hand, so a
 * new field has to be added to all four.
 */
#include "estimating/ItemCost.h"

#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/SupplierGroupDatabase.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

ItemCost::ItemCost()
{
    Init();
}

// Init is not run here, so the assignment must set every field; one left out would stay
// uninitialised in the copy.
ItemCost::ItemCost(const ItemCost& other) : Storable()
{
    *this = other;
}

ItemCost& ItemCost::operator=(const ItemCost& other)
{
    if (&other == this)
        return *this;
    for (int32_t i = 0; i < ValueCount; ++i)
        values[i] = other.values[i];
    for (int32_t i = 0; i < FactorCount; ++i)
        factors[i] = other.factors[i];
    locked = other.locked;
    invoiced = other.invoiced;
    supplierGroup = other.supplierGroup;
    length = other.length;
    lengthCosted = other.lengthCosted;
    costByMembers = other.costByMembers;
    spareInt = other.spareInt;
    count = other.count;
    operatingCost = other.operatingCost;
    lifeSpan = other.lifeSpan;
    return *this;
}

// Gives neutral values: factors of 1 leave a price unchanged, and supplier group -1 selects the
// set-up's own percentages. A lengthCosted of -1 is not 1, so a new record is treated as a count
// of one piece.
void ItemCost::Init()
{
    for (int32_t i = 0; i < ValueCount; ++i)
        values[i].Reset();
    for (int32_t i = 0; i < FactorCount; ++i)
        factors[i] = 1.0;
    locked = 0;
    invoiced = 0;
    supplierGroup = -1;
    length = 0;
    lengthCosted = -1;
    costByMembers = 0;
    spareInt = 0;
    count = 1;
    operatingCost = 0;
    lifeSpan = 0;
}

// Answers null when memory runs out instead of throwing.
Storable* ItemCost::Create()
{
    return new (std::nothrow) ItemCost();
}

// VokEstVal is registered too because Serialise transfers the thirteen values as objects. The
// HasClass tests let this be called repeatedly.
void ItemCost::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ItemCost::Create, ClassIdValue, u"ItemCost");
    if (!registry->HasClass(VokEstVal::ClassIdValue))
        RegisterStorableClass(registry, &VokEstVal::Create, VokEstVal::ClassIdValue, u"VokEstVal");
}

// Doubles are compared exactly, so even a rounding difference makes two records unequal.
bool ItemCost::Equals(const ItemCost& other) const
{
    for (int32_t i = 0; i < ValueCount; ++i)
        if (!values[i].Equals(other.values[i]))
            return false;
    for (int32_t i = 0; i < FactorCount; ++i)
        if (factors[i] != other.factors[i])
            return false;
    return locked == other.locked && invoiced == other.invoiced &&
           supplierGroup == other.supplierGroup && length == other.length &&
           lengthCosted == other.lengthCosted && costByMembers == other.costByMembers &&
           spareInt == other.spareInt && count == other.count &&
           operatingCost == other.operatingCost && lifeSpan == other.lifeSpan;
}

// The order of the transfers and the section breaks is the stored layout. It differs from the
// order of declaration, so neither may be rearranged to match the other.
void ItemCost::Serialise(StoreArchive& archive)
{
    for (int32_t i = 0; i < ValueCount; ++i)
        archive.TransferObject(&values[i]);
    archive.NextSection();
    for (int32_t i = 0; i < FactorCount; ++i)
        archive.TransferDouble(factors[i]);
    archive.Transfer(locked);
    archive.TransferDouble(invoiced);
    archive.NextSection();
    archive.Transfer(lengthCosted);
    archive.TransferDouble(length);
    archive.Transfer(count);
    archive.Transfer(supplierGroup);
    archive.Transfer(costByMembers);
    archive.TransferDouble(operatingCost);
    archive.TransferDouble(lifeSpan);
    archive.Transfer(spareInt);
    archive.EndObject();
}

// ---- getters and markups -----------------------------------------------------------

double ItemCost::MaterialCost(int32_t flags, CostBreakdownLine* breakdown) const
{
    double x = values[MaterialValue].value;
    if (!(flags & WithFacing))
        x -= values[MetalFacingCost].value;
    // The mask clears the other kind bits before setting this one, since ApplyMarkups compares the
    // whole kind and a mixture such as 3 would match no branch.
    if (flags & MarkupMask)
        x = ApplyMarkups(x, (flags & ~0xE) | 1, breakdown);
    return x;
}

double ItemCost::InsulationCost(int32_t flags, CostBreakdownLine* breakdown) const
{
    // Without detailed overheads insulation has no price of its own, and the answer is 0 whatever
    // value is stored.
    const EstimatingInfo* setup = VokDatabase::Get()->estimating;
    if (!setup || !setup->detailedOverheads)
        return 0;
    double x = values[InsulationValue].value;
    if (!(flags & WithInsulationFacing))
        x -= values[InsulationFacingValue].value;
    if (flags & MarkupMask)
        x = ApplyMarkups(x, (flags & ~0xD) | 2, breakdown);
    return x;
}

double ItemCost::FabricationLabour(int32_t flags, CostBreakdownLine* breakdown) const
{
    double x = values[FabCost].value;
    if (flags & MarkupMask)
        x = ApplyMarkups(x, (flags & ~0xB) | 4, breakdown);
    return x;
}

double ItemCost::InstallationLabour(int32_t flags, CostBreakdownLine* breakdown) const
{
    double x = values[InstallCost].value;
    if (flags & MarkupMask)
        x = ApplyMarkups(x, (flags & ~7) | 8, breakdown);
    return x;
}

// Takes the difference of two full prices, so the facing carries its share of the markups. With 50
// stored, 8 of it facing, and an own factor of 1.5 requested, this gives 75 - 63 = 12. The flags
// must include WithInsulationFacing, or both calls agree and the result is 0.
double ItemCost::InsulationFacingCost(int32_t flags) const
{
    return InsulationCost(flags, nullptr) - InsulationCost(flags & ~WithInsulationFacing, nullptr);
}

// Works in a fixed order: first percentage, factors, second percentage. With detailed overheads
// and plain mark-ups, 100 with 10%, an own factor of 1.2 and 20% goes to 110, 132 and then 158.4.
double ItemCost::ApplyMarkups(double x, int32_t flags, CostBreakdownLine* breakdown) const
{
    // Stands in when the database has no estimating set-up, so the record's factors can still be
    // applied.
    static const EstimatingInfo defaults;
    const EstimatingInfo* setup = VokDatabase::Get()->estimating;
    if (!setup)
        setup = &defaults;
    const bool extended = setup->detailedOverheads != 0;
    const int32_t kind = flags & KindMask;
    double first = 0, second = 0, factor = 1;
    int32_t mode = 0;
    if (kind == 2 && extended) {
        first = setup->FirstPercentage(EstimatingInfo::Insulation);
        second = setup->SecondPercentage(EstimatingInfo::Insulation);
        mode = setup->CategoryMode(EstimatingInfo::Insulation);
        factor = factors[InsulationFactor];
    } else if (kind == 1 || kind == 2) {
        if (supplierGroup == -1) {
            first = setup->FirstPercentage(EstimatingInfo::Material);
            second = setup->SecondPercentage(EstimatingInfo::Material);
        } else {
            // The group's overhead replaces the set-up's first material percentage. A group that
            // is not found leaves both percentages at 0.
            SupplierGroupDatabase* suppliers = VokDatabase::Get()->suppliers;
            const SupplierGroup* group =
                suppliers ? suppliers->GetGroup(supplierGroup, true) : nullptr;
            if ((flags & FirstMarkup) && group) {
                first = group->overhead;
                second = setup->SecondPercentage(EstimatingInfo::Material);
            }
        }
        mode = setup->CategoryMode(EstimatingInfo::Material);
        factor = factors[kind == 2 ? InsulationFactor : MaterialFactor];
    } else if (kind == 4) {
        first = setup->FirstPercentage(EstimatingInfo::Fabrication);
        second = setup->SecondPercentage(EstimatingInfo::Fabrication);
        mode = setup->CategoryMode(EstimatingInfo::Fabrication);
        factor = factors[FabFactor];
    } else if (kind == 8) {
        first = setup->FirstPercentage(EstimatingInfo::Installation);
        second = setup->SecondPercentage(EstimatingInfo::Installation);
        mode = setup->CategoryMode(EstimatingInfo::Installation);
        factor = factors[InstallFactor];
    }
    // Parts not asked for become neutral, 0 for a percentage and 1 for a factor, so the arithmetic
    // below needs no further flag tests.
    if (!(flags & FirstMarkup))
        first = 0;
    if (!(flags & SecondMarkup))
        second = 0;
    if (!(flags & OwnFactor))
        factor = 1;
    const double groupFactor = (flags & GroupFactor) ? factors[OverallFactor] : 1;

    // With detailed overheads the first percentage is always a mark-up and the category's mode
    // governs the second; otherwise the mode applies here.
    if (first != 0)
        x = EstimatingInfo::ApplyMarkup(x, first, extended ? EstimatingInfo::MarkUp : mode);
    x = x * factor * groupFactor;
    // The line shows the running price after this step, not the amount added, and is left out when
    // nothing changed it. An asterisk marks that a factor took part.
    if (breakdown && (first != 0 || factor != 1 || groupFactor != 1)) {
        CostBreakdownLine* line =
            breakdown->AddChild(UiText(2711), QuantityUnit().Get(), 0x40000, x);
        if (line) {
            if (first != 0)
                line->detail.Format(u"@ %2.1f%s", first, u"%");
            if (factor != 1 || groupFactor != 1)
                line->detail += u"*";
        }
    }
    // The second percentage exists only with detailed overheads and builds on the price that
    // already includes the first and the factors.
    if (second != 0 && extended) {
        x = EstimatingInfo::ApplyMarkup(x, second, mode);
        if (breakdown) {
            CostBreakdownLine* line =
                breakdown->AddChild(UiText(4667), QuantityUnit().Get(), 0x40000, x);
            if (line) {
                line->detail.Format(u"@ %2.1f%s", second, u"%");
                if (mode == EstimatingInfo::Margin)
                    line->detail.AppendFormat(u" %s", UiText(3529));
            }
        }
    }
    return x;
}

// ---- quantities -----------------------------------------------------------------------

double ItemCost::Quantity() const
{
    return IsCostedByLength() ? count * length : double(count);
}

// Uses the same test as Quantity, so the number and its unit always belong together.
UnitCode ItemCost::QuantityUnit() const
{
    return UnitCode(IsCostedByLength() ? 0x100 : 0x50000);
}

double ItemCost::ScaleByQuantity(double x) const
{
    return IsCostedByLength() ? x * length : count * x;
}

// A record costed by length folds the pieces into one length: 3 pieces of 2.5 become count 1 and
// length 7.5, and Quantity still answers 7.5.
void ItemCost::SetQuantity(int32_t itemCount, double itemLength)
{
    if (IsCostedByLength()) {
        count = 1;
        length = itemCount * itemLength;
    } else {
        length = itemLength;
        count = itemCount;
    }
}

// This record's own mode decides what grows: the length by the other's count times length, or just
// the count. The invoiced amounts are summed in both cases, and the new sum is returned.
double ItemCost::Add(const ItemCost& other)
{
    if (IsCostedByLength())
        length += other.count * other.length;
    else
        count += other.count;
    invoiced += other.invoiced;
    return invoiced;
}

double ItemCost::Subtract(const ItemCost& other)
{
    if (IsCostedByLength())
        length -= other.count * other.length;
    else
        count -= other.count;
    invoiced -= other.invoiced;
    return invoiced;
}

// ---- copies and comparisons -----------------------------------------------------------

bool ItemCost::SameFactors(const ItemCost& other) const
{
    for (int32_t i = 0; i < FactorCount; ++i)
        if (factors[i] != other.factors[i])
            return false;
    return locked == other.locked;
}

void ItemCost::CopyFactorsFrom(const ItemCost& other)
{
    for (int32_t i = 0; i < FactorCount; ++i)
        factors[i] = other.factors[i];
    locked = other.locked;
}

// Copies only the used value; the computed value and the lock of each entry stay as they are.
void ItemCost::TakeUnlockedFrom(const ItemCost& other)
{
    for (int32_t i = 0; i < ValueCount; ++i)
        if (!values[i].locked)
            values[i].value = other.values[i].value;
}

// Replaces whole entries, lock included, wherever the other record has one locked. The loop ends
// at TotalWeight, so the two facing costs after it are not taken over.
void ItemCost::TakeLockedFrom(const ItemCost& other)
{
    for (int32_t i = 0; i <= TotalWeight; ++i)
        if (other.values[i].locked)
            values[i] = other.values[i];
}

int32_t ItemCost::DeductInvoiced(const ItemCost& other)
{
    const int32_t perUnit = lengthCosted == 1 ? 1 : 0;
    for (int32_t i = 0; i < ValueCount; ++i)
        values[i].DeductFrom(other.values[i], length, perUnit);
    return perUnit;
}

// Locked entries keep both their computed and their used value.
void ItemCost::ClearUnlocked()
{
    for (int32_t i = 0; i < ValueCount; ++i)
        if (!values[i].locked)
            values[i].computed = values[i].value = 0;
}
