/*
 * Holds one material with its list of gauges, and stores, copies, compares and prices it. A
 * removed gauge leaves a null slot, so the indexes of the others stay valid and the loops over the
 * list have to test for null. The cost of a sheet runs from size to area, volume, weight and
 * price, with the density taken from the gauge where it can be derived. Supplier links exist as
 * numbers in memory and as names in storage, so UpdateSupplierReferences has to run before saving
 * and after loading. Tolerance and length units come from the setup of the global database, which
 * must exist by then.
 */
#include "database/materials/MaterialDef.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "database/materials/PointerListStream.h"
#include "estimating/SupplierGroupDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// The bound itself counts as equal, so a tolerance of 0 still accepts identical values.
bool MaterialWithinTolerance(double a, double b, double t)
{
    return std::fabs(a - b) <= t;
}

// The shared gauge that stands for a missing one; its thickness is reset on
// every use.
GaugeDef* PlaceholderGauge()
{
    // Created on the first call and shared by later callers. It must not go into AddGauge, since a
    // material deletes the gauges it holds.
    static GaugeDef* gauge = new GaugeDef();
    gauge->thickness = 0;
    return gauge;
}

} // namespace

MaterialDef::MaterialDef(int32_t materialKind)
    : useCount(0), density(0), viewLength(0), viewValue(120.0), densityUnit(UnitCode::None),
      viewLengthUnit(UnitCode::None), kind(materialKind), partViewFlag(0), toolMaterial(1),
      surfaceStyle(1), supplierGroupNumber(0), priceListNumber(0), wallAllowanceFlag(1),
      colourIndex(0), insDevValue1(0), insDevValue2(0), insDevValue3(0), insDevValue4(0),
      insDevValue5(0), insDevFactor(1.0), insDevMode(0), insDevOption1(1), insDevOption2(3),
      insDevOption3(0), insDevAngle1(AngleNever), insDevAngle2(AngleNever), extraInts{0, 0, 0, 0}
{
}

MaterialDef::~MaterialDef() = default;

uint32_t MaterialDef::ClassId() const
{
    return ClassIdValue;
}

Storable* MaterialDef::Create()
{
    return new MaterialDef();
}

// The same calls write and read, so their order is the stored layout; moving a line would load
// existing data into the wrong members. useCount and the two supplier numbers are not stored.
void MaterialDef::Serialise(StoreArchive& archive)
{
    // Version 1 has no absent flags and no break before the gauges.
    const bool current = archive.Version() >= 2;
    archive.TransferText(name);
    archive.TransferText(code);
    archive.TransferText(reference);
    archive.TransferDouble(density);
    if (current)
        archive.NextSection();
    // Writing first trims empty slots off the end of the live list, so saving can lower
    // gauges.Count(). Reading deletes the gauges held before.
    TransferPointerList(archive, gauges, current);
    archive.Transfer(kind);
    archive.TransferText(note);
    archive.TransferText(group);
    archive.TransferObject(&diameterAdjusts);
    archive.Transfer(partViewFlag);
    archive.TransferText(category);
    archive.TransferDouble(viewLength);
    archive.TransferText(qualifier);
    archive.TransferDouble(viewValue);
    archive.Transfer(surfaceStyle);
    archive.Transfer(toolMaterial);
    archive.TransferObject(&locker);
    archive.Transfer(extraInts[0]);
    archive.Transfer(extraInts[1]);
    archive.TransferDouble(insDevValue1);
    archive.TransferDouble(insDevValue2);
    // Value 5 is stored here, ahead of values 3 and 4, which follow in a later section.
    archive.TransferDouble(insDevValue5);
    archive.NextSection();
    // The unit passes through a local integer, and the member is set only when the transfer
    // succeeds; otherwise it keeps its earlier unit.
    int32_t unit = densityUnit.Get();
    if (archive.Transfer(unit))
        densityUnit.Set(unit);
    unit = viewLengthUnit.Get();
    if (archive.Transfer(unit))
        viewLengthUnit.Set(unit);
    archive.TransferText(supplierGroupName);
    archive.TransferText(priceListName);
    archive.Transfer(wallAllowanceFlag);
    archive.Transfer(colourIndex);
    archive.NextSection();
    archive.Transfer(insDevOption3);
    archive.NextSection();
    archive.Transfer(extraInts[2]);
    archive.Transfer(extraInts[3]);
    archive.NextSection();
    archive.Transfer(insDevOption1);
    archive.NextSection();
    archive.TransferDouble(insDevValue3);
    archive.TransferDouble(insDevValue4);
    archive.TransferDouble(insDevFactor);
    archive.Transfer(insDevMode);
    archive.NextSection();
    archive.TransferDouble(insDevAngle1);
    archive.TransferDouble(insDevAngle2);
    archive.NextSection();
    archive.Transfer(insDevOption2);
    archive.EndObject();
}

// Returns the slot used, or -1 for null, which would look like an empty slot. The search runs from
// the end: in [A, null, null, B] the new gauge lands at index 2, and no other gauge moves.
int32_t MaterialDef::AddGauge(GaugeDef* gauge)
{
    if (!gauge)
        return -1;
    for (int32_t i = gauges.Count() - 1; i >= 0; --i) {
        if (!gauges.At(i)) {
            gauges.At(i) = gauge;
            return i;
        }
    }
    gauges.InsertAt(gauge, -1);
    return gauges.Count() - 1;
}

// Empties the slot instead of closing the gap. Removing index 1 from [A, B, C] leaves [A, null,
// C]; removing index 2 after that trims the list to [A]. Pointers to the removed gauge are invalid
// afterwards.
bool MaterialDef::RemoveGauge(int32_t index)
{
    if (index < 0 || index >= gauges.Count() || !gauges.At(index))
        return false;
    delete gauges.At(index);
    gauges.At(index) = nullptr;
    TrimTrailingNulls(gauges);
    return true;
}

// Counts filled slots only. [A, null, C] gives 2 although index 2 is in use, so the result is no
// upper bound for a loop over indexes.
int32_t MaterialDef::GaugeCount() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < gauges.Count(); ++i)
        n += gauges.Items()[i] ? 1 : 0;
    return n;
}

// Null means either an index out of range or an empty slot; callers cannot tell the two apart.
GaugeDef* MaterialDef::GaugeAt(int32_t index) const
{
    if (index < 0 || index >= gauges.Count())
        return nullptr;
    return gauges.Items()[index];
}

GaugeDef* MaterialDef::GetGaugeOrPlaceholder(int32_t index, bool allowNull) const
{
    GaugeDef* gauge = GaugeAt(index);
    if (gauge || allowNull)
        return gauge;
    return PlaceholderGauge();
}

// With thicknesses 0.5, 0.8 and 1.0, the value 0.7 gives index 1 when closest is set and -1 when
// it is not, as the difference of 0.1 is too large.
int32_t MaterialDef::FindGaugeIndex(double value, bool closest, bool byNumber) const
{
    int32_t best = -1;
    double bestDiff = 0;
    for (int32_t i = 0; i < gauges.Count(); ++i) {
        const GaugeDef* g = gauges.Items()[i];
        if (!g)
            continue;
        double d = std::fabs((byNumber ? double(g->number) : g->thickness) - value);
        if (!closest && d >= 0.0001)
            continue;
        // bestDiff starts at 0, so the first candidate can only enter through best < 0. The strict
        // comparison then keeps the earlier gauge on a tie.
        if (best < 0 || d < bestDiff) {
            best = i;
            bestDiff = d;
        }
    }
    return best;
}

int32_t MaterialDef::FindEqualGauge(const GaugeDef& gauge, bool deep) const
{
    for (int32_t i = 0; i < gauges.Count(); ++i) {
        const GaugeDef* g = gauges.Items()[i];
        if (g && g->Equals(gauge, deep))
            return i;
    }
    return -1;
}

// Appends to the list without clearing it and keeps duplicates. The result counts only the values
// added here, while sorting covers the whole list, earlier entries included.
int32_t MaterialDef::CollectThicknesses(DynArray<double>& list, bool sort) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < gauges.Count(); ++i) {
        if (const GaugeDef* g = gauges.Items()[i]) {
            list.InsertAt(g->thickness, -1);
            ++n;
        }
    }
    if (sort && list.Count() > 1) {
        list.SetCompare([](const double* a, const double* b) { return *a < *b ? 1 : 0; });
        list.QuickSort(0, list.Count() - 1);
    }
    return n;
}

// This is no return to the constructed state: kind, density, units, note, category, supplier links
// and insulation values stay as they are.
void MaterialDef::Clear()
{
    useCount = 0;
    gauges.DeleteAll();
    name.Clear();
    group.Clear();
    code.Clear();
    reference.Clear();
    qualifier.Clear();
    locker.Clear();
}

// Copying is written out by hand because the copy constructor and operator= are deleted. A new
// member must be added here, or Clone will lose it.
MaterialDef& MaterialDef::Assign(const MaterialDef& other)
{
    // Without this test, DeleteAll below would destroy the source gauges before they are copied.
    if (&other == this)
        return *this;
    useCount = other.useCount;
    name = other.name;
    code = other.code;
    reference = other.reference;
    note = other.note;
    group = other.group;
    category = other.category;
    qualifier = other.qualifier;
    density = other.density;
    viewLength = other.viewLength;
    viewValue = other.viewValue;
    densityUnit.Copy(other.densityUnit);
    viewLengthUnit.Copy(other.viewLengthUnit);
    gauges.DeleteAll();
    for (int32_t i = 0; i < other.gauges.Count(); ++i) {
        const GaugeDef* g = other.gauges.Items()[i];
        GaugeDef* copy = nullptr;
        if (g) {
            copy = new GaugeDef();
            copy->Assign(*g);
        }
        // Empty slots are copied as null, so an index means the same gauge in both materials.
        gauges.InsertAt(copy, -1);
    }
    kind = other.kind;
    partViewFlag = other.partViewFlag;
    toolMaterial = other.toolMaterial;
    surfaceStyle = other.surfaceStyle;
    diameterAdjusts.CopyFrom(other.diameterAdjusts);
    supplierGroupNumber = other.supplierGroupNumber;
    priceListNumber = other.priceListNumber;
    supplierGroupName = other.supplierGroupName;
    priceListName = other.priceListName;
    wallAllowanceFlag = other.wallAllowanceFlag;
    colourIndex = other.colourIndex;
    insDevValue1 = other.insDevValue1;
    insDevValue2 = other.insDevValue2;
    insDevValue3 = other.insDevValue3;
    insDevValue4 = other.insDevValue4;
    insDevValue5 = other.insDevValue5;
    insDevFactor = other.insDevFactor;
    insDevMode = other.insDevMode;
    insDevOption1 = other.insDevOption1;
    insDevOption2 = other.insDevOption2;
    insDevOption3 = other.insDevOption3;
    insDevAngle1 = other.insDevAngle1;
    insDevAngle2 = other.insDevAngle2;
    for (int32_t k = 0; k < 4; ++k)
        extraInts[k] = other.extraInts[k];
    locker.Assign(other.locker);
    return *this;
}

// The caller owns the result, which also takes over the use count and the locker state.
MaterialDef* MaterialDef::Clone() const
{
    MaterialDef* copy = new MaterialDef(kind);
    copy->Assign(*this);
    return copy;
}

// Name, kind, group and qualifier must agree whatever the flags. The bits add more: 1 density and
// insulation data, 2 view data, 4 supplier numbers, 8 code and category. Gauges are compared only
// with both deep and bit 8.
bool MaterialDef::Compare(const MaterialDef& other, int32_t flags, bool deep) const
{
    if (name != other.name || kind != other.kind || group != other.group ||
        qualifier != other.qualifier)
        return false;
    const double t = VokDatabase::Get()->setup.GetTolerance();
    if ((flags & 8) && (code != other.code || category != other.category))
        return false;
    if (flags & 1) {
        if (density != other.density || partViewFlag != other.partViewFlag ||
            wallAllowanceFlag != other.wallAllowanceFlag)
            return false;
        // Differences in insulation data are ignored for other kinds. The angles are compared
        // exactly, unlike the values and the factor.
        if (kind == KindInsulation &&
            (!MaterialWithinTolerance(insDevValue1, other.insDevValue1, t) || !MaterialWithinTolerance(insDevValue2, other.insDevValue2, t) ||
             !MaterialWithinTolerance(insDevValue3, other.insDevValue3, t) || !MaterialWithinTolerance(insDevValue4, other.insDevValue4, t) ||
             !MaterialWithinTolerance(insDevValue5, other.insDevValue5, t) || !MaterialWithinTolerance(insDevFactor, other.insDevFactor, t) ||
             insDevMode != other.insDevMode || insDevOption1 != other.insDevOption1 ||
             insDevOption2 != other.insDevOption2 || insDevOption3 != other.insDevOption3 ||
             insDevAngle1 != other.insDevAngle1 || insDevAngle2 != other.insDevAngle2))
            return false;
    }
    if ((flags & 4) &&
        (supplierGroupNumber != other.supplierGroupNumber || priceListNumber != other.priceListNumber))
        return false;
    if ((flags & 2) && (!MaterialWithinTolerance(viewLength, other.viewLength, t) || !MaterialWithinTolerance(viewValue, other.viewValue, t) ||
                        surfaceStyle != other.surfaceStyle))
        return false;
    if (deep && (flags & 8)) {
        if (gauges.Count() != other.gauges.Count())
            return false;
        for (int32_t i = 0; i < gauges.Count(); ++i) {
            const GaugeDef* a = gauges.Items()[i];
            const GaugeDef* b = other.gauges.Items()[i];
            // True when exactly one of the two slots is empty. Slots are compared by position, so
            // the same gauges in another order count as different.
            if (!a != !b)
                return false;
            if (a && !a->Compare(*b, 255))
                return false;
        }
    }
    return true;
}

void MaterialDef::ResetUsage()
{
    useCount = 0;
    for (int32_t i = 0; i < gauges.Count(); ++i)
        if (GaugeDef* g = gauges.At(i))
            g->useCount = 0;
}

void MaterialDef::CountUse(VokDatabase* database, bool countSelf)
{
    if (countSelf)
        ++useCount;
    // A material without an owner stops here, with its own counter already raised if that was
    // asked for.
    if (!locker.HasOwner() || !database || !database->suppliers)
        return;
    if (SupplierGroup* group = database->suppliers->GetGroup(supplierGroupNumber, true)) {
        ++group->useCount;
        if (PriceList* list = database->suppliers->GetPriceList(supplierGroupNumber, priceListNumber, true))
            ++list->useCount;
    }
}

void MaterialDef::UpdateSupplierReferences(VokDatabase* database, int32_t mode)
{
    SupplierGroupDatabase* suppliers = database ? database->suppliers : nullptr;
    if (!suppliers)
        return;
    if (mode == 1) {
        // Cleared first, so a number that finds no group or price list leaves an empty name and
        // not an outdated one.
        supplierGroupName.Clear();
        priceListName.Clear();
        if (SupplierGroup* group = suppliers->GetGroup(supplierGroupNumber, true)) {
            supplierGroupName = group->name;
            if (PriceList* list = group->GetPriceList(priceListNumber, true))
                priceListName = list->name;
        }
    } else if (mode == 2 && !supplierGroupName.IsEmpty()) {
        // The group number must be set first, because the price list is looked up within that
        // group. An empty group name skips this branch and leaves both numbers alone.
        supplierGroupNumber = suppliers->FindGroup(supplierGroupName);
        if (SupplierGroup* group = suppliers->GetGroup(supplierGroupNumber, true))
            priceListNumber = group->FindPriceList(priceListName);
    }
}

// Group "A", name "B" and note "C" give "A: B {C}"; with an owner part the braces hold that part,
// then " - C". Without either, the braces are left out.
VokText MaterialDef::GetDisplayName(bool withGroup, bool withOwner) const
{
    VokText text;
    if (withGroup && !group.IsEmpty()) {
        text = group;
        text += u": ";
    }
    text += name;
    const bool ownerPart = withOwner && (locker.HasOwner() || locker.GetVersion() != 0);
    if (ownerPart || !note.IsEmpty()) {
        text += u" {";
        if (ownerPart)
            text += locker.Describe();
        if (ownerPart && !note.IsEmpty())
            text += u" - ";
        text += note;
        text += u'}';
    }
    return text;
}

namespace {

// The setup's first and second length unit (mm and m, inch and foot) at a
// power: 0 linear, 1 square, 2 cubic.
double FirstToSecondLength(double x, int32_t power)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    const int32_t system = int32_t(setup.IsMetric() ? UnitCode::Metric : UnitCode::Imperial);
    // Bit 0x100 selects the second unit and the low bits the power. In metric at power 2,
    // 1,000,000 cubic mm become 0.001 cubic m.
    return setup.ConvertUnits(x, system | power, system | 0x100 | power);
}

} // namespace

// A weight of 15.7 per square metre at 2 mm gives 15.7 / 0.002 = 7850. A missing gauge, a zero
// weight or thickness, or a result that is not finite falls back to the material's own density.
double MaterialDef::GetDensity(int32_t gaugeIndex) const
{
    const GaugeDef* g = GaugeAt(gaugeIndex);
    if (!g || g->weightPerArea == 0)
        return density;
    double t = FirstToSecondLength(g->thickness, 0);
    if (t == 0 || !std::isfinite(t))
        return density;
    double d = g->weightPerArea / t;
    return std::isfinite(d) && d != 0 ? d : density;
}

// An area of 1,000,000 square mm at 2 mm is 0.002 cubic m; at density 7850 that weighs 15.7.
double MaterialDef::GetWeight(int32_t gaugeIndex, double area) const
{
    const GaugeDef* g = GaugeAt(gaugeIndex);
    if (!g)
        return 0;
    return FirstToSecondLength(area * g->thickness, 2) * GetDensity(gaugeIndex);
}

// The gauge's price is per second-unit area for insulation and per weight for every other kind. A
// sheet weighing 15.7 at price 2 costs 31.4.
double MaterialDef::GetCost(int32_t gaugeIndex, double area) const
{
    const GaugeDef* g = GaugeAt(gaugeIndex);
    if (!g)
        return 0;
    if (kind == KindInsulation)
        return FirstToSecondLength(area, 1) * g->price;
    return GetWeight(gaugeIndex, area) * g->price;
}

double MaterialDef::GetSheetCost(int32_t gaugeIndex, const Size2D& size) const
{
    return GetCost(gaugeIndex, size.Width() * size.Height());
}

// Lockers outrank content: once either side is locked, their comparison alone gives the result.
// Otherwise name and kind are enough, unless mode 1 asks for a full comparison.
int32_t MaterialDef::Matches(const MaterialDef& other, int32_t mode, bool deep) const
{
    if (name != other.name || kind != other.kind)
        return 0;
    if (locker.AnyLocked(other.locker))
        return locker.CompareForMerge(other.locker);
    if (mode != 1)
        return 1;
    return Compare(other, 255, deep) ? 1 : 0;
}

bool MaterialDef::CompareForMapping(const MaterialDef& other, int32_t flags) const
{
    if (name != other.name || kind != other.kind || group != other.group ||
        qualifier != other.qualifier || !locker.SameOwner(other.locker))
        return false;
    // When either side is versioned, the versions decide alone; flags and gauges are not looked
    // at.
    if (locker.IsVersioned() || other.locker.IsVersioned())
        return !locker.IsOlderThan(other.locker);
    // The insulation options do not count here.
    if (!Compare(other, flags & (8 | 4 | 2), false))
        return false;
    // Bit 1 was withheld from Compare because it would bring in the insulation options, so its
    // other three fields are checked here.
    if ((flags & 1) && (density != other.density || partViewFlag != other.partViewFlag ||
                        wallAllowanceFlag != other.wallAllowanceFlag))
        return false;
    // Each gauge of the other material needs a slot of its own here; order and surplus gauges do
    // not matter. Own [A, B, C] accepts [C, A], but [A, A] needs two matching slots. The test is
    // therefore not symmetric.
    DynArray<int32_t> used;
    for (int32_t i = 0; i < other.gauges.Count(); ++i) {
        const GaugeDef* wanted = other.gauges.Items()[i];
        if (!wanted)
            continue;
        int32_t found = -1;
        for (int32_t j = 0; j < gauges.Count() && found < 0; ++j) {
            const GaugeDef* own = gauges.Items()[j];
            if (own && used.Find(j) < 0 && own->Compare(*wanted, flags))
                found = j;
        }
        if (found < 0)
            return false;
        used.InsertAt(found, -1);
    }
    return true;
}
